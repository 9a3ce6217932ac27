#!/usr/bin/env bash
# The resident size of build/markora over cut & move: a 900x600 panel resized from its corner a
# point per step for 400 steps, then cuts of random sizes, each closed again (MARKORA_CUTS of
# them, 30 unless set). Neither may keep more than 20 MB. Runs with openbox and xcompmgr.
set -uo pipefail
markora=$1 out=$2
cuts=${MARKORA_CUTS:-30}
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb openbox xcompmgr xdotool import xdpyinfo
desktop_session "$out"

# Cut & move has no shortcut by default: give it Ctrl+0.
bindings=$(printf '{"pen":"⌃1","cutMove":"⌃0"}' | base64 -w0)
echo "{\"hasSeenOnboarding\": true, \"showToolbarOnStartup\": true,
  \"toolBindings_v1\": {\"\$data\": \"$bindings\"}}" >"$XDG_CONFIG_HOME/Markora/preferences.json"

"$markora" >"$out/markora.log" 2>&1 &
markora_pid=$!
pids+=($markora_pid)
wait_shown || { fail "no canvas at the start"; diagnose "$markora_pid" "$out/markora.log"; exit 1; }
wait_canvas_focus

rss_mb() { awk '/^VmRSS/ {printf "%d", $2 / 1024}' /proc/"$markora_pid"/status; }
panel_id() { xdotool search --onlyvisible --name "Markora Cut & Move" 2>/dev/null | head -1; }
# A loaded machine takes seconds to capture a band and map the panel.
wait_panel() { for _ in $(seq $((200 * patience))); do [[ -n $(panel_id) ]] && return 0; sleep 0.05; done; return 1; }
# The panel's window leaves 12 points on the left and right and 9 at the top for its shadow.
close_panel() {
  local X Y WIDTH HEIGHT SCREEN WINDOW id try
  # A slow program may still lay the panel out at its old size when the first click comes, and
  # then the click misses the button: let it catch up, read the place again and click again.
  for try in 1 2 3; do
    ((try == 1)) || wait_idle "$markora_pid" 20
    id=$(panel_id)
    [[ -n $id ]] || return 0
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.05 \
      mousemove $((X + WIDTH - 12 - 14)) $((Y + 9 + 14)) sleep 0.2 click 1
    for _ in $(seq $((60 * patience))); do [[ -z $(panel_id) ]] && return 0; sleep 0.05; done
  done
  return 1
}
cut() { # x1 y1 x2 y2: a cut & move band, lifted into a panel
  xdotool key ctrl+0
  # The tool changes on a later turn of the program's loop.
  sleep 0.8
  drag "$@"
  wait_panel
}

# One cut and close first, so that what any first cut sets up is in the starting figure.
cut 200 100 500 300 || { import -window root "$out/00-no-panel.png"; fail "the first cut & move panel did not open"; }
close_panel || fail "the first cut & move panel did not close"
sleep 0.5
before=$(rss_mb)

# The band's end, where the pointer rests, lies within the panel's bottom-right handle.
cut 200 100 1100 700 || fail "no 900x600 panel opened"
eval "$(xdotool getwindowgeometry --shell "$(panel_id)")"
width_before=$WIDTH
steps=()
for i in $(seq 400); do steps+=(mousemove $((1100 - i)) 700 sleep 0.01); done
xdotool mousedown 1 "${steps[@]}" mouseup 1
wait_idle "$markora_pid" 60
# A loaded machine may still be working through the steps: wait while the width still moves.
last_width= still_since=$SECONDS
while :; do
  eval "$(xdotool getwindowgeometry --shell "$(panel_id)")"
  ((width_before - WIDTH == 400)) && break
  [[ $WIDTH != "$last_width" ]] && last_width=$WIDTH still_since=$SECONDS
  ((SECONDS - still_since > 10 * patience)) && break
  sleep 0.1
done
((width_before - WIDTH == 400)) && pass "the corner drag resized the panel by 400 points" \
  || fail "the panel went from $width_before to $WIDTH wide, not 400 narrower"
import -window root "$out/01-resized.png"
close_panel || { import -window root "$out/02-not-closed.png"; fail "the resized panel did not close"; }
sleep 0.5
after_resize=$(rss_mb)

RANDOM=27
for _ in $(seq "$cuts"); do
  w=$((100 + RANDOM % 800)) h=$((100 + RANDOM % 500))
  # Right of the toolbar, and the panel 14 points further still on the screen.
  x=$((150 + RANDOM % (1100 - w))) y=$((30 + RANDOM % (740 - h)))
  cut "$x" "$y" $((x + w)) $((y + h)) && close_panel || fail "cut $w x $h at $x,$y did not open and close"
done
sleep 0.5
after_cuts=$(rss_mb)

echo "resident size: $before MB before, $after_resize MB after 400 resize steps, $after_cuts MB after $cuts random cuts"
# AddressSanitizer keeps freed memory in quarantine, resident until it is reused: under it the
# figures are printed, not held against the program.
if ldd "$markora" 2>/dev/null | grep -q libasan; then
  echo "note: resident sizes under the sanitizers are not checked"
else
  ((after_resize - before <= 20)) && pass "400 resize steps keep $((after_resize - before)) MB" \
    || fail "400 resize steps keep $((after_resize - before)) MB"
  ((after_cuts - before <= 20)) && pass "$cuts random cuts keep $((after_cuts - before)) MB" \
    || fail "$cuts random cuts keep $((after_cuts - before)) MB"
fi

echo "screenshots in $out"
((failures == 0)) || { echo "--- markora.log"; cat "$out/markora.log"; exit 1; }
