#!/bin/sh
# zel830-tool(1) renders without a warning and names every command and variable the tool knows.
# Usage: man_page_test.sh TOOL PAGE. Exit 77 (skipped) without groff.
tool=$1
page=$2
command -v groff >/dev/null 2>&1 || { echo "groff not installed"; exit 77; }
status=0
out=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$out" ]; then
  echo "FAIL: groff warns on $page:"
  echo "$out"
  status=1
fi
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
for command in $("$tool" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p'); do
  if ! printf '%s\n' "$text" | grep -q "^       $command\b"; then
    echo "FAIL: the command $command is not described in $page"
    status=1
  fi
done
# The questions --accept takes, as program names them when it refuses a name: each one in program's
# help and in the page's QUESTIONS, alike.
names=$("$tool" program x.830 --accept no-such-question 2>&1 | sed -n 's/.*(the questions: \(.*\))$/\1/p' | tr -d ',')
[ -n "$names" ] || { echo "FAIL: program names no questions when refusing one"; status=1; }
help=$("$tool" program --help)
questions=$(printf '%s\n' "$text" | sed -n '/^   QUESTIONS$/,/^   [A-Z]/p')
for q in $names; do
  printf '%s\n' "$help" | grep -q "^  $q  " || { echo "FAIL: program --help does not list the question $q"; status=1; }
  printf '%s\n' "$questions" | grep -q "^       $q$" || { echo "FAIL: QUESTIONS in $page does not list $q"; status=1; }
done
# The exit statuses at the adaptor are undo's too.
printf '%s\n' "$text" | sed -n '/^   EXIT STATUS AT THE ADAPTOR$/,/^[A-Z]/p' | grep -q '\bundo\b' ||
  { echo "FAIL: EXIT STATUS AT THE ADAPTOR in $page leaves out undo"; status=1; }

for variable in ZEL830_JOURNAL XDG_STATE_HOME; do
  printf '%s\n' "$text" | grep -q "$variable" || { echo "FAIL: $variable is not in $page"; status=1; }
done
exit $status
