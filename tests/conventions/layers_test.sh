#!/bin/bash
# The engine shows nothing itself: no file of link/ includes the dialogs, the kit, the screens or
# the shell, and the data side of files/ includes none of them nor the link; the screens of a run
# and of the file steps live above them.
set -u
src=${1:?source directory}
fail=0
# folder: the folders it must not include
rows=(
  "link: ui kit screens shell"
  "files: ui kit screens shell intl editors link"
)
for row in "${rows[@]}"; do
  folder=${row%%:*}
  forbidden=$(echo ${row#*:} | tr ' ' '|')
  bad=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)/" "$src/$folder" || true)
  if [ -n "$bad" ]; then
    echo "$folder/ reaches up to the screen:"
    echo "$bad"
    fail=1
  fi
done
for screen in block_map_window file_name_window hex_display printout mail_hand_off disk_error_prompt; do
  [ -f "$src/screens/$screen.cpp" ] || { echo "no $screen in screens/"; fail=1; }
done
[ $fail = 0 ] && echo "link/ and files/ show nothing themselves"
exit $fail
