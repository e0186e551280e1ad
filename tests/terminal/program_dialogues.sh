#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in an 80 x 25 terminal: the start-up screen, a main menu answer out of
# range, and choice 7, and the terminal as the
# shell wants it afterwards. Usage: program_dialogues.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 80 25 screen-256color

run_tonwick
wait_for_text 'Cw speed adjust [ 1 ] ?' || fail "no speed adjust question"
# The banner starts on the second row, below an empty first one.
expected_start='
   Tonwick v4.6
   26 April 2004

   Press '"'ENTER'"' key to enter [ ] bracketed defaults
   Press '"'Esc'"' key to go back to main menu

   ( 1.00 for PARIS code standard )
   ( 0.84 for CODEZ or CODEX, 16% faster )
Cw speed adjust [ 1 ] ?'
[[ "$(screen_lines | head -10)" == "$expected_start" ]] ||
  fail "the start-up screen is not as expected: $(pane_text | head -10)"
start_with_defaults
echo "start-up screen: banner and both questions"

# 9 is out of range: the whole menu comes again below, with 9 as the default.
answer 9 'Enter menu number (1-7) [ 1 ] ?'
wait_for_text 'Enter menu number (1-7) [ 9 ] ?' || fail "an answer of 9 did not bring the menu back"
[[ $(screen_lines | grep -cxF '  7  End program') -eq 2 ]] || fail "the menu was not printed a second time"
echo "menu answer 9: menu again with [ 9 ]"

answer 7 'Enter menu number (1-7) [ 9 ] ?'
expect_exit 0
expect_sane_terminal
echo "choice 7: status 0, terminal usable"
