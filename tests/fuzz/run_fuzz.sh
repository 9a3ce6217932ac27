#!/usr/bin/env bash
# Runs every fuzz target of a `fuzz` build for the given seconds, all at once, each on a copy
# of its seed corpus (libFuzzer adds what it finds to the folder it is given). An input that
# breaks a property is kept under the build folder's fuzz-findings/.
set -uo pipefail
build=${1:?usage: run_fuzz.sh build-folder [seconds]} seconds=${2:-30}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
findings=$build/fuzz-findings
mkdir -p "$findings"
trap 'rm -rf "$work"' EXIT

names=() runs=()
for corpus in "$here"/corpus/*/; do
  name=$(basename "$corpus")
  binary=$build/tests/fuzz/$name
  [[ -x $binary ]] || { echo "FAIL: $name is not built"; exit 1; }
  cp -r "$corpus" "$work/$name"
  ASAN_OPTIONS=detect_leaks=0 "$binary" "$work/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix="$findings/$name-" >"$work/$name.log" 2>&1 &
  names+=("$name") runs+=($!)
done
failed=0
for i in "${!runs[@]}"; do
  if wait "${runs[i]}"; then
    echo "ok: ${names[i]}: $(grep -Eo '^Done [0-9]+ runs' "$work/${names[i]}.log")"
  else
    echo "FAIL: ${names[i]}"; tail -n 30 "$work/${names[i]}.log"; failed=1
  fi
done
exit $failed
