#!/usr/bin/env bash
# The hotkeys of a KDE Plasma Wayland session through the desktop's real GlobalShortcuts portal:
# kwin_wayland on a virtual output with its Xwayland (KWin holds kglobalaccel itself), and
# xdg-desktop-portal with its KDE backend, on a session bus of the test's own. build/markora runs
# on that Xwayland with the compositor's WAYLAND_DISPLAY. A piece that does not come up fails the
# test; it never passes without the real portal. Screenshots stay in the output folder.
set -uo pipefail
markora=$1 out=$2
mkdir -p "$out"

libexec() { # program: where Debian keeps it
  local dir
  for dir in /usr/libexec /usr/lib/x86_64-linux-gnu/libexec /usr/lib/*/libexec; do
    [[ -x $dir/$1 ]] && { echo "$dir/$1"; return 0; }
  done
  return 1
}
missing=
for tool in kwin_wayland Xwayland dbus-run-session dbus-update-activation-environment gdbus xdotool xdpyinfo import \
  dunst dunstctl; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
portal=$(libexec xdg-desktop-portal) || missing+=" xdg-desktop-portal"
kde_portal=$(libexec xdg-desktop-portal-kde) || missing+=" xdg-desktop-portal-kde"
[[ -z $missing ]] || { echo "FAIL: not installed:$missing (scripts/debian-packages.txt lists them)"; exit 1; }

# The desktop's services are found on this bus, as in a real session: the portal that
# xdg-desktop-portal starts on demand too.
if [[ -z ${MARKORA_KDE_BUS:-} ]]; then
  rm -f "$out"/*.png "$out"/*.log
  # Without a display of its own, a backend started on demand ends at once instead of taking
  # the test's screen.
  unset DISPLAY WAYLAND_DISPLAY
  MARKORA_KDE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

source "$(dirname "$0")/x11_helpers.sh"
fresh_user
export XDG_RUNTIME_DIR=$home/runtime XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$EPOCHREALTIME
elapsed() { awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
has_name() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
wait_name() { for _ in $(seq 150); do has_name "$1" && return 0; sleep 0.1; done; return 1; }
broken() { # what: a piece did not come up, and the test ends
  echo "FAIL: $1"
  shift
  for log; do echo "--- $log"; tail -n 15 "$log"; done
  exit 1
}

# The installed kwin_wayland carries a file capability that cannot be raised in a container;
# a plain copy (under the same name, which KWin's own platform plugin asks for) runs.
mkdir -p "$home/bin"
cp "$(command -v kwin_wayland)" "$home/bin/kwin_wayland"
# KWin starts this once Wayland and Xwayland are up, with their displays in its environment.
cat >"$home/bin/session" <<SESSION
#!/bin/sh
echo "\$DISPLAY \$WAYLAND_DISPLAY" >"$out/displays.txt"
exec sleep 600
SESSION
chmod +x "$home/bin/session"
: >"$out/displays.txt"
socket=wayland-markora-$$
"$home/bin/kwin_wayland" --virtual --xwayland --no-lockscreen --width 1280 --height 800 --socket "$socket" \
  --exit-with-session "$home/bin/session" >"$out/kwin.log" 2>&1 &
pids+=($!)
wait_for_file "$out/displays.txt" 30 || broken "kwin_wayland or its Xwayland did not start" "$out/kwin.log"
read -r x_display wayland_display <"$out/displays.txt"
export DISPLAY=$x_display WAYLAND_DISPLAY=$wayland_display
[[ $WAYLAND_DISPLAY == "$socket" ]] || broken "kwin_wayland listens on '$WAYLAND_DISPLAY', not $socket" "$out/kwin.log"
xdpyinfo >/dev/null 2>&1 || broken "Xwayland on $DISPLAY does not answer" "$out/kwin.log"
wait_name org.kde.kglobalaccel || broken "KWin offers no org.kde.kglobalaccel" "$out/kwin.log"
pass "kwin_wayland $("$home/bin/kwin_wayland" --version 2>/dev/null | awk '{print $2}') with Xwayland on $DISPLAY and kglobalaccel"

QT_QPA_PLATFORM=wayland "$kde_portal" >"$out/portal-kde.log" 2>&1 &
pids+=($!)
kde_pid=$!
wait_name org.freedesktop.impl.portal.desktop.kde || broken "xdg-desktop-portal-kde did not start" "$out/portal-kde.log"
"$portal" >"$out/portal.log" 2>&1 &
pids+=($!)
wait_name org.freedesktop.portal.Desktop || broken "xdg-desktop-portal did not start" "$out/portal.log"
version=$(gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
  --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.GlobalShortcuts version 2>&1)
[[ $version == *"uint32 1"* ]] || broken "the portal offers no GlobalShortcuts: $version" "$out/portal.log" "$out/portal-kde.log"
pass "xdg-desktop-portal with the KDE backend offers GlobalShortcuts version 1 ($(elapsed) s in)"

kga() { # object method args...
  local object=$1 method=$2
  shift 2
  gdbus call --session --dest org.kde.kglobalaccel --object-path "$object" --method "$method" "$@" 2>&1
}
components() { kga /kglobalaccel org.kde.KGlobalAccel.allComponents | grep -o "/component/markora[a-z_0-9]*" | sort; }
names_of() { kga "/component/$1" org.kde.kglobalaccel.Component.shortcutNames; }
invoke() { kga /component/markora org.kde.kglobalaccel.Component.invokeShortcut toggle-overlay >/dev/null; }
# Rootless Xwayland has no root window picture: the canvas window's own.
shot() { # file
  local canvas
  canvas=$(xdotool search --onlyvisible --name "Markora Canvas" 2>/dev/null | head -1)
  [[ -n $canvas ]] && import -window "$canvas" "$1" 2>>"$out/import.log"
}
bound_lines() { grep -c "✅ The desktop portal bound" "$out/markora.log"; }
wait_bound() { for _ in $(seq 150); do (($(bound_lines) >= $1)) && return 0; sleep 0.1; done; return 1; }

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "GlobalShortcuts portal (version 1)" 15 \
  || broken "Markora did not take the portal" "$out/markora.log"
wait_bound 1 || { fail "the portal bound nothing for the main hotkey"; diagnose "$markora_pid" "$out/markora.log"; }
grep "✅ The desktop portal bound" "$out/markora.log" | head -1 | grep -q "bound 1 shortcuts" \
  && pass "the portal holds the main hotkey: $(grep "✅ The desktop portal bound" "$out/markora.log" | head -1)" \
  || fail "first bind line: $(grep "desktop portal" "$out/markora.log")"
[[ $(components) == /component/markora ]] && names_of markora | grep -q "'toggle-overlay'" \
  && pass "kglobalaccel lists Markora's component with toggle-overlay" \
  || fail "kglobalaccel components: $(components | tr '\n' ' '); names: $(names_of markora)"
grep -q "❌" "$out/markora.log" && fail "Markora printed failures: $(grep "❌" "$out/markora.log")"

invoke
wait_shown && pass "invokeShortcut toggle-overlay shows the overlay" \
  || { fail "no canvas after invokeShortcut"; diagnose "$markora_pid" "$out/markora.log"; }
wait_bound 2 || fail "the shown overlay's shortcuts were not bound"
overlay_names=$(names_of markora_overlay)
count=$(grep -o "'[a-z-]*'" <<<"$overlay_names" | wc -l)
shown_line=$(grep "✅ The desktop portal bound" "$out/markora.log" | sed -n 2p)
[[ $shown_line == *"bound $count shortcuts"* ]] && grep -q "'tool-pen'" <<<"$overlay_names" \
  && pass "the overlay's set is one component of $count shortcuts, as Markora counts: $shown_line" \
  || fail "overlay component: $overlay_names; Markora: $shown_line"
shot "$out/01-shown.png"
invoke
wait_hidden && pass "a second invokeShortcut hides the overlay" || fail "the canvas is still shown"

invoke
wait_shown || fail "no canvas after the third invokeShortcut"
wait_bound 3 || fail "the second show bound nothing"
[[ $(components | tr '\n' ' ') == "/component/markora /component/markora_overlay " ]] \
  && pass "a second show reuses the overlay's component" || fail "components after two shows: $(components | tr '\n' ' ')"
invoke
wait_hidden || fail "the canvas is still shown after the fourth invokeShortcut"
grep -q "❌" "$out/markora.log" && fail "Markora printed failures: $(grep "❌" "$out/markora.log")"
# A BindShortcuts would send the user to System Settings: the sessions took their sets.
calls() { grep -c "xdp-kde-GlobalShortcuts: $1 called" "$out/portal-kde.log"; }
(($(calls CreateSession) == 3 && $(calls ListShortcuts) == 3 && $(calls BindShortcuts) == 0)) \
  && pass "3 sessions took their sets at CreateSession; no BindShortcuts sent the user to System Settings" \
  || fail "KDE portal calls: $(calls CreateSession) CreateSession, $(calls BindShortcuts) BindShortcuts"
kill "$markora_pid"; wait "$markora_pid" 2>/dev/null

# The KDE backend gone (one started on demand ends at once, without a display): the portal
# refuses, Markora says so, on the desktop too, and the main hotkey is an X11 grab.
kill "$kde_pid"; wait "$kde_pid" 2>/dev/null
dunst >"$out/dunst.log" 2>&1 &
pids+=($!)
wait_name org.freedesktop.Notifications || fail "dunst did not take the notifications"
"$markora" >"$out/markora-refused.log" 2>&1 &
refused_pid=$!
pids+=($refused_pid)
wait_for_line "$out/markora-refused.log" "❌ Failed to register hotkey (keyCode: 35)" 30 \
  && pass "a refusing portal prints: $(grep "❌ Failed to register hotkey (keyCode: 35)" "$out/markora-refused.log")" \
  || { fail "no failure line when the portal refuses"; diagnose "$refused_pid" "$out/markora-refused.log"; }
notice=$(dunst_notices_with "Super+Shift+P")
grep -q "Super+Shift+P" <<<"$notice" && pass "the desktop's notification names Super+Shift+P" \
  || fail "no desktop notification about the refused main hotkey: $notice"
wait_for_line "$out/markora-refused.log" "X11 grab instead" 10 || fail "no X11 grab for the refused main hotkey"
xdotool key super+shift+p
wait_shown && pass "Super+Shift+P shows the overlay through the X11 grab" \
  || { fail "no canvas after Super+Shift+P"; diagnose "$refused_pid" "$out/markora-refused.log"; }
shot "$out/02-x11-fallback.png"
kill "$refused_pid"; wait "$refused_pid" 2>/dev/null

echo "took $(elapsed) s; screenshots in $out"
((failures == 0)) && echo "all real portal checks passed" || echo "$failures real portal checks failed"
exit $((failures > 0))
