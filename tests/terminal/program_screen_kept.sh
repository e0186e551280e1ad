#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program draws on the terminal's normal screen and leaves its last screen standing:
# after choice 7, after a fatal report and after a Ctrl-Break the screen is still readable,
# the shell continues on the row below its last text, and the terminal is as the shell
# wants it. Usage: program_screen_kept.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"

# expect_kept LAST_TEXT WHAT: the pane still shows LAST_TEXT, the shell's output comes on
# the row right below it, and the alternate screen is off.
expect_kept() {
  local last_text=$1 what=$2
  local text_row exit_row
  text_row=$(row_of "$last_text")
  exit_row=$(row_of 'probe-exit=')
  [[ -n "$text_row" ]] || fail "$what: '$last_text' is no longer on the screen"
  [[ "$exit_row" == $((text_row + 1)) ]] ||
    fail "$what: the shell went on at row $exit_row, not right below '$last_text' (row $text_row)"
  [[ $(tmux_cmd display -p -t probe '#{alternate_on}') == 0 ]] || fail "$what: drawn on the alternate screen"
}

# close_report_and_expect_kept WHAT CAUSE: the closing line of a report has come after
# CAUSE; its key ends the program with status 1 and the report stays standing.
close_report_and_expect_kept() {
  local what=$1 cause=$2
  wait_for_text 'Hit any key to return to system' || fail "$what: no closing line after $cause"
  sleep 1
  tmux_cmd send-keys -t probe x
  expect_exit 1
  expect_kept 'Hit any key to return to system' "$what"
}

for term in screen-256color xterm-256color; do
  start_tmux 80 25 "$term"

  run_tonwick
  start_with_defaults
  # Not on the alternate screen while it runs either: the terminal keeps what it shows.
  [[ $(tmux_cmd display -p -t probe '#{alternate_on}') == 0 ]] || fail "$term: the menu is on the alternate screen"
  answer 7 'Enter menu number (1-7) [ 1 ] ?'
  expect_exit 0
  expect_kept 'Enter menu number (1-7) [ 1 ] ? 7' "$term, choice 7"
  pane_text | grep -qF '  1  Random' || fail "$term, choice 7: the menu is gone"
  expect_sane_terminal
  echo "$term, choice 7: menu left standing, shell below it"

  mv "$DATA_COPY/TW-ELE.DTA" "$DATA_COPY/weights.away"
  run_tonwick
  answer "" 'Cw speed adjust [ 1 ] ?'
  answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
  close_report_and_expect_kept "$term, fatal report" "a missing weights file"
  pane_text | grep -qE '^File not found in line [0-9]+ of module' || fail "$term: the fatal report is gone"
  expect_sane_terminal
  echo "$term, fatal report: left standing after its key, shell below it"
  mv "$DATA_COPY/weights.away" "$DATA_COPY/TW-ELE.DTA"

  run_tonwick
  start_with_defaults
  wait_for_text 'Enter menu number (1-7) [ 1 ] ?' || fail "$term: no menu"
  tmux_cmd send-keys -t probe C-c
  close_report_and_expect_kept "$term, Ctrl-Break" "Ctrl-C"
  pane_text | grep -qF '*Break*' || fail "$term: *Break* is gone"
  expect_sane_terminal
  echo "$term, Ctrl-Break: left standing, shell below it"
  stop_tmux
done
