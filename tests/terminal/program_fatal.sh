#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ways the real program ends on a fault: a missing weights file gives the fatal report
# and waits for its closing key; Ctrl-C at a question gives "*Break*" and the same closing
# key; SIGTERM ends it at once. Each leaves the terminal as the shell wants it.
# Usage: program_fatal.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 80 25 screen-256color

rm "$DATA_COPY/TW-ELE.DTA"
run_tonwick
answer "" 'Cw speed adjust [ 1 ] ?'
answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
wait_for_text 'Hit any key to return to system' || fail "no closing line after a missing weights file"
pane_text | grep -qE '^File not found in line [0-9]+ of module [A-Z]+ at address' ||
  fail "the report does not name the fault and its place"
# The report stays until a key is pressed.
sleep 1.5
pane_text | grep -qF 'probe-exit=' && fail "the program ended before its closing key"
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "missing weights file: report, closing key, status 1, terminal usable"
cp "$2/TW-ELE.DTA" "$DATA_COPY/"

run_tonwick
answer "" 'Cw speed adjust [ 1 ] ?'
wait_for_text 'Do you have a color monitor' || fail "no colour question"
tmux_cmd send-keys -t probe C-c
wait_for_text '*Break*' || fail "Ctrl-C did not give *Break*"
wait_for_text 'Hit any key to return to system' || fail "no closing line after Ctrl-C"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "Ctrl-C: *Break*, closing key, status 1, terminal usable"

run_tonwick
start_with_defaults
pid=$(probe_pid)
[[ -n "$pid" ]] || fail "no program process found"
kill -TERM "$pid"
expect_exit 143
expect_sane_terminal
echo "SIGTERM at the menu: status 143, terminal usable"
