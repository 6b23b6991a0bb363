#!/usr/bin/env bash
# make install's step (cmake --install with DESTDIR and a prefix) puts every file in place, the
# installed copy runs end to end in a terminal against the installed simulator, and the manifest
# takes it all away again. The test installs from a directory of its own (the build's install
# script, its manifest written there), so the build's install_manifest.txt of the user's own
# make install is neither read nor written, and both may run at once.
set -u
src=$1 build=$2
fail=0
say() { echo "FAIL: $*"; fail=1; }
work=$(mktemp -d)
stage=$work/stage
session=zel830-install-$$
# A tmux server of the test's own (its socket in the scratch directory, no configuration read), so
# the user's server and its options are never touched and any number of these run at once.
tmux() { command tmux -f /dev/null -S "$work/tmux.sock" "$@"; }
sim_pid=
cleanup() {
  tmux kill-server 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

grep -q 'cmake --install $(BUILD) --prefix "$(PREFIX)"' "$src/Makefile" || say "make install does not run cmake --install"
# The build's own manifest as it stands (its time stamp, or that there is none), to hold it to after.
user_manifest=$build/install_manifest.txt
user_before=$(stat -c '%y %s' "$user_manifest" 2>/dev/null || echo none)
own=$work/build
mkdir -p "$own"
old="file(WRITE \"$build/" new="file(WRITE \"$own/"
while IFS= read -r line; do printf '%s\n' "${line/"$old"/"$new"}"; done <"$build/cmake_install.cmake" >"$own/cmake_install.cmake"
grep -qF "$new" "$own/cmake_install.cmake" || say "the install script names no manifest in $build"
DESTDIR=$stage cmake --install "$own" --prefix /usr >"$work/install.log" 2>&1 || { say "cmake --install failed"; cat "$work/install.log"; }
manifest=$own/install_manifest.txt
for f in bin/zel830 bin/zel830-sim bin/zel830-tool share/man/man1/zel830.1 share/man/man1/zel830-sim.1 \
  share/man/man1/zel830-tool.1 share/bash-completion/completions/zel830-tool; do
  [ -f "$stage/usr/$f" ] || say "usr/$f not installed"
  grep -qx "/usr/$f" "$manifest" || say "usr/$f not in the manifest"
done
[ -x "$stage/usr/bin/zel830" ] || say "zel830 not executable"
if [ -f "$build/ZEL830.HLP" ]; then
  cmp -s "$build/ZEL830.HLP" "$stage/usr/share/zel830/ZEL830.HLP" || say "ZEL830.HLP not installed"
fi
[ "$(cd "$stage" && find . -type f | wc -l)" -eq "$(grep -c . "$manifest")" ] || say "files installed that the manifest does not list"

# The installed copy, end to end: its own simulator on a pseudo-terminal, the program in tmux.
export PATH="$stage/usr/bin:$PATH"
case "$(zel830 --version)" in "zel830 (ZEL830 Programmer for Linux) "*) ;; *) say "installed zel830 --version" ;; esac
case "$(zel830-sim --version)" in "zel830-sim (ZEL830 Programmer for Linux) "*) ;; *) say "installed zel830-sim --version" ;; esac
MANPATH=$stage/usr/share/man man -w zel830 >/dev/null 2>&1 || say "man does not find the installed zel830(1)"
MANPATH=$stage/usr/share/man man -w zel830-tool >/dev/null 2>&1 || say "man does not find the installed zel830-tool(1)"
if type -P tmux >/dev/null; then
  mkdir -p "$work/run"
  zel830-sim --link "$work/com1" --save "$work/pager.830" >"$work/sim.out" &
  sim_pid=$!
  for _ in $(seq 100); do [ -e "$work/com1" ] && break; sleep 0.05; done
  tmux new-session -d -s "$session" -x 80 -y 25 -c "$work/run" \
    "env TERM=tmux-256color LANG=C.UTF-8 ZEL830_COM1=$work/com1 ZEL830_TRACE=$work/trace $stage/usr/bin/zel830 -n; echo \$? >$work/status; sleep 60"
  wait_for() {
    for _ in $(seq 200); do
      tmux capture-pane -p -t "$session" 2>/dev/null | grep -qF -- "$1" && return 0
      sleep 0.05
    done
    return 1
  }
  wait_for "F10: Continue" || say "the installed program shows no welcome screen"
  tmux send-keys -t "$session" F10
  wait_for "Read ZEL details" || say "no main menu"
  tmux send-keys -t "$session" F2
  wait_for "read Full ZEL" || say "no Read menu"
  tmux send-keys -t "$session" o
  # The read has ended once a reply is traced and the block map is gone again.
  for _ in $(seq 600); do
    if grep -q '< \[read Options\] 53 11 ' "$work/trace" 2>/dev/null &&
      ! tmux capture-pane -p -t "$session" | grep -q "Reading from ZEL"; then
      break
    fi
    sleep 0.05
  done
  tmux send-keys -t "$session" Escape
  wait_gone() {
    for _ in $(seq 200); do
      tmux capture-pane -p -t "$session" 2>/dev/null | grep -qF -- "$1" || return 0
      sleep 0.05
    done
    return 1
  }
  wait_gone "read Full ZEL" || say "the Read menu stays open"
  tmux send-keys -t "$session" q
  wait_for "Lose Changes" && tmux send-keys -t "$session" y
  for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.05; done
  [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || { say "the installed program did not end with Quit"; tmux capture-pane -p -t "$session"; }
  grep -q '< \[read Options\] 53 11 ' "$work/trace" || say "the installed program did not read the pager"
fi

# Uninstalled through the manifest: nothing of it is left.
DESTDIR=$stage bash "$src/tools/uninstall.sh" "$manifest" >/dev/null || say "uninstall failed"
left=$(cd "$stage" && find . -type f)
[ -z "$left" ] && [ ! -d "$stage/usr/share/zel830" ] || say "left after uninstall: $left"
[ "$(stat -c '%y %s' "$user_manifest" 2>/dev/null || echo none)" = "$user_before" ] ||
  say "the build's own install_manifest.txt was touched"
exit $fail
