#!/usr/bin/env bash
# Runs every fuzz target of a ZEL_FUZZ build for a set time each, starting from its committed seed
# corpus (new inputs go to a working corpus in the build directory, findings next to it), and
# prints each target's executions. Usage: tools/run_fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-30}
src=$(cd "$(dirname "$0")/.." && pwd)
failed=0
summary=""
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-$name.log"
  echo "== $name: ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$src/tests/fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  tail -n 3 "$log" | sed 's/^/   /'
  if [ $status -ne 0 ]; then
    failed=1
    summary+=$(printf '%-14s FAILED (exit %d) after %s runs; input in %s\n' "$name" "$status" "${runs:-?}" "$findings")$'\n'
    grep -m 5 -E 'ERROR|invariant broken|runtime error' "$log" | sed 's/^/   /'
  else
    summary+=$(printf '%-14s %12s executions, no findings\n' "$name" "${runs:-?}")$'\n'
  fi
done
echo "== fuzz summary (${seconds}s per target)"
printf '%s' "$summary"
exit $failed
