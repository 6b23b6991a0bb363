#!/usr/bin/env bash
# The manual pages render without a warning (groff -ww; mandoc -Tlint too where it is installed).
set -u
src=$1
fail=0
for page in "$src"/man/*.1; do
  out=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$out" ]; then
    echo "FAIL: groff warns on $page:"
    echo "$out"
    fail=1
  fi
  if command -v mandoc >/dev/null 2>&1; then
    out=$(mandoc -Tlint -W warning "$page" 2>&1)
    if [ -n "$out" ]; then
      echo "FAIL: mandoc warns on $page:"
      echo "$out"
      fail=1
    fi
  fi
done
[ "$(ls "$src"/man/*.1 | wc -l)" -ge 2 ] || { echo "FAIL: manual pages missing"; fail=1; }
exit $fail
