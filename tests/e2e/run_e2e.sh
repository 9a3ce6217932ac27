#!/usr/bin/env bash
# Drives build/markora on its own Xvfb with openbox and xcompmgr, as a presenter would:
# show, draw, pick the highlighter, undo, click through in interact mode, hide, and start
# while another program holds the main hotkey. Screenshots stay in the output folder.
set -uo pipefail
markora=$1 recorder=$2 holder=$3 out=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/clicks.txt

for tool in Xvfb openbox xcompmgr xdotool import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
start_desktop "$out"

fresh_user


# The window that records clicks lies where the overlay will be.
"$recorder" "$out/clicks.txt" 900 500 240 160 >"$out/recorder.log" 2>&1 &
pids+=($!)
wait_for_line "$out/recorder.log" ready 10 || fail "the click recorder did not start"
sleep 0.5

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_for_line "$out/markora.log" "✅ Hotkey registered" 15 || fail "Markora registered no hotkey"
sleep 0.5
background=$(import -window root png:- | convert png:- -format "%[fx:int(255*p{300,300}.r)],%[fx:int(255*p{300,300}.g)],%[fx:int(255*p{300,300}.b)]" info:)

xdotool key super+shift+p
wait_shown && pass "Super+Shift+P shows a canvas" || { fail "no canvas after Super+Shift+P"; diagnose "$markora_pid" "$out/markora.log"; }
sleep 0.5
import -window root "$out/01-shown.png"

drag 200 300 500 300
shot_until "$out/02-pen.png" 5 colour_at 350 300 "$first_pen" 40 \
  && pass "a drag leaves a pen stroke of the default colour" \
  || fail "pen stroke pixel is $(pixel "$out/02-pen.png" 350 300), expected $first_pen"

xdotool key ctrl+2
sleep 0.4
drag 200 420 500 420
translucent_at() { # x y png: neither the background nor opaque pen ink
  local p
  p=$(pixel "$3" "$1" "$2")
  ! near "$p" "$background" 20 && ! near "$p" "$first_pen" 20
}
shot_until "$out/03-highlighter.png" 5 translucent_at 350 420
hl=$(pixel "$out/03-highlighter.png" 350 420)
if translucent_at 350 420 "$out/03-highlighter.png"; then
  pass "Ctrl+2 then a drag draws a translucent highlighter stroke ($hl)"
else
  fail "highlighter pixel is $hl (background $background)"
fi

xdotool key super+z
shot_until "$out/04-undo.png" 5 colour_at 350 420 "$background" 20 \
  && pass "the undo key removes the highlighter stroke" \
  || fail "after undo the pixel is $(pixel "$out/04-undo.png" 350 420)"
near "$(pixel "$out/04-undo.png" 350 300)" "$first_pen" 40 || fail "undo also removed the pen stroke"

# The toolbar panel is shown beside the canvas.
xdotool search --onlyvisible --name "Markora Toolbar" >/dev/null 2>&1 \
  && pass "the toolbar panel is shown with the overlay" || fail "no toolbar panel is shown"

# The highlighter is still picked; a click on the toolbar's pen button (left column, below the
# lasso) picks the pen again, and the next drag draws opaque ink.
panel=$(xdotool search --onlyvisible --name "Markora Toolbar" | head -1)
if [[ -n $panel ]]; then
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  xdotool mousemove $((X + 26)) $((Y + 152)) click 1
  sleep 0.5
  drag 600 360 900 360
  shot_until "$out/04b-toolbar-pen.png" 5 colour_at 750 360 "$first_pen" 40 \
    && pass "a click on the toolbar's pen button, then a drag, draws with the pen" \
    || fail "after the toolbar's pen button the stroke pixel is $(pixel "$out/04b-toolbar-pen.png" 750 360)"
fi

# Draw mode: the canvas takes the click.
xdotool mousemove 1020 580 click 1
sleep 0.4
[[ ! -s "$out/clicks.txt" ]] && pass "in draw mode the canvas takes the click" || fail "a click passed through in draw mode"

xdotool key super+Escape
sleep 0.6
xdotool mousemove 1020 580 click 1
wait_for_file "$out/clicks.txt" 5
import -window root "$out/05-interact.png"
[[ -s "$out/clicks.txt" ]] && pass "in interact mode a click reaches the window below" \
  || fail "no click reached the window below in interact mode"

# In interact mode the hotkey first returns to draw mode, then hides.
xdotool key super+shift+p
sleep 0.5
wait_shown || fail "the hotkey in interact mode hid the overlay instead of switching to draw"
xdotool key super+shift+p
wait_hidden && pass "Super+Shift+P hides the overlay" || fail "the canvas is still shown after Super+Shift+P"
import -window root "$out/06-hidden.png"

kill "$markora_pid"; wait "$markora_pid" 2>/dev/null

"$holder" >"$out/holder.log" 2>&1 &
pids+=($!)
wait_for_line "$out/holder.log" holding 10 || fail "the holder could not grab Super+Shift+P"
"$markora" >"$out/markora-conflict.log" 2>&1 &
conflict_pid=$!
pids+=($conflict_pid)
if wait_for_line "$out/markora-conflict.log" "❌ Failed to register hotkey (keyCode: 35)" 15; then
  sleep 1
  kill -0 "$conflict_pid" 2>/dev/null && pass "a held hotkey is reported and Markora keeps running" \
    || fail "Markora ended after the failed registration"
else
  fail "no failure line while another program holds Super+Shift+P"
fi

# A second start hands its option to the running Markora and ends.
if timeout 10 "$markora" --toggle >"$out/second-start.log" 2>&1 && grep -q "already running" "$out/second-start.log"; then
  wait_shown && pass "a second start with --toggle shows the running Markora's canvas" \
    || fail "no canvas after a second start with --toggle"
else
  fail "a second start did not hand --toggle over: $(cat "$out/second-start.log")"
fi
timeout 10 "$markora" --quit >>"$out/second-start.log" 2>&1
for _ in $(seq 50); do kill -0 "$conflict_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$conflict_pid" 2>/dev/null && fail "the running Markora is still there after --quit" \
  || pass "a second start with --quit ends the running Markora"

# A crash leaves exactly one log and the process dies of the signal it got. Under the
# sanitizers their runtime owns the fatal signals, so the step is left to the plain build.
if ldd "$markora" 2>/dev/null | grep -q libasan; then
  echo "skip: crash log under the sanitizers"
else
crash_state=$(mktemp -d)
(ulimit -c 0; XDG_STATE_HOME=$crash_state exec "$markora" >"$out/markora-crash.log" 2>&1) &
crash_pid=$!
pids+=($crash_pid)
# The crash reporter is in place before the hotkey is tried.
wait_for_line "$out/markora-crash.log" "Hotkey registered\\|Failed to register" 20 || fail "the crash run did not finish starting"
kill -SEGV "$crash_pid"
wait "$crash_pid"
status=$?
logs=("$crash_state"/Markora/Logs/crash_*.log)
if ((status == 139)) && ((${#logs[@]} == 1)) && [[ -f "${logs[0]}" ]] \
  && grep -q "SIGSEGV" "${logs[0]}" && ! ls "$crash_state"/Markora/Logs/.crash-* >/dev/null 2>&1; then
  pass "SIGSEGV leaves one crash log and ends the process by that signal"
  cp "${logs[0]}" "$out/crash.log"
else
  fail "after SIGSEGV: exit status $status, logs: ${logs[*]}"
fi
rm -rf "$crash_state"
fi

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; exit 1; }
