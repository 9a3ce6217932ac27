#!/usr/bin/env bash
# The drawing survives the end of the program when auto-save is on: a stroke is back on screen
# after SIGTERM, after SIGKILL 2.5 s after the stroke, and after --quit; with auto-save off
# nothing is read or written. Runs build/markora on its own Xvfb with openbox and xcompmgr.
set -uo pipefail
markora=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb openbox xcompmgr xdotool import xdpyinfo
desktop_session "$out"

file=$XDG_DATA_HOME/Markora/annotations.json
ink="$first_pen"
preferences() { # auto-save: true or false
  echo "{\"hasSeenOnboarding\": true, \"showToolbarOnStartup\": true, \"autoSaveAnnotations\": $1}" \
    >"$XDG_CONFIG_HOME/Markora/preferences.json"
}
start() { # log name: the overlay is shown at start
  "$markora" >"$out/$1" 2>&1 &
  markora_pid=$!
  pids+=($markora_pid)
  wait_shown || { fail "no canvas at the start logged in $1"; diagnose "$markora_pid" "$out/$1"; }
}
stop() { # signal: ends the running Markora and waits for it
  kill -"$1" "$markora_pid"
  wait "$markora_pid" 2>/dev/null
  status=$?
}
ink_at() { colour_at "$1" "$2" "$ink" 40 "$3"; }
no_ink_at() { ! ink_at "$@"; }
both_inked() { ink_at 350 300 "$1" && ink_at 350 420 "$1"; }

preferences true
start markora-1.log
drag 200 300 500 300
shot_until "$out/01-drawn.png" 5 ink_at 350 300 || fail "no pen stroke was drawn"
stop TERM
((status == 0)) && grep -q "Quitting on signal 15" "$out/markora-1.log" \
  && pass "SIGTERM ends Markora through its quit" || fail "after SIGTERM: exit status $status"
[[ -s $file ]] || fail "no annotation file after SIGTERM"

start markora-2.log
shot_until "$out/02-after-term.png" 10 ink_at 350 300 \
  && pass "after SIGTERM and a new start the stroke is back on screen" \
  || fail "after SIGTERM the stroke's place shows $(pixel "$out/02-after-term.png" 350 300)"

drag 200 420 500 420
shot_until "$out/03-second.png" 5 ink_at 350 420 || fail "no second stroke was drawn"
# Auto-save writes within 2.5 s of a change: the kill comes once the file holds both strokes.
saved_strokes() { grep -o '"tool"' "$file" 2>/dev/null | wc -l; }
for _ in $(seq $((25 * patience))); do (($(saved_strokes) >= 2)) && break; sleep 0.1; done
(($(saved_strokes) >= 2)) || fail "2.5 s after the second stroke the file holds $(saved_strokes) strokes"
stop KILL
start markora-3.log
shot_until "$out/04-after-kill.png" 10 both_inked \
  && pass "after SIGKILL 2.5 s after the stroke both strokes are back on screen" \
  || fail "after SIGKILL the strokes' places show $(pixel "$out/04-after-kill.png" 350 300) and $(pixel "$out/04-after-kill.png" 350 420)"

# A second start with --quit ends the running one the way the menu's Quit does.
drag 200 180 500 180
shot_until "$out/05-third.png" 5 ink_at 350 180 || fail "no third stroke was drawn"
timeout 10 "$markora" --quit >"$out/quit.log" 2>&1
wait "$markora_pid" 2>/dev/null
start markora-4.log
shot_until "$out/06-after-quit.png" 10 ink_at 350 180 \
  && pass "after --quit and a new start the stroke is back on screen" \
  || fail "after --quit the stroke's place shows $(pixel "$out/06-after-quit.png" 350 180)"
stop TERM

# Auto-save off: the file is neither read nor written.
saved=$(md5sum <"$file")
preferences false
start markora-5.log
drag 200 540 500 540
shot_until "$out/07-off.png" 5 ink_at 350 540 || fail "no stroke was drawn with auto-save off"
no_ink_at 350 300 "$out/07-off.png" && no_ink_at 350 420 "$out/07-off.png" \
  && pass "with auto-save off the saved drawing is not read" || fail "with auto-save off the saved strokes came back"
stop TERM
[[ $(md5sum <"$file") == "$saved" ]] && pass "with auto-save off the file is not written" \
  || fail "the annotation file changed with auto-save off"
start markora-6.log
drag 200 660 500 660
shot_until "$out/08-off-again.png" 5 ink_at 350 660 || fail "no stroke was drawn at the second start with auto-save off"
no_ink_at 350 540 "$out/08-off-again.png" && pass "with auto-save off nothing comes back at the next start" \
  || fail "a stroke drawn with auto-save off came back"
stop TERM

echo "screenshots in $out"
((failures == 0)) || { for log in "$out"/markora-*.log; do echo "--- $log"; cat "$log"; done; exit 1; }
