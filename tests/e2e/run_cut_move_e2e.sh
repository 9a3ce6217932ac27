#!/usr/bin/env bash
# Cut & move on one desktop's window manager, and the keys that follow it. A lift leaves the
# overlay in interact mode with the canvas still holding the keyboard focus: Backspace closes
# the newest panel, and Super+Delete clears the drawing there too (also after Super+Escape).
# A band released just before Super+Shift+P hides the overlay lifts nothing: no panel, the
# strokes in place. CTest runs it once per window manager.
set -uo pipefail
wm=$1 markora=$2 out=$3
# X11_PROBE (the environment) is markora_x11_probe.
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb xcompmgr xdotool import xdpyinfo xwininfo
[[ -x ${X11_PROBE:-} ]] || { echo "FAIL: X11_PROBE names no probe"; exit 1; }
start_xvfb "$out"
start_wm "$wm" "$out" || exit 1
fresh_user
# Cut & move has no shortcut by default: Ctrl+0 beside the pen's Ctrl+1.
bindings=$(printf '{"pen":"⌃1","cutMove":"⌃0"}' | base64 -w0)
echo "{\"hasSeenOnboarding\": true, \"toolBindings_v1\": {\"\$data\": \"$bindings\"}}" \
  >"$XDG_CONFIG_HOME/Markora/preferences.json"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "Hotkey registered (id: 1," 15 || fail "Markora registered no main hotkey"
xdotool key super+shift+p
wait_shown || { xdotool key super+shift+p; wait_shown; } || { fail "no canvas"; diagnose "$markora_pid" "$out/markora.log"; exit 1; }
wait_canvas_focus

pen="$first_pen"
panels() { xdotool search --onlyvisible --name "^Markora Cut & Move$" 2>/dev/null; }
panel_count() { panels | wc -l; }
wait_panels() { # count seconds
  for _ in $(seq $(($2 * 10 * patience))); do (($(panel_count) == $1)) && return 0; sleep 0.1; done
  return 1
}
panel_xs() { for p in $(panels); do xdotool getwindowgeometry --shell "$p" | sed -n 's/^X=//p'; done | sort -n | xargs; }
focus_name() { xdotool getwindowname "$(xdotool getwindowfocus 2>/dev/null)" 2>/dev/null; }
# Selects the tool by its shortcut; in interact mode that also returns to draw mode.
lift_band() { # x1 y1 x2 y2
  xdotool key ctrl+0
  # The sanitizers' program takes the shortcut seconds later: a band dragged before it is ink.
  sleep "$(awk -v p="$patience" 'BEGIN {print 0.3 * p * p}')"
  drag "$@"
}

# --- two lifts, then Backspace closes the newest first ---
lift_band 200 200 400 320
wait_panels 1 30 || fail "the first band lifted no panel"
lift_band 700 200 900 320
wait_panels 2 30 || fail "the second band lifted no second panel (panels: $(panel_count))"
import -window root "$out/01-two-panels.png"
echo "focus after the lifts: $(focus_name)"
xdotool key BackSpace
if wait_panels 1 5; then
  left=$(panel_xs)
  ((left < 600)) && pass "Backspace after cut & move closes the newest panel (the one left starts at x $left), focus on '$(focus_name)'" \
    || fail "Backspace closed the first panel: the one left starts at x $left"
else
  fail "Backspace after cut & move left $(panel_count) panels mapped (focus on '$(focus_name)')"
fi
xdotool key BackSpace
wait_panels 0 5 && pass "a second Backspace closes the first panel" || fail "after a second Backspace $(panel_count) panels are mapped"

# --- Super+Delete clears in interact mode ---
drawn_at() { colour_at "$1" "$2" "$pen" 40 "$3"; }
bare_at() { ! drawn_at "$@"; }
clears_in_interact_mode() { # how interact mode is entered; tag
  xdotool key ctrl+1
  sleep 0.3
  drag 300 500 500 500
  shot_until "$out/02-$2-drawn.png" 5 drawn_at 400 500 || { fail "no stroke to clear ($2)"; return; }
  "$1"
  sleep 0.4
  xdotool key super+Delete
  shot_until "$out/03-$2-cleared.png" 5 bare_at 400 500 \
    && pass "Super+Delete after $2 clears the drawing (focus on '$(focus_name)')" \
    || fail "after $2 Super+Delete left the stroke: $(pixel "$out/03-$2-cleared.png" 400 500)"
}
super_escape() { xdotool key super+Escape; }
lift_elsewhere() {
  lift_band 900 600 1000 680
  wait_panels 1 30 || fail "the band lifted no panel"
}
clears_in_interact_mode lift_elsewhere "cut & move"
xdotool key BackSpace
wait_panels 0 5 || fail "the panel stayed after Backspace"
# mutter holds Super+Escape itself (its restore-shortcuts key).
if [[ $wm == mutter ]]; then
  echo "note: $wm holds Super+Escape; not pressed"
else
  clears_in_interact_mode super_escape "Super+Escape"
fi

# --- Super+Shift+P right after a band's release: the late capture is dropped ---
xdotool key ctrl+1
sleep 0.3
drag 300 600 500 600
shot_until "$out/04-before-band.png" 5 drawn_at 400 600 || fail "no stroke under the band"
xdotool key ctrl+0
sleep 0.3
xdotool mousemove 250 560 mousedown 1
for i in $(seq 10); do xdotool mousemove $((250 + 30 * i)) $((560 + 8 * i)); sleep 0.02; done
gap=$("$X11_PROBE" release-then-hotkey | awk '/^gap/ {print $2}')
wait_hidden || fail "Super+Shift+P did not hide the overlay"
# The capture would have answered within a tenth of a second; a second shows whether a panel came.
for _ in $(seq 10); do (($(panel_count) > 0)) && break; sleep 0.1; done
import -window root "$out/05-hidden.png"
(($(panel_count) == 0)) && pass "Super+Shift+P within $gap ms of the band's release leaves no panel mapped" \
  || fail "a panel is mapped after the overlay hid ($(panel_count)); release and key $gap ms apart"
xdotool key super+shift+p
wait_shown || fail "no canvas shown again"
shot_until "$out/06-shown-again.png" 5 drawn_at 400 600 && pass "the stroke under the band is still in place" \
  || fail "the stroke under the band is gone: $(pixel "$out/06-shown-again.png" 400 600)"
(($(panel_count) == 0)) || fail "a panel came back with the overlay"

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; exit 1; }
