#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal that goes away without a SIGHUP reaching the program (it runs in a session of
# its own, as under `su -c`, or with SIGHUP ignored) ends it as a hang-up does: status 129,
# soon, instead of a program left waiting at its prompt for ever.
# Usage: terminal_lost.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
command -v setsid >/dev/null || skip "setsid is not installed"

RESULTS=$(mktemp -d)
program_pid=""
cleanup() {
  remove_data_copy
  # Only the program this test started, should it still be there after a failure.
  [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null
  rm -rf "$RESULTS"
}

at_exit cleanup
start_tmux 80 25 screen-256color
# In a session of its own the program has no controlling terminal: the kernel sends it no
# SIGHUP when the terminal closes.
type_line "clear; cd '$DATA_COPY' && setsid -w sh -c \"echo \\\$\\\$ >'$RESULTS/shell'; '$TONWICK' --no-sound; echo \\\$? >'$RESULTS/status'\""
start_with_defaults
program_pid=$(pgrep -P "$(cat "$RESULTS/shell")" | head -1)
[[ -n "$program_pid" ]] || fail "no program process found"
stop_tmux
for ((i = 0; i < 50; i++)); do
  [[ -s "$RESULTS/status" ]] && break
  sleep 0.1
done
[[ -s "$RESULTS/status" ]] || fail "the program lives on after its terminal went away"
[[ $(cat "$RESULTS/status") == 129 ]] || fail "ended with status $(cat "$RESULTS/status"), not 129"
program_pid=""
echo "terminal gone without a SIGHUP: program ended with status 129"
