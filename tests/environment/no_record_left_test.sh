#!/bin/sh
# After the run: no test left a record of the program's (its journal's default place is under it)
# in the scratch home every test shares; a test that needs a journal names its own file. What is
# found is shown and removed, so that the next run is judged on its own.
set -u
home=$1
found=$(find "$home" -path '*zel830*' -type f 2>/dev/null)
[ -z "$found" ] && exit 0
echo "$found" | while IFS= read -r file; do
  echo "a test left $file:"
  cat "$file"
  rm -f "$file"
done
exit 1
