#!/usr/bin/env bash
# Drives build/markora through what a careful tester throws at it: ten starts at the same
# moment, two thousand idle connections to its socket, a full disk, devices and FIFOs where its
# files belong, leftovers of a killed save, and hand-edited numbers and key texts.
set -uo pipefail
markora=$1 idle=$2 out=$3
mkdir -p "$out"
rm -rf "${out:?}"/*

for tool in Xvfb openbox xdotool import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

source "$(dirname "$0")/x11_helpers.sh"
start_xvfb "$out"
start_desktop "$out"
fresh_user
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
prefs=$XDG_CONFIG_HOME/Markora/preferences.json
socket=$XDG_RUNTIME_DIR/markora-${DISPLAY//:/_}.socket

# Starts Markora in the background with its log in $out/$1.log; sets `running`.
start_markora() { # name [launch arguments]
  local name=$1
  shift
  "$markora" "$@" >"$out/$name.log" 2>&1 &
  running=$!
  pids+=($running)
}
# Asks the running Markora to quit and waits until process $1 is gone.
quit_markora() { # pid
  timeout 20 "$markora" --quit >>"$out/quit.log" 2>&1
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill "$1" 2>/dev/null
  return 1
}
alive() { local n=0; for p in "$@"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done; echo $n; }
wait_for_line_count() { # file pattern count seconds
  for _ in $(seq $(($4 * 10))); do (($(grep -c -- "$2" "$1" 2>/dev/null) >= $3)) && return 0; sleep 0.1; done
  return 1
}
count_in() { cat "$@" 2>/dev/null | grep -c -- "$pattern"; }

# ---- Ten starts at the same moment: one runs, nine hand their request over.
for trial in 1 2 3; do
  starts=()
  for i in $(seq 10); do
    "$markora" --settings >"$out/race-$trial-$i.log" 2>&1 &
    starts+=($!)
  done
  pids+=("${starts[@]}")
  for _ in $(seq 300); do (($(alive "${starts[@]}") <= 1)) && break; sleep 0.1; done
  sleep 1
  winner=
  for p in "${starts[@]}"; do kill -0 "$p" 2>/dev/null && winner=$p; done
  pattern="handed it --settings"
  handed=$(count_in "$out"/race-$trial-*.log)
  if (($(alive "${starts[@]}") == 1)) && ((handed == 9)); then
    winner_log=
    for i in $(seq 10); do [[ ${starts[i - 1]} == "$winner" ]] && winner_log=$out/race-$trial-$i.log; done
    if wait_for_line_count "$winner_log" "A later start asked for --settings" 9 20; then
      pass "trial $trial: ten starts at once give one Markora and nine handed-over requests"
    else
      fail "trial $trial: the running Markora got $(grep -c "A later start asked" "$winner_log") requests, not 9"
    fi
  else
    fail "trial $trial: $(alive "${starts[@]}") Markoras run and $handed requests were handed over"
  fi
  [[ -n $winner ]] && { quit_markora "$winner" || fail "trial $trial: --quit did not end the running Markora"; }
  for p in "${starts[@]}"; do kill "$p" 2>/dev/null; done
done

# ---- Two thousand idle connections, then a real start still reaches the running Markora.
start_markora idle-target
target=$running
wait_for_line "$out/idle-target.log" "✅ Hotkey registered" 20 || fail "Markora did not start"
"$idle" "$socket" 2000 >"$out/idle.log" 2>&1 &
idle_pid=$!
pids+=($idle_pid)
if wait_for_line "$out/idle.log" "holding 2000" 60; then
  if timeout 30 "$markora" --toggle >"$out/idle-toggle.log" 2>&1 && grep -q "handed it --toggle" "$out/idle-toggle.log"; then
    wait_shown && pass "with 2000 idle connections held, --toggle still reaches Markora and shows the canvas" \
      || fail "--toggle was handed over but no canvas is shown"
  else
    fail "--toggle did not reach Markora behind 2000 idle connections: $(cat "$out/idle-toggle.log")"
  fi
  [[ -S $socket ]] && kill -0 "$target" 2>/dev/null && pass "the socket file and the program outlive the flood" \
    || fail "after the flood: socket $(ls -l "$socket" 2>&1), program alive: $(alive "$target")"
else
  fail "the idle client could not open 2000 connections: $(cat "$out/idle.log")"
fi
kill "$idle_pid" 2>/dev/null
quit_markora "$target" || fail "--quit did not end Markora after the flood"

# ---- A full disk: the preferences file stays as it was, and the failure is said once.
echo '{"hasSeenOnboarding": true, "toolbarTheme": "dark"}' >"$prefs"
cp "$prefs" "$out/prefs-before.json"
# A 64 KB file system that has filled up, where user namespaces allow one; else a size limit.
if unshare -rm true 2>/dev/null; then
  echo "full disk played by a 64 KB tmpfs, filled"
  unshare -rm bash -c '
    mount -t tmpfs -o size=64k markora-full "$1" || exit 97
    cp "$2" "$1/preferences.json"
    head -c 1M /dev/zero >"$1/filler" 2>/dev/null
    shift 2
    exec "$@"' full "$XDG_CONFIG_HOME/Markora" "$out/prefs-before.json" "$markora" >"$out/full-disk.log" 2>&1 &
else
  echo "full disk played by a file-size limit of 0 bytes"
  # The log goes through a pipe, which the limit does not bind.
  (ulimit -f 0; exec "$markora") > >(cat >"$out/full-disk.log") 2>&1 &
fi
full=$!
pids+=($full)
if wait_for_line "$out/full-disk.log" "✅ Hotkey registered" 20; then
  # Each hide counts a session in the preferences: a write that cannot succeed.
  for _ in 1 2 3; do
    timeout 20 "$markora" --toggle >/dev/null 2>&1; wait_shown
    timeout 20 "$markora" --toggle >/dev/null 2>&1; wait_hidden
  done
  sleep 0.5
  pattern="Could not save"
  saves=$(count_in "$out/full-disk.log")
  if ((saves == 1)) && kill -0 "$full" 2>/dev/null; then
    pass "on a full disk the failed preferences write is said once and Markora keeps running"
  else
    fail "on a full disk: $saves failure lines, alive: $(alive "$full")"
  fi
  # The tmpfs lives in the program's mount namespace only: look through its root.
  if [[ -d /proc/$full/root ]] && cmp -s "/proc/$full/root$prefs" "$out/prefs-before.json"; then
    pass "the preferences file on the full disk is byte for byte as it was"
  else
    fail "the preferences file on the full disk changed: $(cat "/proc/$full/root$prefs" 2>&1)"
  fi
  ls -a "/proc/$full/root$XDG_CONFIG_HOME/Markora" >"$out/full-disk-folder.txt" 2>&1
  grep -qE "preferences\.json\.[A-Za-z0-9]{6}$" "$out/full-disk-folder.txt" \
    && fail "a temporary file is left on the full disk" || pass "no temporary file is left on the full disk"
else
  fail "Markora did not start on a full disk: $(tail -5 "$out/full-disk.log")"
fi
quit_markora "$full" || fail "--quit did not end Markora on the full disk"
cmp -s "$prefs" "$out/prefs-before.json" || fail "the preferences file changed: $(cat "$prefs")"

# ---- What is not a regular file in the preferences' place: start-up neither hangs nor aborts.
for kind in zero fifo huge; do
  rm -f "$prefs" "$prefs".unreadable-*
  case $kind in
    zero) ln -s /dev/zero "$prefs" ;;
    fifo) mkfifo "$prefs" ;;
    huge) truncate -s 17M "$prefs" ;;
  esac
  start_markora "prefs-$kind"
  if wait_for_line "$out/prefs-$kind.log" "✅ Hotkey registered" 20 && grep -q "Could not read" "$out/prefs-$kind.log"; then
    aside=("$prefs".unreadable-*)
    case $kind in
      zero) [[ -L ${aside[0]} && $(readlink "${aside[0]}") == /dev/zero ]] ;;
      fifo) [[ -p ${aside[0]} ]] ;;
      huge) [[ $(stat -c %s "${aside[0]}") == $((17 << 20)) ]] ;;
    esac && pass "preferences.json as $kind: Markora starts and keeps it aside as it was" \
      || fail "preferences.json as $kind: kept aside as $(ls -l "$prefs".unreadable-* 2>&1)"
  else
    fail "preferences.json as $kind: Markora did not start: $(tail -3 "$out/prefs-$kind.log")"
  fi
  quit_markora "$running" || fail "--quit did not end Markora (preferences as $kind)"
done
rm -f "$prefs".unreadable-*

# ---- Leftovers of a killed save are removed at the next start; nothing else is.
data=$XDG_DATA_HOME/Markora
mkdir -p "$data"
echo '{"hasSeenOnboarding": true}' >"$prefs"
touch "$data/annotations.json.Ab12Cd" "$prefs.Xy34Zw" "$data/annotations.json.unreadable-20250101-000000"
start_markora sweep
wait_for_line "$out/sweep.log" "✅ Hotkey registered" 20 || fail "Markora did not start for the sweep"
if [[ ! -e $data/annotations.json.Ab12Cd && ! -e $prefs.Xy34Zw && -e $data/annotations.json.unreadable-20250101-000000 ]]; then
  pass "a killed save's temporary files are gone at the next start, a kept-aside file stays"
else
  fail "after start: $(ls -a "$data" "$(dirname "$prefs")")"
fi
quit_markora "$running" || fail "--quit did not end Markora after the sweep"

# ---- Hand-edited values: sizes out of range read as the defaults, a named key is refused.
printf '%s\n' '{"hasSeenOnboarding": true, "defaultThickness": 1e308, "gridSize": 1e308, "snapToGrid": true,' \
  ' "globalHotkey": "⌘⇧F13"}' >"$prefs"
start_markora wild
wild=$running
if wait_for_line "$out/wild.log" "✅ Hotkey registered" 20; then
  grep -q "names a key Markora cannot register" "$out/wild.log" && pass "the hotkey text ⌘⇧F13 is refused with a line" \
    || fail "no line about the refused hotkey text"
  xdotool key super+shift+3
  sleep 1.5
  canvas_shown && fail "⌘⇧F13 bound Super+Shift+3" || pass "⌘⇧F13 does not bind Super+Shift+3"
  xdotool key super+shift+p
  if wait_shown; then
    sleep 0.5
    drag 200 300 500 300
    shot_until "$out/wild-stroke.png" 5 colour_at 350 300 "$first_pen" 40 \
      && pass "with a thickness and grid of 1e308 stored, a drag still draws a visible stroke where it was drawn" \
      || fail "stroke pixel is $(pixel "$out/wild-stroke.png" 350 300) after a drag with 1e308 stored"
  else
    fail "the standard hotkey Super+Shift+P did not show the canvas"
  fi
else
  fail "Markora did not start with hand-edited values: $(tail -3 "$out/wild.log")"
fi
quit_markora "$wild" || fail "--quit did not end Markora with hand-edited values"

echo "logs in $out"
((failures == 0)) || exit 1
