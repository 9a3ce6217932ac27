#!/usr/bin/env bash
# The menu entry starts exactly the given program, whatever its path holds.
set -uo pipefail
script=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
folder="$d/odd \"name\" \$HOME \`id\` back\\slash"
mkdir -p "$folder"
printf '#!/bin/sh\nprintf "%%s" "$0" >"%s/started"\n' "$d" >"$folder/prog"
chmod +x "$folder/prog"
XDG_DATA_HOME=$d/share "$script" "$folder/prog" || { echo "FAIL: menu-entry failed"; exit 1; }
entry=$d/share/applications/markora.desktop
grep -q '^Exec="' "$entry" || { echo "FAIL: no quoted Exec line"; cat "$entry"; exit 1; }
# The actions start the same program with their option.
for option in toggle settings tutorial quit; do
  grep -qxF "Exec=$(grep -m1 '^Exec=' "$entry" | cut -d= -f2-) --$option" "$entry" \
    || { echo "FAIL: no action starts the program with --$option"; cat "$entry"; exit 1; }
done
grep -qx "Icon=markora" "$entry" && [[ -s $d/share/icons/hicolor/scalable/apps/markora.svg ]] \
  || { echo "FAIL: the entry's icon is not installed"; exit 1; }
# A second run leaves the same file.
XDG_DATA_HOME=$d/share "$script" "$folder/prog"
[[ $(ls -A "$d/share/applications") == markora.desktop ]] || { echo "FAIL: stray files"; ls -A "$d/share/applications"; exit 1; }
if ! command -v gio >/dev/null; then echo "skip: gio is not installed, launch not checked"; exit 0; fi
gio launch "$entry" || { echo "FAIL: gio could not launch the entry"; cat "$entry"; exit 1; }
for _ in $(seq 50); do [[ -s $d/started ]] && break; sleep 0.1; done
[[ $(cat "$d/started" 2>/dev/null) == "$folder/prog" ]] || { echo "FAIL: started '$(cat "$d/started" 2>/dev/null)'"; exit 1; }
echo "ok: the menu entry starts $folder/prog"
