#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Terminals whose description pads its strings (vt100, vt102: "$<2>", "$<5>", "$<50>"):
# the strings the program writes itself, at the end and when a signal ends it, go through
# tputs(), so no padding mark is left on the screen. Usage: terminal_padding.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
infocmp vt100 >/dev/null 2>&1 || skip "no vt100 terminal description here"

for term in vt100 vt102; do
  start_tmux 80 25 "$term"

  run_tonwick
  start_with_defaults
  answer 7 'Enter menu number (1-7) [ 1 ] ?'
  expect_exit 0
  pane_text | grep -qF '$<' && fail "$term, choice 7: a padding mark is on the screen"
  expect_sane_terminal

  run_tonwick
  start_with_defaults
  kill -TERM "$(probe_pid)"
  expect_exit 143
  pane_text | grep -qF '$<' && fail "$term, SIGTERM: a padding mark is on the screen"
  expect_sane_terminal
  echo "$term: no padding mark after choice 7 or after SIGTERM"
  stop_tmux
done
