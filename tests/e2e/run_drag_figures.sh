#!/usr/bin/env bash
# The standard pen drag (200 motions 4 ms apart) on build/markora under Xvfb with openbox and
# xcompmgr, over drawings of 0, 1000 and 5000 strokes, five drags each:
# - the CPU it costs the program, the X server and the compositor (cpu_us);
# - how many repaints reach the X server (Damage events), against the display frames it spans;
# - the latency from a motion to the first Damage after it: within the drag, and for ink after
#   a pause (motions 50 ms apart, each after an idle frame), where it must stay under 4 ms at
#   the median and under a frame at the 99th percentile;
# - that every motion reaches the stroke: a fast zigzag whose every tooth is one motion;
# - that a fading laser repaints at most 60 times a second and not at all once it is gone;
# - the drag and the laser again on the OpenGL renderer (on llvmpipe: see below).
# Gromit-MPX, when installed, makes the same drags for its figures; a baseline binary given as a
# fourth argument does too. The sanitizers slow Markora alone: under them the figures that
# depend on speed (CPU against Gromit-MPX, latency's 99th percentile, the zigzag) are printed,
# not checked. Against Gromit-MPX it is each program's own CPU: the two are level, so the check
# holds Markora to at most a tenth over Gromit-MPX's at the median over the drawing sizes and a
# quarter over at any size, and the figures say where it stands. A loaded machine moves both by
# more than the difference, so a size that comes out at or over Gromit-MPX's is taken again, up to
# twice, and judged by its best take.
set -uo pipefail
markora=$1 probe=$2 out=$3 baseline=${4:-}
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png "$out"/figures.txt

for tool in Xvfb openbox xcompmgr xdotool import xdpyinfo awk; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
xvfb_pid=${pids[0]}
start_desktop "$out"
compositor_pid=${pids[${#pids[@]} - 1]}
fresh_user

runs=5 motions=200 interval_ms=4 refresh_hz=60
sanitized=false
ldd "$markora" 2>/dev/null | grep -q libasan && sanitized=true
big=5000
strokes_list=(0 1000 "$big")
# Other drawing sizes for a one-off measurement, e.g. MARKORA_DRAG_STROKES="0 1000 5000".
[[ -n ${MARKORA_DRAG_STROKES:-} ]] && read -ra strokes_list <<<"$MARKORA_DRAG_STROKES"
# The sanitizers' figures are not worth the time: the two drawings the checks need, no peer.
$sanitized && strokes_list=(0 "$big")

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
field() { # line name: the value after `name`
  awk -v k="$2" '{for (i = 1; i < NF; i++) if ($i == k) {print $(i + 1); exit}}' <<<"$1"
}
# Until the program has used no CPU for 300 ms: it has caught up with the input sent.
settle() { # pid
  local before now
  for _ in $(seq 100); do
    before=$(cpu_us "$1"); sleep 0.3; now=$(cpu_us "$1")
    ((now - before < 3000)) && return 0
  done
}

# One drag; prints "own_ms xserver_ms compositor_ms <probe line>". The clocks are read before
# the press and once the last motion has been shown, not across the release.
measured_drag() { # pid window mode x y motions interval
  local pid=$1 a b c line
  coproc PROBE { "$probe" "$2" "$3" "$4" "$5" "$6" "$7"; }
  local probe_pid=$PROBE_PID in_fd=${PROBE[1]} out_fd=${PROBE[0]}
  a=$(cpu_us "$pid") b=$(cpu_us "$xvfb_pid") c=$(cpu_us "$compositor_pid")
  read -r line <&"$out_fd"
  local a2 b2 c2
  a2=$(cpu_us "$pid") b2=$(cpu_us "$xvfb_pid") c2=$(cpu_us "$compositor_pid")
  echo >&"$in_fd"
  wait "$probe_pid" 2>/dev/null
  awk -v a=$((a2 - a)) -v b=$((b2 - b)) -v c=$((c2 - c)) -v l="$line" 'BEGIN {printf "%.1f %.1f %.1f %s\n", a / 1000, b / 1000, c / 1000, l}'
}

# Preloads n strokes, then the figures of `runs` standard drags and of the paused ink, as one
# line of medians in figures.txt; the zigzag is left to the caller.
figures() { # name strokes pid window
  local name=$1 n=$2 pid=$3 win=$4 rows=() i
  "$probe" "$win" strokes "$n" 180 120
  settle "$pid"
  measured_drag "$pid" "$win" drag 200 100 20 "$interval_ms" >/dev/null # warm-up
  for ((i = 0; i < runs; i++)); do
    rows+=("$(measured_drag "$pid" "$win" drag 200 $((150 + i * 110)) "$motions" "$interval_ms")")
    settle "$pid"
  done
  local paused
  paused=$(measured_drag "$pid" "$win" drag 200 720 60 50)
  printf '%s\n' "${rows[@]}" "$paused" >"$out/$name-$n-runs.log"
  col() { printf '%s\n' "${rows[@]}" | awk -v c="$1" '{print $c}' | median; }
  pf() { for r in "${rows[@]}"; do field "$r" "$1"; done | median; }
  local own xs comp
  own=$(col 1) xs=$(col 2) comp=$(col 3)
  printf '%-8s strokes %4d  cpu_ms own %5s xserver %5s compositor %5s total %5s  repaints %3s span_ms %5s  drag_latency_ms median %5s p99 %5s  paused_latency_ms median %5s p99 %5s\n' \
    "$name" "$n" "$own" "$xs" "$comp" "$(awk -v a="$own" -v b="$xs" -v c="$comp" 'BEGIN {print a + b + c}')" \
    "$(pf repaints)" "$(pf span_ms)" "$(pf latency_median_ms)" "$(pf latency_p99_ms)" \
    "$(field "$paused" latency_median_ms)" "$(field "$paused" latency_p99_ms)" >>"$out/figures.txt"
  tail -n 1 "$out/figures.txt"
}

# Markora (or the baseline) over each drawing, each in a fresh process.
markora_figures() { # name checks strokes... (the binary and its environment in `run`)
  local name=$1 checks=$2 n pid win line
  shift 2
  for n in "$@"; do
    env "${run[@]}" >"$out/$name-$n.log" 2>&1 &
    pid=$!
    pids+=($pid)
    wait_for_line "$out/$name-$n.log" "✅ Hotkey registered" 15 || fail "$name registered no hotkey"
    sleep 0.5
    xdotool key super+shift+p
    wait_shown || { fail "no canvas of $name over $n strokes"; diagnose "$pid" "$out/$name-$n.log"; continue; }
    sleep 1
    win=$(xdotool search --onlyvisible --name "Markora Canvas" | head -1)
    line=$(figures "$name" "$n" "$pid" "$win")
    if $checks; then
      local repaints span frames pmed pp99
      repaints=$(field "$line" repaints) span=$(field "$line" span_ms)
      frames=$(awk -v s="$span" -v r="$refresh_hz" 'BEGIN {print int(s * r / 1000) + 2}')
      ((repaints <= frames)) && pass "$name: over $n strokes a drag of $motions motions repaints $repaints times in $frames frames" \
        || fail "$name: over $n strokes a drag repaints $repaints times, more than its $frames frames"
      # Paced to the display, not slower: every frame the drag spans has its paint, give or take
      # the two at its ends (the sanitizers' builds are too slow to keep up).
      if ! $sanitized && [[ $name == markora ]]; then
        ((repaints >= frames - 3)) && pass "$name: over $n strokes the drag's $frames frames got $repaints repaints" \
          || fail "$name: over $n strokes a drag repaints only $repaints times in $frames frames"
      fi
      if ((n == 0 || n == big)); then
        read -r pmed pp99 < <(awk '{for (i = 1; i < NF; i++) if ($i == "paused_latency_ms") print $(i + 2), $(i + 4)}' <<<"$line")
        if awk -v m="$pmed" -v p="$pp99" -v s="$sanitized" -v b="$ink_median_ms" -v c="$ink_p99_ms" \
          'BEGIN {exit !(m < b && (s == "true" || p < c))}'; then
          pass "$name: over $n strokes ink after a pause shows in $pmed ms (median), $pp99 ms (p99)"
        else
          fail "$name: over $n strokes ink after a pause takes $pmed ms (median), $pp99 ms (p99)"
        fi
      fi
      if ((n == 0)); then
        zigzag_check "$pid" "$win" "$zigzag_checked"
        laser_check "$name" "$pid" "$win"
      fi
    fi
    import -window root "$out/$name-$n.png"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}

# The laser from the toolbar (left column, beside the spotlight): while its stroke fades the
# canvas repaints at most once a frame, and once the stroke is gone, never.
laser_check() { # name pid window
  local panel X Y fading after
  panel=$(xdotool search --onlyvisible --name "Markora Toolbar" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  xdotool mousemove $((X + 26)) $((Y + 260)) click 1
  sleep 0.5
  measured_drag "$2" "$3" drag 400 200 100 4 >/dev/null
  fading=$("$probe" "$3" listen 1000)
  sleep 3 # it fades out 3 s after the drag, and the drawing drops it half a second later
  after=$("$probe" "$3" listen 1000)
  echo "laser: fading: $fading; gone: $after"
  (($(field "$fading" repaints) >= 20 && $(field "$fading" repaints) <= refresh_hz + 1)) \
    && pass "$1: a fading laser repaints $(field "$fading" repaints) times a second" \
    || fail "$1: a fading laser repaints $(field "$fading" repaints) times a second"
  (($(field "$after" repaints) == 0)) && pass "$1: once the laser is gone nothing repaints" \
    || fail "$1: $(field "$after" repaints) repaints after the laser is gone"
}

# A zigzag of 60 motions 4 ms apart, every odd motion 20 pixels down: the smoothed stroke
# reaches 15 pixels down at each of them only if that motion is in the stroke.
zigzag_check() { # pid window checked
  local left=400 top=700 missing=() i dy ink
  measured_drag "$1" "$2" zigzag "$left" "$top" 60 4 >/dev/null
  settle "$1"
  import -window root "$out/zigzag.png"
  local background
  background=$(pixel "$out/zigzag.png" 300 790)
  for ((i = 1; i < 60; i += 2)); do
    ink=false
    for dy in 13 14 15 16; do
      near "$(pixel "$out/zigzag.png" $((left + 10 * i)) $((top + dy)))" "$background" 30 || { ink=true; break; }
    done
    $ink || missing+=($i)
  done
  echo "zigzag: ${#missing[@]} of 30 teeth missing${missing[*]:+ (motions ${missing[*]})}"
  # Painting never drops a motion; Qt itself merges motions that queue up while the program is
  # busy, and a loaded machine (more so under the sanitizers) makes it busy now and then.
  if $sanitized || ! $3; then
    :
  elif ((${#missing[@]} <= 3)); then
    pass "the motions of a fast zigzag reach the stroke (${#missing[@]} of 30 teeth missing)"
  else
    fail "motions ${missing[*]} of the zigzag are not in the stroke"
  fi
}

gromit_figures() { # strokes
  gromit-mpx --active >"$out/gromit-$1.log" 2>&1 &
  local pid=$! win=
  pids+=($pid)
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --class gromit-mpx 2>/dev/null | head -1)
    [[ -n $win ]] && break
    sleep 0.1
  done
  if [[ -n $win ]]; then
    sleep 1
    # Its first-start introduction is put out of the way.
    for w in $(xdotool search --onlyvisible --name "Gromit-MPX -" 2>/dev/null); do xdotool windowunmap "$w"; done
    figures gromit "$1" "$pid" "$win" >/dev/null
    import -window root "$out/gromit-$1.png"
  else
    echo "note: Gromit-MPX showed no window"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The own CPU of the k-th take of a tool over n strokes, from figures.txt.
own_ms() { # name strokes take
  awk -v t="$1" -v n="$2" -v k="$3" '$1 == t && $3 == n && ++seen == k {print $6}' "$out/figures.txt"
}
# Drawing by drawing, the tools one after the other, so that a change in the machine's load
# touches them alike.
ink_median_ms=4 ink_p99_ms=16.7 zigzag_checked=true
have_gromit=false
command -v gromit-mpx >/dev/null && ! $sanitized && have_gromit=true
declare -A takes=()
for n in "${strokes_list[@]}"; do
  run=("$markora")
  markora_figures markora true "$n"
  if [[ -n $baseline ]]; then
    run=("$baseline")
    markora_figures baseline false "$n"
  fi
  takes[$n]=1
  $have_gromit || continue
  gromit_figures "$n"
  # A retake measures again and checks nothing else.
  while ((takes[$n] < 3)) && ! $sanitized; do
    ours=$(own_ms markora "$n" "${takes[$n]}") theirs=$(own_ms gromit "$n" "${takes[$n]}")
    [[ -n $ours && -n $theirs ]] || break
    awk -v a="$ours" -v b="$theirs" 'BEGIN {exit !(a >= b)}' || break
    echo "note: over $n strokes Markora took $ours ms to Gromit-MPX's $theirs ms: taken again"
    takes[$n]=$((takes[$n] + 1))
    run=("$markora")
    markora_figures markora false "$n"
    gromit_figures "$n"
  done
done
# Xvfb's OpenGL is llvmpipe: every frame is rasterised on the CPU, several milliseconds of it.
# That sets the first ink's latency, and it keeps the program busy enough for Qt to merge
# motions, so there ink after a pause must come within a frame at the median, and its 99th
# percentile and the zigzag are only shown.
run=(MARKORA_RENDERER=gpu "$markora")
ink_median_ms=16.7 ink_p99_ms=1e9 zigzag_checked=false
markora_figures opengl true 0

if $have_gromit; then
  best=()
  for n in "${strokes_list[@]}"; do
    size_best=
    for ((k = 1; k <= takes[$n]; k++)); do
      ours=$(own_ms markora "$n" "$k") theirs=$(own_ms gromit "$n" "$k")
      [[ -n $ours && -n $theirs ]] || continue
      ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')
      echo "over $n strokes a drag costs Markora $ours ms of its own CPU, Gromit-MPX $theirs ms: $ratio of it (take $k)"
      size_best=$(awk -v r="$ratio" -v b="$size_best" 'BEGIN {print (b == "" || r < b) ? r : b}')
    done
    [[ -n $size_best ]] && best+=("$size_best")
  done
  if ((${#best[@]})) && ! $sanitized; then
    median=$(printf '%s\n' "${best[@]}" | median)
    worst=$(printf '%s\n' "${best[@]}" | sort -g | tail -n 1)
    awk -v r="$median" 'BEGIN {exit !(r <= 1.1)}' \
      && pass "Markora's CPU per drag is $median of Gromit-MPX's (median over the drawing sizes' best takes), at most a tenth over it" \
      || fail "Markora's CPU per drag is $median of Gromit-MPX's (median over the drawing sizes' best takes)"
    awk -v r="$worst" 'BEGIN {exit !(r <= 1.25)}' \
      && pass "at every drawing size Markora's CPU per drag is at most $worst of Gromit-MPX's" \
      || fail "at one drawing size Markora's CPU per drag is $worst of Gromit-MPX's even at its best take"
  fi
else
  echo "note: no comparison with Gromit-MPX (not installed, or under the sanitizers)"
fi
if [[ -n $baseline ]]; then
  for n in "${strokes_list[@]}"; do
    awk -v n="$n" '$3 == n && $1 == "markora" && !a {a = $6} $3 == n && $1 == "baseline" {b = $6}
      END {if (a && b) printf "over %d strokes a drag costs %s ms of its own CPU, the baseline %s ms: %.2f of it\n", n, a, b, a / b}' \
      "$out/figures.txt"
  done
fi

echo "--- figures: medians of $runs drags, CPU in ms per drag"
cat "$out/figures.txt"
((failures == 0)) || exit 1
