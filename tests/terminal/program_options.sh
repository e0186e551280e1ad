#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's option forms and configuration file, as a shell user meets them: the
# message on standard error, named once by the program, and the exit status.
# Usage: program_options.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
TONWICK=$(realpath -- "$1")
[[ -x "$TONWICK" ]] || skip "tonwick binary not found at $TONWICK"
CONFIG=$(mktemp -d)
at_exit 'rm -rf "$CONFIG"'
mkdir -p "$CONFIG/tonwick"
conf=$CONFIG/tonwick/tonwick.conf
printf '# mine\nscore\ncolour = red\n' >"$conf"

# Arguments | expected status | expected standard error ("" for none)
while IFS='|' read -r arguments status message; do
  read -r -a words <<<"$arguments"
  got=$(cd "$CONFIG" && XDG_CONFIG_HOME=$CONFIG "$TONWICK" "${words[@]}" 2>&1 >/dev/null)
  got_status=$?
  [[ $got_status -eq $status ]] || fail "tonwick $arguments: status $got_status, not $status ($got)"
  [[ $got == "${message//CONF/$conf}" ]] || fail "tonwick $arguments said '$got', not '${message//CONF/$conf}'"
done <<'CASES'
-V|0|
--progress runs.tsv|2|tonwick: CONF line 3: unknown option 'colour'
--no-config --progress runs.tsv|1|tonwick: cannot read runs.tsv: No such file or directory
--no-config --progress=runs.tsv|1|tonwick: cannot read runs.tsv: No such file or directory
--no-config PARIS.TXT|2|tonwick: unexpected argument 'PARIS.TXT' (try --help)
--no-config -- --score|2|tonwick: unexpected argument '--score' (try --help)
--no-config --volume=101|2|tonwick: --volume takes a whole number from 0 to 100, not '101'
CASES
[[ $(XDG_CONFIG_HOME=$CONFIG "$TONWICK" -V) == "$(XDG_CONFIG_HOME=$CONFIG "$TONWICK" --version)" ]] ||
  fail "-V and --version differ"
echo "option forms and the configuration file's bad line: the messages and statuses"

# A configuration file that is there but cannot be read is an error, not an empty file.
rm "$conf"
mkdir "$conf"
got=$(XDG_CONFIG_HOME=$CONFIG "$TONWICK" --progress runs.tsv 2>&1 >/dev/null)
status=$?
[[ $status -eq 2 && $got == "tonwick: cannot read $conf: Is a directory" ]] ||
  fail "an unreadable configuration file gave status $status: $got"
echo "an unreadable configuration file: status 2, the reason"
