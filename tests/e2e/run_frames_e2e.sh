#!/usr/bin/env bash
# Frames, samples and pixel densities on a real X server: pointer motion that queues while
# Markora is stopped still shapes the stroke, the tutorial's animated pages and the idle overlay
# cost little CPU, and at QT_SCALE_FACTOR=2 the cursor's hot spot sits on its tip and the ink
# lands under the pointer. Screenshots stay in the output folder.
set -uo pipefail
markora=$1 probe=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb openbox xcompmgr xdotool import xdpyinfo convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
start_desktop "$out"
fresh_user

pen="$first_pen"
ink_near() { # x y png: pen ink within 3 pixels of (x, y)
  local p
  for dy in -3 -2 -1 0 1 2 3; do
    for dx in -3 -2 -1 0 1 2 3; do
      p=$(pixel "$3" $(($1 + dx)) $(($2 + dy)))
      near "$p" "$pen" 60 && return 0
    done
  done
  return 1
}
start_markora() { # log
  "$markora" >"$1" 2>&1 &
  markora_pid=$!
  pids+=($markora_pid)
  wait_for_line "$1" "✅ Hotkey registered" 20 || fail "Markora registered no hotkey"
}
stop_markora() {
  kill "$markora_pid" 2>/dev/null
  wait "$markora_pid" 2>/dev/null
}
ticks() { # pid: user and system clock ticks used so far
  awk '{print $14 + $15}' "/proc/$1/stat"
}
# The sanitizers' runtime multiplies the cost of every frame: the CPU checks then only report.
sanitized=0
ldd "$markora" 2>/dev/null | grep -q libasan && sanitized=1
hz=$(getconf CLK_TCK)
# With a goal, a figure between the goal and `percent` passes with a note: on a quiet machine the
# tutorial's pages run at full frame rate and come close to their 10% goal.
hundredths() { awk -v p="$1" 'BEGIN { printf "%d", p * 100 }'; } # a percent such as 0.5
cpu_below() { # what percent seconds [goal]: Markora's own CPU over `seconds`, under `percent` of one core
  local before after used limit goal attempt
  limit=$(hundredths "$2") goal=$(hundredths "${4:-0}")
  # A busy machine can spoil one window of time: over the limit, the figure is taken again.
  for attempt in 1 2 3; do
    before=$(ticks "$markora_pid")
    sleep "$3"
    after=$(ticks "$markora_pid")
    used=$(((after - before) * 100 * 100 / ($3 * hz))) # hundredths of a percent
    ((used < limit)) && break
    ((attempt < 3)) && echo "note: $1 used $((used / 100)).$(printf %02d $((used % 100)))% of one core, taken again"
  done
  local shown="$((used / 100)).$(printf %02d $((used % 100)))%"
  if [[ -n ${4:-} ]] && ((used >= goal && used < limit)); then
    echo "note: $1 uses $shown of one core, over its $4% goal (under $2%)"
  elif ((used < limit)); then
    pass "$1 uses $shown of one core (under $2%)"
  elif ((sanitized)); then
    echo "note: $1 uses $shown of one core under the sanitizers (over $2%, not held against it)"
  else
    fail "$1 uses $shown of one core, $2% at most"
  fi
}

# ---- Every queued pointer sample reaches the stroke.
start_markora "$out/markora.log"
xdotool key super+shift+p
wait_shown || { fail "no canvas after Super+Shift+P"; diagnose "$markora_pid" "$out/markora.log"; }
sleep 0.5
# Half a circle over (500, 400) of radius 150: far off the straight line between its ends.
arc=()
for deg in 180 158 135 113 90 68 45 23 0; do
  arc+=("$(awk -v d="$deg" 'BEGIN { r = 3.14159265 * d / 180; printf "%d %d", 500 + 150 * cos(r), 400 - 150 * sin(r) }')")
done
xdotool mousemove ${arc[0]} mousedown 1
sleep 0.3
kill -STOP "$markora_pid"
for point in "${arc[@]:1}"; do
  xdotool mousemove $point
  sleep 0.05
done
kill -CONT "$markora_pid"
sleep 0.5
xdotool mouseup 1
check_arc() { # png
  for point in "${arc[@]}"; do ink_near $point "$1" || return 1; done
}
if shot_until "$out/01-queued-samples.png" 5 check_arc; then
  pass "the stroke passes through every point the pointer crossed while Markora was stopped"
else
  missed=()
  for point in "${arc[@]}"; do ink_near $point "$out/01-queued-samples.png" || missed+=("($point)"); done
  fail "the stroke misses ${missed[*]}"
fi
# The half circle's top is 150 pixels off the line between its ends: a stroke cut short to that
# line leaves it bare.
ink_near 500 400 "$out/01-queued-samples.png" && fail "the stroke went straight across the half circle"

# ---- Nothing repaints when nothing moves: the shown canvas and its toolbar, at rest.
xdotool mousemove 900 700
sleep 1
cpu_below "the idle canvas and toolbar" 2 5
stop_markora

# ---- The tutorial's animated pages.
echo '{}' >"$XDG_CONFIG_HOME/Markora/preferences.json"
start_markora "$out/markora-tutorial.log"
tutorial_shown() { xdotool search --onlyvisible --name "^Markora$" >/dev/null 2>&1; }
for _ in $(seq 200); do tutorial_shown && break; sleep 0.1; done
if tutorial_shown; then
  tutorial=$(xdotool search --onlyvisible --name "^Markora$" | head -1)
  for page in 0 1 2 3; do
    if ((page > 0)); then
      xdotool windowactivate --sync "$tutorial" 2>/dev/null || xdotool windowfocus "$tutorial"
      xdotool key --window "$tutorial" Return
    fi
    sleep 1.5 # the page's way in
    import -window root "$out/02-tutorial-page-$page.png"
    cpu_below "tutorial page $((page + 1))" 15 10 10
  done
  # Next on the last page closes the tutorial: its pictures must stop with it. The key goes to
  # the focused window: `key --window` on a window its press closes leaves the server holding
  # Return, whose auto-repeat then wakes Markora 25 times a second.
  xdotool windowactivate --sync "$tutorial" 2>/dev/null || xdotool windowfocus "$tutorial"
  xdotool key Return
  for _ in $(seq 100); do tutorial_shown || break; sleep 0.1; done
  tutorial_shown && fail "Next on the last page left the tutorial open"
  sleep 1
  import -window root "$out/02-tutorial-closed.png"
  cpu_below "Markora after the tutorial closed" 1 5 0.5
else
  fail "a first start shows no tutorial"
  diagnose "$markora_pid" "$out/markora-tutorial.log"
fi
stop_markora

# ---- At twice the pixel ratio: the cursor's hot spot on its tip, the ink under the pointer.
echo '{"hasSeenOnboarding": true}' >"$XDG_CONFIG_HOME/Markora/preferences.json"
QT_SCALE_FACTOR=2 start_markora "$out/markora-scale2.log"
xdotool key super+shift+p
wait_shown || { fail "no canvas at scale 2"; diagnose "$markora_pid" "$out/markora-scale2.log"; }
sleep 0.5
xdotool mousemove 600 500
sleep 0.2
xdotool mousemove 640 520
cursor=
for _ in $(seq 50); do
  cursor=$("$probe" 28 60)
  [[ $cursor == "size 88 88"* ]] && break
  sleep 0.1
done
echo "cursor at scale 2: ${cursor//$'\n'/, }"
# The pen's tip lies 14 points right and 30 down from the image's corner: 28 and 60 pixels.
alpha=$(sed -n 's/^alpha //p' <<<"$cursor")
if [[ $cursor == "size 88 88 hot 28 60"* ]] && ((${alpha:-0} >= 128)); then
  pass "the pen cursor's hot spot at scale 2 is its tip, (28, 60) of 88 × 88 pixels, on the drawn pen (alpha $alpha)"
else
  fail "the pen cursor at scale 2 is \"${cursor//$'\n'/, }\", expected an 88 × 88 image with its hot spot at (28, 60)"
fi
drag 400 300 800 300
for px in 420 600 780; do
  shot_until "$out/03-scale2-pen.png" 5 ink_near "$px" 300 \
    && pass "at scale 2 the ink lies under the pointer's path at x = $px" \
    || fail "at scale 2 no ink under the pointer at ($px, 300)"
done
# Not shifted by the half of the tip's offset that a hot spot in points would have left.
ink_near 600 270 "$out/03-scale2-pen.png" && fail "at scale 2 ink lies 30 pixels above the pointer's path"
stop_markora

echo "$failures failure(s)"
((failures == 0))
