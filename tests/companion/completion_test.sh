#!/usr/bin/env bash
# zel830-tool's bash completion, sourced into a plain bash as the completion package would: the
# commands, each command's options from its help, the values of --port, --what, --accept,
# --result and --state, and file names.
# Usage: completion_test.sh TOOL SCRIPT
set -u
tool=$1 script=$2
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/out"
ln -s "$tool" "$work/bin/zel830-tool"
touch "$work/files/job.830" "$work/files/fleet.csv" "$work/files/bench.jsonl" "$work/files/line.sqlite3"
cd "$work/files" || exit 1
PATH=$work/bin:$PATH
# shellcheck source=/dev/null
source "$script"

# complete WORDS...: the completions of the last word, one a line, sorted.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _zel830_tool
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {  # expect WANT WORDS...: WANT (lines joined by blanks) among the completions
  local want=$1 got
  shift
  got=$(complete_words "$@" | tr '\n' ' ')
  for w in $want; do
    case " $got " in *" $w "*) ;; *) echo "FAIL: '$*' offers '$got', not $w"; fail=1 ;; esac
  done
}
expect "check" zel830-tool ch
expect "show hex check diff export import set journal help" zel830-tool ""
expect "--fleet --json" zel830-tool check --
expect "--template --json" zel830-tool diff --
expect "--csv --template --out-dir" zel830-tool import --
expect "--since --until --operation --result --file --serial --latest --json" zel830-tool journal --
expect "verified" zel830-tool journal --result v
expect "unverified" zel830-tool journal --result u
expect "verified failed aborted refused interrupted sent unverified unfinished" zel830-tool journal --result ""
# The ports the tool lists, the names of the command's own --what, the questions --accept takes.
expect "COM1 COM2 COM3 COM4" zel830-tool read --port C
expect "editable options ric all-but-messages full" zel830-tool read --what ""
expect "all-but-messages full" zel830-tool verify --what ""
[ -z "$(complete_words zel830-tool program --what o)" ] || { echo "FAIL: program offers a --what it does not take"; fail=1; }
expect "services safety-conflict" zel830-tool program job.830 --accept s
expect "services,hardware-options" zel830-tool program job.830 --accept services,h
expect "unfinished" zel830-tool journal --result unf
expect "--registry --batch --serial --ric --state --unsettled --json --csv" zel830-tool registry --
expect "reserved released" zel830-tool registry --state re
expect "used unknown" zel830-tool registry --state u
expect "line.sqlite3" zel830-tool registry --registry l
[ -z "$(complete_words zel830-tool registry --batch w)" ] || { echo "FAIL: registry offers files for a batch"; fail=1; }
expect "--port --ric-range --count --batch --accept --retries --known --registry --wait --json" zel830-tool station job.830 --
expect "keep new" zel830-tool station job.830 --known ""
[ -z "$(complete_words zel830-tool station job.830 --ric-range 1)" ] || { echo "FAIL: station offers files for a range"; fail=1; }
expect "job.830" zel830-tool show j
expect "fleet.csv" zel830-tool import --csv f
expect "out" zel830-tool import --csv fleet.csv --out-dir o
expect "bench.jsonl" zel830-tool journal b
expect "--port --dry-run" zel830-tool undo --
[ -z "$(complete_words zel830-tool undo j)" ] || { echo "FAIL: undo offers files for a record's identifier"; fail=1; }
[ "$(complete -p zel830-tool)" = "complete -F _zel830_tool zel830-tool" ] || { echo "FAIL: not registered"; fail=1; }
exit $fail
