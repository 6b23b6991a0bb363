#!/usr/bin/env bash
# Every switch the program's own usage and help texts name, and every environment variable the
# sources read, is in zel830(1); every option of zel830-sim --help is in zel830-sim(1).
set -u
src=$1 zel830=$2 sim=$3
fail=0
render() { groff -man -Tascii -P-cbou "$1" 2>/dev/null; }
page=$(render "$src/man/zel830.1")
simpage=$(render "$src/man/zel830-sim.1")

usage=$(cd "$(mktemp -d)" && "$zel830" -x; echo "status $?")
help=$("$zel830" --help)
case "$usage" in *"status 2") ;; *) echo "FAIL: -x did not end with status 2"; fail=1 ;; esac
switches=$( (printf '%s\n' "$usage" | grep -oE '^  -[a-z]+' ; printf '%s\n' "$help" | grep -oE '^  --?[a-z]+') | sort -u)
[ -n "$switches" ] || { echo "FAIL: no switches found in the usage text"; fail=1; }
for s in $switches; do
  if ! printf '%s\n' "$page" | grep -qE -- "(^|[ [|])$s([] |,]|$|keys)"; then
    echo "FAIL: zel830(1) does not name the switch $s"
    fail=1
  fi
done

# The variables the program reads: getenv("NAME") in the sources, and the ZEL830_ names of tables.
variables=$(grep -rhoE 'getenv\("[A-Z_0-9]+"\)|"ZEL830_[A-Z0-9_]+"' \
  "$src"/{host,kit,image,files,link,shell,ui,editors,intl,main.cpp} 2>/dev/null |
  grep -oE '[A-Z][A-Z_0-9]+' | sort -u)
for v in ZEL830_COM1 ZEL830_TRACE ESCDELAY NO_COLOR; do
  printf '%s\n' "$variables" | grep -qx "$v" || { echo "FAIL: the source scan misses $v"; fail=1; }
done
for v in $variables; do
  printf '%s\n' "$page" | grep -qw -- "$v" || { echo "FAIL: zel830(1) does not name the variable $v"; fail=1; }
  printf '%s\n' "$help" | grep -qw -- "$v" || {
    # ZEL830_COM2 and 3 stand in the range "ZEL830_COM1 ... ZEL830_COM4".
    case "$v" in ZEL830_COM[23]) ;; *) echo "FAIL: zel830 --help does not name $v"; fail=1 ;; esac
  }
done
for f in ZEL830.CFG ZEL830.HLP DEFAULT.830 LASTPAGE.830 SERVICE.830 MAILPOST.830 '*.BAK' dialout; do
  printf '%s\n' "$page" | grep -qF -- "$f" || { echo "FAIL: zel830(1) does not name $f"; fail=1; }
done

simopts=$("$sim" --help | grep -oE '^  --[a-z-]+' | sort -u)
[ -n "$simopts" ] || { echo "FAIL: no options in zel830-sim --help"; fail=1; }
for o in $simopts; do
  printf '%s\n' "$simpage" | grep -qE -- "(^| )$o( |,|$)" || { echo "FAIL: zel830-sim(1) does not name $o"; fail=1; }
done
exit $fail
