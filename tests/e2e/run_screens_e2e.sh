#!/usr/bin/env bash
# Two X screens on one display (not one screen split into monitors): each gets a canvas on its
# own root, a stroke drawn on either is drawn there, both come back after a restart, and a cut &
# move band on the second screen lifts a panel there with that screen's picture in it. Runs
# build/markora with a window manager on the first screen (openbox unless a third argument
# names another) and a compositor on each.
set -uo pipefail
markora=$1 out=$2 wm=${3:-openbox}
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb "$wm" xcompmgr xdotool import convert display xdpyinfo xwininfo
start_xvfb "$out" -screen 0 1280x800x24 -screen 1 1024x768x24
display1=$DISPLAY.1
[[ $(xdpyinfo) =~ number\ of\ screens:\ +2 ]] || { echo "SKIP: this X server makes no second screen"; exit 0; }
start_wm "$wm" "$out" || exit 1
DISPLAY=$display1 xsetroot -solid '#404040'
DISPLAY=$display1 xcompmgr >"$out/xcompmgr-1.log" 2>&1 &
pids+=($!)
fresh_user
# A picture of the second screen's own under the overlay, so that one of the first screen shows.
blue="32,80,128"
convert -size 500x400 "xc:rgb($blue)" "$out/blue.png"
DISPLAY=$display1 display -title blue-picture -geometry +500+150 "$out/blue.png" &
pids+=($!)
DISPLAY=$display1 xdotool search --sync --onlyvisible --name blue-picture >/dev/null
bindings=$(printf '{"pen":"⌃1","cutMove":"⌃0"}' | base64 -w0)
echo "{\"hasSeenOnboarding\": true, \"showToolbarOnStartup\": true, \"autoSaveAnnotations\": true,
  \"toolBindings_v1\": {\"\$data\": \"$bindings\"}}" >"$XDG_CONFIG_HOME/Markora/preferences.json"
red="$first_pen"

# Our windows on one screen's root, by name.
windows_on() { # screen name
  DISPLAY=$DISPLAY.$1 xwininfo -root -tree 2>/dev/null | grep "\"$2\"" | grep -c "x"
}
canvas_geometry_on() { # screen -> "WIDTHxHEIGHT+X+Y" of the mapped canvas there
  local id
  for id in $(DISPLAY=$DISPLAY.$1 xwininfo -root -tree 2>/dev/null | awk '/"Markora Canvas"/ {print $1}'); do
    DISPLAY=$DISPLAY.$1 xwininfo -id "$id" | grep -q "Map State: IsViewable" || continue
    DISPLAY=$DISPLAY.$1 xwininfo -id "$id" | awk '/-geometry/ {print $2}'
  done
}
shot_of() { # screen file
  DISPLAY=$DISPLAY.$1 import -window root "$2"
}
shot_until_on() { # screen file seconds check...
  local screen=$1 file=$2 seconds=$3
  shift 3
  for _ in $(seq $((seconds * 5))); do
    shot_of "$screen" "$file"
    "$@" "$file" && return 0
    sleep 0.2
  done
  return 1
}
# xdotool keeps the pointer on the first screen unless each move names the screen.
drag_on() { # screen x1 y1 x2 y2
  local screen=$1 i
  shift
  xdotool mousemove --screen "$screen" "$1" "$2" mousedown 1
  for i in $(seq 10); do
    xdotool mousemove --screen "$screen" $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.4
}
both_strokes() { colour_at 300 200 "$red" 40 "$1" && colour_at 500 500 "$red" 40 "$1"; }
start() { # log name: a canvas mapped on each screen
  "$markora" >"$out/$1" 2>&1 &
  markora_pid=$!
  pids+=($markora_pid)
  for _ in $(seq $((300 * patience))); do
    [[ -n $(canvas_geometry_on 0) && -n $(canvas_geometry_on 1) ]] && return 0
    sleep 0.1
  done
  fail "not a canvas on each screen at the start logged in $1"
  diagnose "$markora_pid" "$out/$1"
}

start markora-1.log
geometry0=$(canvas_geometry_on 0) geometry1=$(canvas_geometry_on 1)
[[ $geometry0 == 1280x800+0+0 && $geometry1 == 1024x768+0+0 ]] \
  && pass "a canvas covers each screen on its own root: $geometry0 and $geometry1" \
  || fail "the canvases are $geometry0 on screen 0 and '$geometry1' on screen 1"
(($(windows_on 0 "Markora Toolbar") >= 1 && $(windows_on 1 "Markora Toolbar") == 0)) \
  && pass "the toolbar is on the primary screen only" \
  || fail "toolbars: $(windows_on 0 "Markora Toolbar") on screen 0, $(windows_on 1 "Markora Toolbar") on screen 1"

# One stroke on each screen, the pointer taken there first.
xdotool mousemove --screen 0 200 200
drag 200 200 400 200
drag_on 1 400 500 600 500
shot_until_on 1 "$out/01-screen1.png" 5 colour_at 500 500 "$red" 40 \
  && pass "the stroke drawn on the second screen shows there" \
  || fail "on the second screen the stroke's place shows $(pixel "$out/01-screen1.png" 500 500)"
shot_until_on 0 "$out/02-screen0.png" 5 colour_at 300 200 "$red" 40 \
  && pass "the stroke drawn on the first screen shows there" \
  || fail "on the first screen the stroke's place shows $(pixel "$out/02-screen0.png" 300 200)"
kill -TERM "$markora_pid"
wait "$markora_pid" 2>/dev/null

start markora-2.log
count=0
for screen in 0 1; do
  shot_until_on "$screen" "$out/03-restarted-$screen.png" 10 both_strokes && count=$((count + 1))
done
((count == 2)) && pass "after a restart both saved strokes are back on both screens" \
  || fail "after a restart both strokes show on $count of 2 screens"

# Cut & move on the second screen: the panel opens there, holding that screen's blue.
panel_on() { # screen -> "WIDTHxHEIGHT+X+Y" of a mapped cut & move panel there
  local id
  for id in $(DISPLAY=$DISPLAY.$1 xwininfo -root -tree 2>/dev/null | awk '/"Markora Cut & Move"/ {print $1}'); do
    DISPLAY=$DISPLAY.$1 xwininfo -id "$id" | grep -q "Map State: IsViewable" || continue
    DISPLAY=$DISPLAY.$1 xwininfo -id "$id" | awk '/-geometry/ {print $2}'
  done
}
wait_canvas_focus
xdotool key ctrl+0
sleep "$(awk -v p="$patience" 'BEGIN {print 0.3 * p * p}')"
drag_on 1 650 250 850 400
lifted=
for _ in $(seq $((100 * patience))); do lifted=$(panel_on 1); [[ -n $lifted ]] && break; sleep 0.1; done
if [[ -n $lifted && -z $(panel_on 0) ]]; then
  pass "the band on the second screen lifted a panel there ($lifted)"
  # The picture inside the panel, which opens 14 points down and right of the band.
  shot_until_on 1 "$out/04-lifted-screen1.png" 5 colour_at 764 339 "$blue" 20 \
    && pass "the panel holds the second screen's picture" \
    || fail "inside the panel the second screen shows $(pixel "$out/04-lifted-screen1.png" 764 339), not its blue"
else
  fail "the band on the second screen lifted '$lifted' there and '$(panel_on 0)' on the first"
fi
kill -TERM "$markora_pid"
wait "$markora_pid" 2>/dev/null

echo "screenshots in $out"
((failures == 0)) || { for log in "$out"/markora-*.log; do echo "--- $log"; cat "$log"; done; exit 1; }
