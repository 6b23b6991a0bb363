#!/usr/bin/env bash
# make demo from a fresh clone: it builds only what the demo runs, and the demo, run in a terminal,
# reaches the welcome screen, keeps what it saves, prints and journals in its own directory under
# the build directory, says where that is, and leaves the clone and the user's home as they were.
# The demo runs on the binaries this build made (linked into a build directory of the test's own).
set -u
src=$1 build=$2
fail=0
say() { echo "FAIL: $*"; fail=1; }
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed"; exit 77; }
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
work=$(mktemp -d)
session=zel830-demo-$$
# A tmux server of the test's own (its socket in the scratch directory, no configuration read), so
# the user's server and its options are never touched and any number of these run at once.
tmux() { command tmux -f /dev/null -S "$work/tmux.sock" "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

clone=$work/clone own=$work/build
git clone -q "$src" "$clone" || { echo "git clone failed"; exit 1; }

# What make demo would build: only the program, its help file and the simulator.
builds=$(make -s -C "$clone" -n demo BUILD="$own" JOBS=2 | grep -F 'cmake --build')
[ -n "$builds" ] || say "make demo builds nothing"
while IFS= read -r line; do
  case "$line" in *--target*) ;; *) say "make demo builds every target: $line" ;; esac
  for t in zel830 zel830_help zel830-sim; do
    printf '%s\n' "$line" | tr ' ' '\n' | grep -qx -- "$t" || say "make demo does not build $t: $line"
  done
done <<<"$builds"

mkdir -p "$own/tools" "$work/home" "$work/state"
ln -s "$build/zel830" "$own/zel830"
ln -s "$build/ZEL830.HLP" "$own/ZEL830.HLP"
ln -s "$build/tools/zel830-sim" "$own/tools/zel830-sim"
journal_before=$(ls -la "$work/home" "$work/state")

tmux new-session -d -s "$session" -x 80 -y 25 -c "$clone" \
  "env -u ZEL830_JOURNAL -u ZEL830_PRN -u ZEL830_COM1 HOME=$work/home XDG_STATE_HOME=$work/state \
   TERM=tmux-256color LANG=C.UTF-8 tools/demo.sh $own -n; echo DEMO-END \$?; sleep 60"
wait_for() {
  for _ in $(seq "${2:-200}"); do
    tmux capture-pane -p -J -t "$session" 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
wait_gone() {
  for _ in $(seq 200); do
    tmux capture-pane -p -J -t "$session" 2>/dev/null | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  return 1
}
screen() { tmux capture-pane -p -J -t "$session"; }

wait_for "F10: Continue" || { say "no welcome screen"; screen; exit 1; }
tmux send-keys -t "$session" F10
wait_for "Read ZEL details" || say "no main menu"
# A printout, a programming run (a journal record) and a saved file.
tmux send-keys -t "$session" t
wait_for "Enter comments for printout or press F5" || say "no comments form"
tmux send-keys -t "$session" F5
wait_gone "Enter comments for printout" || say "the printout did not end"
tmux send-keys -t "$session" F6
wait_for "Program options & RIC func" || say "no Program menu"
tmux send-keys -t "$session" Down Enter
wait_for "Is this an Intrinsically Safe ZEL" 600 || say "no intrinsically-safe question"
tmux send-keys -t "$session" n
wait_for "Programming complete" 1200 || say "the demo's pager was not programmed"
tmux send-keys -t "$session" Enter
wait_gone "Programming complete" || say "the message stays"
tmux send-keys -t "$session" Escape
wait_gone "Program options & RIC func" || say "the Program menu stays"
tmux send-keys -t "$session" F4
wait_for "Enter name of file" || say "no Save window"
tmux send-keys -t "$session" -l mine
tmux send-keys -t "$session" Enter
wait_gone "Enter name of file" || say "the Save window stays"
tmux send-keys -t "$session" q
wait_for "Lose Changes" 20 && tmux send-keys -t "$session" y
wait_for "DEMO-END 0" || { say "the demo did not end with status 0"; screen; }

demo=$(cd "$own" && pwd)/demo
wait_for "MAILPOST.830) are in $demo" || say "the demo did not say where its files are"
wait_for "journal: $demo/journal.jsonl" || say "the demo did not say where its journal is"
wait_for "printouts: $demo/printout.txt" || say "the demo did not say where its printouts are"
[ "$(stat -c %s "$demo/MINE.830" 2>/dev/null)" = 8684 ] || say "the saved file is not in $demo"
grep -q '"verified"' "$demo/journal.jsonl" 2>/dev/null || say "the journal record is not in $demo"
grep -q 'Quorvanta' "$demo/printout.txt" 2>/dev/null || say "the printout is not in $demo"
left=$(git -C "$clone" status --porcelain --ignored)
[ -z "$left" ] || say "the demo left files in the checkout: $left"
[ "$(ls -la "$work/home" "$work/state")" = "$journal_before" ] || say "the demo wrote into the home: $(find "$work/home" "$work/state")"
[ "$fail" = 0 ] || screen

# Esc on the welcome screen leaves the demo too: the program's 255 is the demo's normal end.
tmux kill-session -t "$session" 2>/dev/null
tmux new-session -d -s "$session" -x 80 -y 25 -c "$clone" \
  "env -u ZEL830_JOURNAL -u ZEL830_PRN -u ZEL830_COM1 HOME=$work/home XDG_STATE_HOME=$work/state \
   TERM=tmux-256color LANG=C.UTF-8 tools/demo.sh $own -n; echo DEMO-END \$?; sleep 60"
wait_for "F10: Continue" || { say "no welcome screen the second time"; screen; }
tmux send-keys -t "$session" Escape
wait_for "DEMO-END 0" || { say "Esc on the welcome screen does not end the demo with status 0"; screen; }
exit $fail
