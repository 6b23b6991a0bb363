#!/usr/bin/env bash
# tools/install-deps.sh with stand-ins for dpkg-query, id, sudo and apt-get on a PATH of their own:
# nothing happens when every package is there; as root apt-get installs just the missing ones;
# otherwise sudo does; without sudo the one apt-get line is printed and the script fails.
set -u
src=$1
script=$src/tools/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if ! "$@"; then
    echo "FAIL: $name"
    fail=1
  fi
}

# A fake system: $work/bin holds the commands; $work/installed lists the installed packages,
# $work/log what apt-get and sudo were asked.
setup() {  # setup UID HAS_SUDO MISSING...
  rm -rf "$work/bin" "$work/log"
  mkdir -p "$work/bin"
  local uid=$1 sudo=$2
  shift 2
  : >"$work/installed"
  for p in g++ cmake make libncurses-dev libgtest-dev libgmock-dev tmux groff-base nlohmann-json3-dev libcli11-dev faketime libsqlite3-dev libpq-dev postgresql; do
    case " $* " in *" $p "*) ;; *) echo "$p" >>"$work/installed" ;; esac
  done
  cat >"$work/bin/dpkg-query" <<EOS
#!/bin/sh
pkg=\$(eval echo \\\${\$#})
$(command -v grep) -qx "\$pkg" "$work/installed" && { printf 'install ok installed'; exit 0; }
exit 1
EOS
  printf '#!/bin/sh\necho %s\n' "$uid" >"$work/bin/id"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$work" >"$work/bin/apt-get"
  if [ "$sudo" = yes ]; then
    printf '#!/bin/sh\necho "sudo $*" >>"%s/log"\nexec "$@"\n' "$work" >"$work/bin/sudo"
  fi
  ln -s "$(command -v env)" "$work/bin/env"
  chmod +x "$work/bin/"*
}
run() { PATH="$work/bin" ZEL830_EXTRA_PACKAGES= /bin/sh "$script" >"$work/out" 2>"$work/err"; echo $? >"$work/rc"; }
log() { cat "$work/log" 2>/dev/null; }

setup 0 no
run
check "all there: success" [ "$(cat "$work/rc")" = 0 ]
check "all there: apt-get not run" [ -z "$(log)" ]

setup 0 no tmux groff-base
run
check "root: success" [ "$(cat "$work/rc")" = 0 ]
check "root: installs the missing ones" grep -qx "apt-get install -y --no-install-recommends tmux groff-base" "$work/log"
check "root: no sudo" [ -z "$(grep '^sudo' "$work/log")" ]

setup 1000 yes libgtest-dev
run
check "user with sudo: success" [ "$(cat "$work/rc")" = 0 ]
check "user with sudo: through sudo" grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libgtest-dev" "$work/log"

setup 1000 no cmake tmux
run
check "user without sudo: fails" [ "$(cat "$work/rc")" = 1 ]
check "user without sudo: nothing run" [ -z "$(log)" ]
check "user without sudo: prints the line" grep -qx "  apt-get install cmake tmux" "$work/err"

# The make targets and CI go through the script.
check "make build uses it" grep -q "tools/install-deps.sh" "$src/Makefile"
check "CI uses it" grep -Eq "^(ZEL830_EXTRA_PACKAGES=[^ ]*( [^ ]*)* )?tools/install-deps.sh" "$src/.ci/run"
check "CI has no package list of its own" bash -c "! grep -q 'apt-get' '$src/.ci/run'"
exit $fail
