#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion offers every option --help names, the keyer's modes and file names for
# a file's value, in both forms of a value (--log FILE and --log=FILE).
# Usage: bash_completion.sh <tonwick-binary> <source-dir> <build-dir>
set -uo pipefail
tonwick=$1
source "$2/packaging/tonwick-completion.bash"
fail() {
  echo "FAIL: $*"
  exit 1
}
# The words typed so far, the last one being completed; prints what is offered, sorted.
offered() {
  COMP_WORDS=("$tonwick" "$@")
  COMP_CWORD=$#
  _tonwick "$tonwick" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

help_options=$("$tonwick" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort | tr '\n' ' ')
[[ $(offered --) == "${help_options% }" ]] || fail "-- offers '$(offered --)', --help names '$help_options'"
[[ $help_options == *--no-config* && $help_options == *--volume* ]] || fail "--help lists too little: $help_options"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/lesson.wav" "$work/log.tsv"
while IFS='|' read -r words expected; do
  read -r -a typed <<<"$words"
  [[ $words == *'""' ]] && typed[-1]=""
  got=$(offered "${typed[@]}")
  [[ $got == "${expected//WORK/$work}" ]] || fail "after '$words' offered '$got', not '${expected//WORK/$work}'"
done <<CASES
--vol|--volume
--key|--key-input --key-port1 --key-port2 --keyer
--keyer i|iambic-a iambic-b
--keyer ""|iambic-a iambic-b straight
--keyer = iambic-|iambic-a iambic-b
--keyer=s|straight
--key-input t|terminal
--key-input=s|serial
--score --keyer st|straight
--log $work/l|$work/lesson.wav $work/log.tsv
--record = $work/les|$work/lesson.wav
--volume ""|
--score x|
CASES
echo "completion: every option of --help, keyer modes, file names after --log and --record"
