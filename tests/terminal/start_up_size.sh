#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start in a terminal of the default size, 80 x 24: tmux does not take the request to
# grow, so the size notice covers it until the window is 80 x 25 and the dialogue starts
# then; Esc or Ctrl-C at the notice end the program with the reason. A terminal that does
# take the request starts the dialogue at once. After a shell's output the start-up screen
# begins on row 1, and under a locale without UTF-8 the screen shows ASCII stand-ins.
# Usage: start_up_size.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
GROWING_PTY=$(dirname "$TONWICK")/tests/tonwick_growing_pty
NOTICE='Terminal too small: tonwick needs 80 x 25, this one is 80 x 24'
REASON='tonwick: terminal too small: 80 x 25 needed, this one is 80 x 24'

# The window's new size as the shell sees it: tmux resizes the pane's terminal a moment later.
resize_to() {
  tmux_cmd resize-window -t probe -x "$1" -y "$2"
  for ((try = 0; try < 20; try++)); do
    type_line "clear; stty size"
    sleep 0.3
    pane_text | grep -qx "$2 $1" && return 0
  done
  fail "the pane did not become $1 x $2"
}

start_tmux 80 24 screen-256color
run_tonwick
wait_for_text "$NOTICE" || fail "no size notice at 80 x 24"
pane_text | grep -qF 'Tonwick v4.6' && fail "the dialogue started at 80 x 24"
tmux_cmd resize-window -t probe -x 80 -y 25
wait_for_text 'Tonwick v4.6' || fail "the dialogue did not start once the window was 80 x 25"
pane_text | grep -qF 'Terminal too small' && fail "the notice stayed after the start"
start_with_defaults
answer 7 'Enter menu number (1-7) [ 1 ] ?'
expect_exit 0
echo "80 x 24: the notice, then the dialogue once the window is 80 x 25"

for key in Escape C-c; do
  resize_to 80 24
  run_tonwick
  wait_for_text "$NOTICE" || fail "no size notice at 80 x 24 (before $key)"
  sleep 0.2
  tmux_cmd send-keys -t probe "$key"
  expect_exit 1
  pane_text | grep -qxF "$REASON" || fail "$key at the notice did not end with the reason: $(pane_text)"
  expect_sane_terminal
  echo "$key at the notice: status 1, '$REASON'"
done
# A key's escape sequence is not an Esc: the notice stays.
run_tonwick
wait_for_text "$NOTICE" || fail "no size notice at 80 x 24 (before Up)"
tmux_cmd send-keys -t probe Up
sleep 0.5
pane_text | grep -qF "$NOTICE" || fail "an arrow key ended the notice"
tmux_cmd resize-window -t probe -x 80 -y 25
wait_for_text 'Tonwick v4.6' || fail "no start after an arrow key at the notice"
tmux_cmd send-keys -t probe C-c
stop_tmux

# The shell's output above: the start-up screen's first row is its own (blank), the banner
# on row 2, nothing of the shell left.
start_tmux 80 25 screen-256color
type_line "seq 30; cd '$DATA_COPY' && '$TONWICK' --no-sound; echo probe-exit=\$?"
wait_for_text 'Tonwick v4.6' || fail "no banner after seq 30"
sleep 0.3
rows=$(pane_rows)
[[ -z "$(sed -n 1p <<<"$rows" | tr -d ' ')" ]] || fail "row 1 after seq 30 holds '$(sed -n 1p <<<"$rows")'"
[[ $(sed -n 2p <<<"$rows") == '   Tonwick v4.6'* ]] || fail "row 2 after seq 30 is '$(sed -n 2p <<<"$rows")'"
grep -qE '^(2[0-9]|30)$' <<<"$rows" && fail "the shell's output is left on the screen: $rows"
echo "after seq 30: the start-up screen from row 1"
start_with_defaults
answer 7 'Enter menu number (1-7) [ 1 ] ?'
expect_exit 0

# Under LANG=C the header's arrows are ASCII stand-ins, as --progress draws its bars.
type_line "clear; cd '$DATA_COPY' && LANG=C LC_ALL=C '$TONWICK' --no-sound; echo probe-exit=\$?"
start_with_defaults
answer 3 'Enter menu number (1-7) [ 1 ] ?'
answer "" 'Overall wpm  [ 5 ] ?'
answer "" 'Character wpm  [ 15 ] ?'
wait_for_text 'F1v, F2^' || fail "no ASCII arrows under LANG=C: $(pane_rows | head -4)"
pane_text | grep -q '[^ -~]' && fail "a character outside ASCII under LANG=C: $(pane_text | grep '[^ -~]')"
tmux_cmd send-keys -t probe Escape
answer 7 'Enter menu number (1-7) [ 3 ] ?'
expect_exit 0
echo "LANG=C: the legend as F1v, F2^, nothing outside ASCII"
stop_tmux

# A terminal that takes the request grows and the dialogue starts at once, without a notice.
[[ -x "$GROWING_PTY" ]] || skip "tonwick_growing_pty not built at $GROWING_PTY"
output=$(cd "$DATA_COPY" && TERM=xterm-256color "$GROWING_PTY" 80 24 10 'Tonwick v4.6' "$TONWICK" --no-sound 2>&1) ||
  fail "in a terminal that grows the dialogue did not start: $output"
[[ $output == *'[growing_pty: resized to 80 x 25]'* ]] || fail "the program did not ask to grow to 80 x 25"
[[ $output == *'Terminal too small'* ]] && fail "a notice before the terminal grew"
echo "a terminal that takes the request: grown to 80 x 25, the dialogue at once"
