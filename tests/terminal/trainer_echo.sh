#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Echo training on the real program, the key played through the serial driver stand-in:
# "EE" keyed back right is acknowledged, "TT" keyed back as "T" is shown as keyed and sent
# again; Esc ends with the result. The learner keys at 15 wpm, 80 ms to the dit.
# Usage: trainer_echo.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
find_tonwick "$1" "$2"
find_key_standin
start_tmux 80 25 screen-256color

printf 'EE TT\r\n' >"$DATA_COPY/ECHO.TXT"
lines="$DATA_COPY/lines-echo"
"$DRIVER" "$lines" create
type_line "clear; cd '$DATA_COPY' && TONWICK_STANDIN_DEVICE=$KEY_DEVICE TONWICK_STANDIN_LINES='$lines' \
ASAN_OPTIONS=\${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD='$STANDIN' \
'$TONWICK' --no-sound --echo --key-port1 $KEY_DEVICE; echo probe-exit=\$?"
answer "" 'Cw speed adjust [ 1 ] ?'
answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
answer 2 'Enter menu number (1-2)'
answer ECHO.TXT 'Enter file name'
answer 15 'Overall wpm'
answer 15 'Character wpm'

# wait_for_row TEXT: until a row of the screen is exactly TEXT.
wait_for_row() {
  for ((i = 0; i < 100; i++)); do
    pane_rows | sed 's/ *$//' | grep -qxF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

wait_for_row 'EE' || fail "the first word was not sent"
sleep 1.5
"$DRIVER" "$lines" contacts cts+@0 cts-@80 cts+@320 cts-@400
wait_for_row 'EE  R' || fail "the right echo of EE was not acknowledged"
wait_for_row 'TT' || fail "the second word was not sent"
sleep 1.5
"$DRIVER" "$lines" contacts cts+@0 cts-@240
wait_for_row 'TT  keyed T' || fail "the wrong echo of TT was not shown"
sleep 1
tmux_cmd send-keys -t probe Escape
wait_for_text 'Result of the echo training' || fail "Esc did not end with the result"
pane_text | grep -qF 'Words 2     right at the first try 1     right in the end 1' ||
  fail "the result does not count one right and one wrong word"
tmux_cmd send-keys -t probe Space
expect_exit 0
expect_sane_terminal
echo "echo training: EE acknowledged, T shown for TT, the result counted both"
