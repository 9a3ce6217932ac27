#!/usr/bin/env bash
# How soon a large saved drawing shows: on Xvfb at 1920x1080 with openbox and xcompmgr, with
# auto-save on and none, 10,000 and 50,000 strokes in annotations.json, Super+Shift+P is pressed once
# the program has settled after its start, and the probe times the canvas's map, the repaint that
# shows the drawing's last stroke (green, alone at a spot of its own: the drawing is all there
# once it shows) and the last repaint of anything. Then one more stroke and SIGTERM: how long the
# quit's save takes, and that the file holds every stroke afterwards (a half-written file would not).
set -uo pipefail
markora=$1 probe=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png "$out"/figures.txt

source "$(dirname "$0")/x11_helpers.sh"
require_tools Xvfb openbox xcompmgr xdotool import xdpyinfo awk
start_xvfb "$out" 1920x1080x24
start_desktop "$out"
fresh_user
sanitized=false
ldd "$markora" 2>/dev/null | grep -q libasan && sanitized=true

settle() { # pid: until it has used no CPU for 300 ms
  local before now
  for _ in $(seq 200); do
    before=$(cpu_us "$1"); sleep 0.3; now=$(cpu_us "$1")
    ((now - before < 3000)) && return 0
  done
}
field() { awk -v k="$2" '{for (i = 1; i < NF; i++) if ($i == k) {print $(i + 1); exit}}' <<<"$1"; }
records() { grep -o '"tool"' "$1" | wc -l; }

saved=$XDG_DATA_HOME/Markora/annotations.json
mkdir -p "$(dirname "$saved")"
echo '{"hasSeenOnboarding": true, "autoSaveAnnotations": true}' >"$XDG_CONFIG_HOME/Markora/preferences.json"

empty_mapped=1e9 # without the empty drawing in the run, only the paint is checked
# The last stroke's spot and colour, away from the others, the toolbar and the mode badge.
spot_x=1700 spot_y=1050 spot_rgb=00FF00
for n in ${MARKORA_SHOW_STROKES:-0 10000 50000}; do
  # Pen strokes of ten points over the whole screen, the last one green at the spot.
  awk -v n="$n" -v sx="$spot_x" -v sy="$spot_y" -v rgb="$spot_rgb" 'BEGIN {
    printf "["
    for (s = 0; s < n; s++) {
      last = s == n - 1
      x = last ? sx - 40 : (s * 37) % 1800; y = last ? sy : (s * 23) % 1000
      printf "%s{\"tool\":\"pen\",\"points\":[", s ? "," : ""
      for (i = 0; i < 10; i++) printf "%s[%d,%d]", i ? "," : "", x + (last ? 9 : 12) * i, y + (last ? 0 : (i % 2) * 6)
      printf "],\"colorHex\":\"#%s\",\"thickness\":%d,\"opacity\":1,\"isFilled\":false}", last ? rgb : "FF3B30", last ? 10 : 3
    }
    printf "]"
  }' >"$saved"
  "$markora" >"$out/markora-$n.log" 2>&1 &
  pid=$!
  pids+=($pid)
  wait_for_line "$out/markora-$n.log" "✅ Hotkey registered" 30 || { fail "no hotkey over $n strokes"; continue; }
  settle "$pid"
  if ((n == 0)); then
    line=$("$probe" 0 show "Markora Canvas" 500)
  else
    line=$("$probe" 0 show "Markora Canvas" 500 "$spot_x" "$spot_y" "$spot_rgb")
  fi
  echo "$n strokes: $line" | tee -a "$out/figures.txt"
  import -window root "$out/shown-$n.png"
  mapped=$(field "$line" mapped_ms) drawn=$(field "$line" drawn_ms)
  # The first show costs the same with or without a drawing (the empty one is the yardstick,
  # taken in the same run: a loaded machine moves both), and the whole drawing is on screen soon
  # after the hotkey. A drawing never shown reads nan, and no figure at all fails too.
  figures="the canvas mapped $mapped ms after the hotkey (empty: $empty_mapped ms), the drawing was on screen at $drawn ms"
  if ((n == 0)); then
    empty_mapped=$mapped
  elif $sanitized; then
    :
  elif awk -v m="$mapped" -v e="$empty_mapped" -v d="$drawn" \
    'BEGIN {exit !(m ~ /^[0-9.]+$/ && d ~ /^[0-9.]+$/ && m < e + 50 && d <= 250)}'; then
    pass "over $n saved strokes $figures"
  else
    fail "over $n saved strokes $figures"
  fi

  # One stroke more, then SIGTERM at once: the quit finishes the save.
  drag 300 300 600 400
  start_ns=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  quit_ms=$((($(date +%s%N) - start_ns) / 1000000))
  got=$(records "$saved")
  echo "$n strokes: quit_ms $quit_ms records_after $got" | tee -a "$out/figures.txt"
  ((n == 0)) && continue
  ((got == n + 1)) && pass "SIGTERM over $((n + 1)) strokes ended in $quit_ms ms and the file holds all $got" \
    || fail "after SIGTERM the file holds $got records of $((n + 1))"
done

echo "--- figures"
cat "$out/figures.txt"
((failures == 0)) || exit 1
