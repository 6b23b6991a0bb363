#!/bin/sh
# Removes what `make install` (or `cmake --install`) put in place: every file named in the install
# manifest, then the program's own share directory when it is left empty.
#
# Usage: tools/uninstall.sh BUILD-DIR/install_manifest.txt
set -u
manifest=${1:-build/install_manifest.txt}
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found: nothing was installed from this build" >&2
  exit 1
fi
status=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file" || status=1
    echo "removed $file"
  fi
  case "$file" in
    */share/zel830/*) rmdir -- "${file%/*}" 2>/dev/null ;;
  esac
done <"$manifest"
exit "$status"
