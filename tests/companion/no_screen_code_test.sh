#!/bin/sh
# zel830-tool drives the adaptor without a screen: its binary links no curses library and holds no
# window code of the kit. Usage: no_screen_code_test.sh TOOL. Exit 77 (skipped) without ldd or nm.
tool=$1
command -v ldd >/dev/null 2>&1 && command -v nm >/dev/null 2>&1 || { echo "ldd or nm missing"; exit 77; }
status=0
if ldd "$tool" | grep -i 'curses'; then
  echo "FAIL: $tool links a curses library"
  status=1
fi
windows=$(nm -C "$tool" | grep -c 'kit::Window')
if [ "$windows" -ne 0 ]; then
  echo "FAIL: $tool holds $windows kit::Window symbols:"
  nm -C "$tool" | grep 'kit::Window' | head -5
  status=1
fi
# The adaptor commands are in it, so the check is on the binary that drives the link.
nm -C "$tool" | grep -q 'zlink::ReadFullPager' || { echo "FAIL: $tool has no link code"; status=1; }
exit $status
