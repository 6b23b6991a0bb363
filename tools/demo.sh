#!/bin/sh
# The demo: a simulated adaptor with a pager in it on a pseudo-terminal, COM1 pointed at it, and
# the programmer in the foreground. The simulator is stopped when the programmer ends, however it
# ends (normal exit, Esc, a signal, a crash).
#
# The programmer runs in BUILD-DIR/demo, kept from one demo to the next: its ZEL830.CFG, the files
# saved, MAILPOST.830, the journal (ZEL830_JOURNAL) and the printouts (ZEL830_PRN) all go there,
# never into the checkout or the user's own journal. Where they are is printed at the end.
#
# The demo is left by Quit on the main menu or by Esc on the welcome screen; both end it with
# status 0 (the program's own 255 for Esc is taken as the normal end it is here).
#
# Usage: tools/demo.sh [BUILD-DIR] [zel830 arguments...]   (make demo passes the build directory)
# Extra simulator options may be given in ZEL830_SIM_OPTS, e.g. ZEL830_SIM_OPTS="--pace --small".
set -u

build=${1:-build}
[ $# -gt 0 ] && shift
sim="$build/tools/zel830-sim"
[ -x "$sim" ] || sim="$build/zel830-sim"
program="$build/zel830"
for f in "$sim" "$program"; do
  if [ ! -x "$f" ]; then
    echo "demo: $f not found; build first (make build)" >&2
    exit 1
  fi
done
# Absolute, since the programmer runs in the demo's directory.
program=$(cd "$(dirname "$program")" && pwd)/zel830
demo_dir=$(mkdir -p "$build/demo" && cd "$build/demo" && pwd) || exit 1
journal=$demo_dir/journal.jsonl
printer=$demo_dir/printout.txt

dir=$(mktemp -d "${TMPDIR:-/tmp}/zel830-demo.XXXXXX") || exit 1
sim_pid=
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
  fi
  rm -rf "$dir"
}
started=
where() {
  [ -n "$started" ] || return 0
  echo "The demo's files (ZEL830.CFG, saved .830 files, MAILPOST.830) are in $demo_dir"
  echo "  journal: $journal"
  echo "  printouts: $printer"
}
trap 'stop_sim; where' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# shellcheck disable=SC2086  # the options are meant to be split
"$sim" --link "$dir/com1" --save "$dir/pager.830" ${ZEL830_SIM_OPTS:-} >"$dir/sim.out" 2>"$dir/sim.err" &
sim_pid=$!

# The link appears once the pseudo-terminal is open.
tries=0
while [ ! -e "$dir/com1" ]; do
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    sim_pid=
    echo "demo: zel830-sim did not start:" >&2
    cat "$dir/sim.err" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "demo: zel830-sim gave no pseudo-terminal" >&2
    exit 1
  fi
  sleep 0.05
done

echo "Simulated adaptor on $(readlink "$dir/com1") (COM1); starting zel830 in $demo_dir"
ZEL830_COM1="$dir/com1"
ZEL830_JOURNAL=$journal
ZEL830_PRN=$printer
export ZEL830_COM1 ZEL830_JOURNAL ZEL830_PRN
started=yes
(cd "$demo_dir" && exec "$program" "$@")
status=$?
# Esc on the welcome screen ends the program with 255 by design: for the demo, a way to leave it,
# not a failure for make to report.
[ "$status" = 255 ] && status=0
exit "$status"
