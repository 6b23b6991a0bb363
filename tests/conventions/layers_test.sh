#!/bin/bash
# The engine shows nothing itself: no file of link/ includes the dialogs, the kit, the screens
# or the shell; the screens of a run live above it.
set -u
src=${1:?source directory}
bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(ui|kit|screens|shell)/' "$src/link" || true)
if [ -n "$bad" ]; then
  echo "link/ reaches up to the screen:"
  echo "$bad"
  exit 1
fi
[ -f "$src/screens/block_map_window.cpp" ] || { echo "no block map window in screens/"; exit 1; }
echo "link/ shows nothing itself"
