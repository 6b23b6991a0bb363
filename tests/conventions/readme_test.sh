#!/usr/bin/env bash
# README.md is true as written: its set-up is the two make commands alone, every build path it
# names is one the build makes, and its simulator example runs as printed.
set -u
src=$1 build=$2
readme=$src/README.md
fail=0
say() { echo "FAIL: $*"; fail=1; }

# The set-up: no separate install step, the two commands named.
setup=$(sed -n '/^## Two commands/,/^## /p' "$readme")
printf '%s\n' "$setup" | grep -q '`make demo`' || say "the set-up does not name make demo"
printf '%s\n' "$setup" | grep -q '`make test`' || say "the set-up does not name make test"
printf '%s\n' "$setup" | grep -q '^apt-get\|^sudo apt-get' && say "the set-up still has an install step"
printf '%s\n' "$setup" | grep -q '^```' && say "the set-up has a command block besides the two commands"

# The lines of the README's code blocks that are shell commands.
commands=$(awk '/^```/{inside=!inside; next} inside' "$readme" | grep -E '^(build/|[A-Z0-9_]+=|make |zel830)')
[ -n "$commands" ] || say "no shell examples found"

# Every build/ path of the examples exists in the build as an executable.
for path in $(printf '%s\n' "$commands" | grep -oE '(^|[ =])build/[A-Za-z0-9_./-]+' | sed 's/^[ =]//' | sort -u); do
  [ -x "$build/${path#build/}" ] || say "README names $path, which the build does not make"
done

# The install list names the bash completion beside the binaries and manual pages.
install=$(sed -n '/^## Installing/,/^## /p' "$readme")
printf '%s\n' "$install" | grep -q '`share/bash-completion/completions/zel830-tool`' ||
  say "the install list does not name the bash completion"

# The questions --accept takes, every one named, as program names them when it refuses a name.
tool=$build/tools/zel830-tool
names=$("$tool" program x.830 --accept no-such-question 2>&1 | sed -n 's/.*(the questions: \(.*\))$/\1/p' | tr -d ',')
[ -n "$names" ] || say "program names no questions when refusing one"
for q in $names; do
  grep -q "\`$q\`" "$readme" || say "README does not name the question $q"
done

# The simulator example, run as printed (its link path moved into a scratch directory).
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
sim_line=$(printf '%s\n' "$commands" | grep -E '^build/tools/zel830-sim ' | head -1)
prog_line=$(printf '%s\n' "$commands" | grep -E '^ZEL830_COM1=.* build/zel830$' | head -1)
[ -n "$sim_line" ] || say "no simulator example"
[ -n "$prog_line" ] || say "no example that points COM1 at the simulator"
if [ -n "$sim_line" ] && [ -n "$prog_line" ]; then
  link=$(printf '%s\n' "$sim_line" | grep -oE -- '--link [^ ]+' | cut -d' ' -f2)
  sim_cmd=$(printf '%s\n' "$sim_line" | sed -e 's/[[:space:]]*#.*$//' -e 's/&[[:space:]]*$//' -e "s|$link|$work/com1|g")
  sim_cmd=${sim_cmd/#build\//$build/}
  (eval "exec $sim_cmd" >"$work/out" 2>"$work/err") &
  sim_pid=$!
  for _ in $(seq 100); do [ -e "$work/com1" ] && break; sleep 0.05; done
  [ -L "$work/com1" ] || say "the simulator example made no link"
  grep -q '^/dev/pts/' "$work/out" || say "the simulator example did not print its pseudo-terminal"
  prog_cmd=$(printf '%s\n' "$prog_line" | sed -e "s|$link|$work/com1|g" -e "s|build/zel830|$build/zel830|")
  out=$(cd "$work" && eval "$prog_cmd --version")
  case "$out" in "zel830 "*) ;; *) say "the program example does not run: $out" ;; esac
fi
exit $fail
