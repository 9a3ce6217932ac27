#!/usr/bin/env bash
# Two displays, made by splitting one Xvfb screen into two RandR monitors: the saved drawing
# is read once for both canvases, and cut & move lifts the picture of the display the band was
# drawn on into a panel on that display. Runs build/markora with openbox and xcompmgr.
set -uo pipefail
markora=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb openbox xcompmgr xdotool import xdpyinfo xrandr display
desktop_session "$out"

xrandr --setmonitor left 640/169x800/212+0+0 screen >/dev/null
xrandr --setmonitor right 640/169x800/212+640+0 none >/dev/null
xrandr --listmonitors | grep -q "Monitors: 2" || { echo "SKIP: this X server makes no second monitor"; exit 0; }

# A different picture on each display, in windows of their own under the overlay.
green="32,160,64" magenta="192,32,144" ink="$first_pen"
convert -size 560x600 "xc:rgb($green)" "$out/left.png"
convert -size 560x600 "xc:rgb($magenta)" "$out/right.png"
display -title left-picture -geometry +40+100 "$out/left.png" &
pids+=($!)
display -title right-picture -geometry +680+100 "$out/right.png" &
pids+=($!)
for name in left-picture right-picture; do
  xdotool search --sync --onlyvisible --name "$name" >/dev/null
done

# Cut & move has no shortcut by default: give it Ctrl+0 beside the pen's Ctrl+1.
bindings=$(printf '{"pen":"⌃1","cutMove":"⌃0"}' | base64 -w0)
echo "{\"hasSeenOnboarding\": true, \"showToolbarOnStartup\": true, \"autoSaveAnnotations\": true,
  \"toolBindings_v1\": {\"\$data\": \"$bindings\"}}" >"$XDG_CONFIG_HOME/Markora/preferences.json"

canvases() { xdotool search --onlyvisible --name "Markora Canvas" 2>/dev/null | wc -l; }
start() { # log name: both canvases shown at start
  "$markora" >"$out/$1" 2>&1 &
  markora_pid=$!
  pids+=($markora_pid)
  for _ in $(seq 300); do (($(canvases) == 2)) && return 0; sleep 0.1; done
  fail "not two canvases at the start logged in $1"
  diagnose "$markora_pid" "$out/$1"
}
stop() {
  kill "$markora_pid"
  wait "$markora_pid" 2>/dev/null
}
ink_on_both() { colour_at 300 300 "$ink" 40 "$1" && colour_at 940 300 "$ink" 40 "$1"; }
green_again() { colour_at 300 300 "$green" 30 "$1"; }

start markora-1.log
drag 200 300 400 300
shot_until "$out/01-drawn.png" 5 ink_on_both || fail "the stroke is not on both displays"
stop

start markora-2.log
shot_until "$out/02-restarted.png" 10 ink_on_both || fail "the saved stroke is not back on both displays"
# Read once, it is one undo step: one undo leaves the picture below bare.
xdotool key super+z
shot_until "$out/03-undone.png" 5 green_again \
  && pass "two displays read the saved drawing once: one undo removes it" \
  || fail "after one undo the stroke's place shows $(pixel "$out/03-undone.png" 300 300)"

# The tool changes on a later turn of the program's loop: its keystroke hint, over the picture at
# the first display's bottom, says it has.
hint_shown() { ! colour_at 320 646 "$green" 30 "$1"; }
xdotool key ctrl+0
shot_until "$out/04-cut-move-picked.png" 5 hint_shown || fail "no keystroke hint after Ctrl+0"
drag 760 250 960 450
panel=
for _ in $(seq 100); do
  panel=$(xdotool search --onlyvisible --name "Markora Cut & Move" 2>/dev/null | head -1)
  [[ -n $panel ]] && break
  sleep 0.1
done
if [[ -z $panel ]]; then
  fail "no cut & move panel opened"
else
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
  ((X >= 640)) && pass "the lifted panel opens on the display the band was drawn on" \
    || fail "the lifted panel opened at x $X, on the first display"
  lifted() { colour_at "$centre_x" "$centre_y" "$magenta" 30 "$1"; }
  shot_until "$out/05-lifted.png" 5 lifted \
    && pass "the lifted picture is the second display's content" \
    || fail "the lifted picture's centre is $(pixel "$out/05-lifted.png" "$centre_x" "$centre_y"), expected $magenta"
fi
stop

echo "screenshots in $out"
((failures == 0)) || { for log in "$out"/markora-*.log; do echo "--- $log"; cat "$log"; done; exit 1; }
