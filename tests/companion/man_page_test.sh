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
for variable in ZEL830_JOURNAL XDG_STATE_HOME; do
  printf '%s\n' "$text" | grep -q "$variable" || { echo "FAIL: $variable is not in $page"; status=1; }
done
exit $status
