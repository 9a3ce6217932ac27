#!/usr/bin/env bash
# The OpenGL renderer on a real X server: its pixel tests on Xvfb's llvmpipe, then
# MARKORA_RENDERER=gpu build/markora drawing strokes, an arrow and text, and the same program
# without its shaders falling back to the vector renderer. Screenshots stay in the output folder.
set -uo pipefail
markora=$1 render_tests=$2 out=$3 build=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb openbox xcompmgr xdotool import xdpyinfo convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"

# The pixel tests need a context; here they must not skip.
QT_QPA_PLATFORM=offscreen MARKORA_BUILD_DIR=$build "$render_tests" --gtest_filter='Gpu*' >"$out/render-tests.log" 2>&1
status=$?
if ((status != 0)); then
  fail "the OpenGL renderer's tests failed on Xvfb (see render-tests.log)"
elif grep -q "SKIPPED \]" "$out/render-tests.log"; then
  fail "the OpenGL renderer's tests skipped on Xvfb: $(grep -m1 unavailable "$out/render-tests.log")"
else
  pass "the OpenGL renderer's pixel tests pass on Xvfb's llvmpipe"
fi

start_desktop "$out"

fresh_user
# The overlay shows itself at start-up: this test is about the renderer, the hotkey has its own.
echo '{"hasSeenOnboarding": true, "showToolbarOnStartup": true}' >"$XDG_CONFIG_HOME/Markora/preferences.json"

# On the canvas shown at start-up: a pen stroke, a highlighter stroke, a marker stroke, an arrow
# and a word; the pen stroke showing tells the frames have caught up.
draw_scene() { # png-name log
  wait_shown || { fail "no canvas after start-up"; diagnose "$markora_pid" "$2"; }
  wait_canvas_focus
  sleep 0.5
  drag 250 200 550 260
  xdotool key ctrl+2; sleep 0.3
  drag 250 320 550 320
  xdotool key ctrl+3; sleep 0.3
  drag 250 420 550 380
  xdotool key ctrl+6; sleep 0.3
  drag 650 200 900 350
  xdotool key ctrl+5; sleep 0.3
  xdotool mousemove 650 450 click 1
  sleep 0.4
  xdotool type --delay 60 "OpenGL"
  xdotool key Return
  sleep 0.6
  shot_until "$out/$1.png" 5 colour_at 400 230 "$first_pen" 40
}

background=$(import -window root png:- | convert png:- -format "%[fx:int(255*p{300,600}.r)],%[fx:int(255*p{300,600}.g)],%[fx:int(255*p{300,600}.b)]" info:)
MARKORA_RENDERER=gpu "$markora" >"$out/markora-gpu.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
draw_scene 01-gpu "$out/markora-gpu.log"
grep -q "🎨 OpenGL Renderer initialized with device: " "$out/markora-gpu.log" \
  && pass "MARKORA_RENDERER=gpu builds the OpenGL renderer when the canvas is shown" \
  || fail "no OpenGL renderer line: $(grep -m1 OpenGL "$out/markora-gpu.log")"
near "$(pixel "$out/01-gpu.png" 400 230)" "$first_pen" 40 \
  && pass "the GPU-drawn pen stroke has the pen's colour" \
  || fail "GPU pen stroke pixel is $(pixel "$out/01-gpu.png" 400 230), expected $first_pen"
hl=$(pixel "$out/01-gpu.png" 350 320)
if ! near "$hl" "$background" 20 && ! near "$hl" "$first_pen" 20; then
  pass "the GPU-drawn highlighter is translucent ($hl)"
else
  fail "GPU highlighter pixel is $hl (background $background)"
fi
near "$(pixel "$out/01-gpu.png" 775 275)" "$first_pen" 60 \
  && pass "the arrow, handed to the element painter, is drawn" \
  || fail "arrow pixel is $(pixel "$out/01-gpu.png" 775 275)"
near "$(pixel "$out/01-gpu.png" 300 600)" "$background" 10 \
  && pass "nothing is drawn where nothing was drawn" || fail "stray pixels at 300,600"
kill "$markora_pid"; wait "$markora_pid" 2>/dev/null

# The same program with no shaders beside it.
bare=$(mktemp -d)
cp "$markora" "$bare/markora"
rm -rf "$XDG_DATA_HOME/Markora"
MARKORA_RENDERER=gpu "$bare/markora" >"$out/markora-no-shaders.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
draw_scene 02-no-shaders "$out/markora-no-shaders.log"
grep -q "OpenGL renderer unavailable (no shader folder" "$out/markora-no-shaders.log" \
  && pass "without shaders Markora says why and falls back" \
  || fail "no fallback line: $(grep -m1 OpenGL "$out/markora-no-shaders.log")"
near "$(pixel "$out/02-no-shaders.png" 400 230)" "$first_pen" 40 \
  && pass "the vector renderer draws the pen stroke after the fallback" \
  || fail "fallback pen stroke pixel is $(pixel "$out/02-no-shaders.png" 400 230)"
kill "$markora_pid"; wait "$markora_pid" 2>/dev/null
rm -rf "$bare"

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora-gpu.log"; cat "$out/markora-gpu.log"; exit 1; }
