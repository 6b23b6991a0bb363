#!/bin/sh
# Installs the Debian packages the build and the tests need, when one is missing. Used by
# `make demo`, `make test` and .ci/run, so a fresh machine needs nothing done by hand.
#
# As root: apt-get. Otherwise: sudo apt-get, when sudo is there. Otherwise the one apt-get line is
# printed and the script fails, so make stops before a build that could not work.
# On a machine without dpkg the list is only named; the build then says what it lacks.
set -u

# g++ cmake make: the build. libncurses-dev: the terminal. libgtest-dev libgmock-dev: the tests.
# tmux: the end-to-end tests. groff-base: the manual page check. nlohmann-json3-dev: the programming
# journal and zel830-tool. libcli11-dev: zel830-tool's command line. faketime: the run of the unit
# and screen tests with the clock in another year, which holds every test to a fixed program year.
# libsqlite3-dev: the station's registry of batches and addresses, a SQLite file beside the journal.
# libpq-dev: the same registry on a PostgreSQL server that several stations share. postgresql: the
# server's initdb and pg_ctl, which the registry's tests run a server of their own with.
packages="g++ cmake make libncurses-dev libgtest-dev libgmock-dev tmux groff-base nlohmann-json3-dev libcli11-dev faketime libsqlite3-dev libpq-dev postgresql"
[ -n "${ZEL830_EXTRA_PACKAGES:-}" ] && packages="$packages $ZEL830_EXTRA_PACKAGES"

if ! command -v dpkg-query >/dev/null 2>&1; then
  exit 0
fi

missing=
for pkg in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $pkg" ;;
  esac
done
missing=${missing# }
[ -z "$missing" ] && exit 0

echo "install-deps: installing the missing Debian packages: $missing"
if [ "$(id -u)" -eq 0 ]; then
  run=
elif command -v sudo >/dev/null 2>&1; then
  run=sudo
else
  echo "install-deps: these packages are missing and neither root nor sudo can install them." >&2
  echo "install-deps: as root, run:" >&2
  echo "  apt-get install $missing" >&2
  exit 1
fi
apt="env DEBIAN_FRONTEND=noninteractive apt-get"
# shellcheck disable=SC2086  # the command and the package list are meant to be split
if ! $run $apt install -y --no-install-recommends $missing; then
  # A fresh image has no package lists yet.
  $run $apt update && $run $apt install -y --no-install-recommends $missing || {
    echo "install-deps: apt-get could not install: $missing" >&2
    exit 1
  }
fi
