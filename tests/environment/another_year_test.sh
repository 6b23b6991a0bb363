#!/bin/sh
# The unit and screen tests of the build once more with the clock four years on, for every process
# of the run (faketime preloads its library, and the programs the tests start inherit it): a test
# that reads the calendar instead of fixing its program year fails here. Monotonic clocks are left
# real for the timeouts; file times are shifted both ways, so "written just now" stays true.
# Arguments: ctest, and a directory whose CTestTestfile.cmake reads the build's tests.
set -u
ctest=$1
tests=$2
if ! command -v faketime >/dev/null 2>&1; then
  echo "faketime is not installed (tools/install-deps.sh installs it)"
  exit 1
fi
now=$(date +%s)
later=$(date -d '+4 years' +%s)
year=$(date -d "@$later" +%Y)
shift_by=$((later - now))
export FAKETIME_DONT_FAKE_MONOTONIC=1 FAKE_UTIME=1
seen=$(faketime -f "+$shift_by" sh -c 'date +%Y')
if [ "$seen" != "$year" ]; then
  echo "faketime gives the year $seen, not $year"
  exit 1
fi
echo "the clock in $year"
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8
# Without the fixtures' tests: the run that started this one holds them after it.
exec faketime -f "+$shift_by" "$ctest" --test-dir "$tests" -L '^(unit|screen)$' -FA '.*' -j "$jobs" \
  --output-on-failure
