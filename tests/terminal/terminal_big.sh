#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a terminal larger than 80 x 25 the screen is the same as on an 80 x 25 one, at the top
# left, colours and scrolled rows included, and nothing is drawn beyond it; shrunk below
# 80 x 25 the notice covers it, and grown back it is drawn again in full; after the end the
# shell scrolls the whole terminal.
# Usage: terminal_big.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_probe "$1"

KEYS=30

# The screen as the terminal shows it: the text of rows 1-25, then rows 1-24 with their
# colours. (Row 25 ends in the terminal's bottom right cell on an 80 x 25 terminal, which
# curses writes by inserting it; on a wider one that moves a blank of the screen's colours
# to column 81.)
shown_screen() {
  tmux_cmd capture-pane -p -t probe | head -25
  tmux_cmd capture-pane -p -e -t probe | head -24
}

# The probe's screen after KEYS keys (its text window has scrolled by then).
screen_after_keys() {
  run_probe
  # A pane that grows takes back rows from its history: the shell's, from before the probe.
  tmux_cmd clear-history -t probe
  for ((key = 1; key <= KEYS; key++)); do tmux_cmd send-keys -t probe x; done
  wait_for_text "key $KEYS: 120" || fail "the probe did not read $KEYS keys"
  shown_screen
}

start_tmux 80 25 screen-256color
expected=$(screen_after_keys)
tmux_cmd send-keys -t probe q
expect_exit 0
stop_tmux
grep -qF 'colours:' <<<"$expected" && fail "the probe's first rows did not scroll away"

for size in 80x40 200x60 400x120; do
  start_tmux "${size%x*}" "${size#*x}" screen-256color
  shown=$(screen_after_keys)
  [[ "$shown" == "$expected" ]] || fail "at $size the screen differs from 80 x 25's:
$(diff <(echo "$expected") <(echo "$shown"))"
  beyond=$(tmux_cmd capture-pane -p -t probe | awk 'NR > 25 || length($0) > 80')
  [[ -z "$beyond" ]] || fail "at $size something was drawn beyond 80 x 25: $beyond"
  echo "$size: the 80 x 25 screen at the top left, nothing beyond it"

  tmux_cmd send-keys -t probe q
  expect_exit 0
  rows=${size#*x}
  type_line "seq $((rows + 10)); echo seq-\"END\""
  wait_for_text 'seq-END' || fail "the shell did not print after the probe at $size"
  last_rows=$(pane_rows | tail -3 | tr -s ' \n' ' ')
  [[ "$last_rows" == "$((rows + 10)) seq-END shell> " ]] ||
    fail "at $size the shell does not scroll the whole terminal after the end: '$last_rows'"
  echo "$size: after the end the shell scrolls the whole terminal"

  run_probe
  tmux_cmd clear-history -t probe
  before=$(shown_screen)
  tmux_cmd resize-window -t probe -x 70 -y 20
  wait_for_text 'Terminal too small: tonwick needs 80 x 25, this one is 70 x 20' ||
    fail "no notice after shrinking from $size to 70 x 20"
  pane_text | grep -qF 'tonwick key probe' && fail "the notice does not cover the screen"
  tmux_cmd resize-window -t probe -x "${size%x*}" -y "${size#*x}"
  for ((i = 0; i < 50; i++)); do [[ "$(shown_screen)" == "$before" ]] && break; sleep 0.1; done
  [[ "$(shown_screen)" == "$before" ]] || fail "the screen drawn again at $size differs from the one before"
  tmux_cmd send-keys -t probe q
  expect_exit 0
  expect_sane_terminal
  echo "$size: shrunk, the notice covers it; grown back, drawn again in full"
  stop_tmux
done
