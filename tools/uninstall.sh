#!/bin/sh
# Removes what `make install` (or `cmake --install`) put in place: every file named in the install
# manifest, then the program's own share directory when it is left empty. The manifest names the
# files under the prefix; give the same DESTDIR as the install.
#
# Usage: [DESTDIR=dir] tools/uninstall.sh BUILD-DIR/install_manifest.txt
set -u
manifest=${1:-build/install_manifest.txt}
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found: nothing was installed from this build" >&2
  exit 1
fi
status=0
root=${DESTDIR:-}
while IFS= read -r name || [ -n "$name" ]; do
  [ -n "$name" ] || continue
  file=$root$name
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file" || status=1
    echo "removed $file"
  fi
  case "$name" in
    */bin/zel830) prefix=${name%/bin/zel830} ;;
  esac
done <"$manifest"
# The program's own directory, made by the install even when the build had no help file.
[ -n "${prefix:-}" ] && rmdir -- "$root$prefix/share/zel830" 2>/dev/null
exit "$status"
