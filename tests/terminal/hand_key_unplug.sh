#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A key adapter pulled out in the middle of hand-key practice, played through the serial
# driver stand-in: with the key down, the port's requests start failing with EIO. The tone
# ends, one line in the send window says so, and the loop runs on until Esc; with the
# adapter back, the next choice 6 opens the port again and its key sounds. After the end
# the same line stands below the screen, and the status is 0.
# Usage: hand_key_unplug.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_tmux 80 25 screen-256color

NOTICE="the key port stopped answering: $KEY_DEVICE: Input/output error"
lines="$DATA_COPY/lines"
wav="$DATA_COPY/unplug.wav"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$wav"

"$DRIVER" "$lines" down
sleep 0.4
"$DRIVER" "$lines" unplug
wait_for_text "$NOTICE" || fail "no line in the send window when the adapter was pulled out"
[[ $(pane_text | grep -cF "$NOTICE") == 1 ]] || fail "the line is not there once"
"$DRIVER" "$lines" up
"$DRIVER" "$lines" replug
sleep 0.5
echo "unplugged with the key down: '$NOTICE' in the send window"

tmux_cmd send-keys -t probe Escape
answer 6 'Enter menu number (1-7) [ 6 ] ?'
answer "" 'ENTER SEND TEXT FILE NAME (???.TXT) [ SEND1.TXT ] ?'
wait_for_text 'VVV VVV DE TONWICK' || fail "the send text was not listed the second time"
sleep 0.5
opens=$("$DRIVER" "$lines" opens)
[[ "$opens" == 2 ]] || fail "the second choice 6 did not open the port again (opened $opens times)"
"$DRIVER" "$lines" presses --hold-ms 300 --gap-ms 700 0:0
sleep 0.3
leave_hand_key
after=$(pane_text | grep -F "tonwick: $NOTICE")
[[ -n "$after" ]] || fail "no notice after the end"
echo "the next choice 6 opened the port again; after the end: $after; status 0"

# The first tone ends where the adapter went, some 400 ms after the press (the driver's
# start-up and the shell's sleep make it vary, and so the gap after it); the second is the
# 300 ms press. The lengths are read from the report and judged here.
report=$("$TONE_LENGTHS" "$wav" --marks 300 --gaps 1000 --tolerance-ms 1000000 --period-tolerance-ms 1000000)
marks=$(echo "$report" | sed -n 's/^marks (ms x count)://p')
awk -v marks="$marks" 'BEGIN {
  n = split(marks, found, " ")
  if (n != 2) exit 1
  split(found[1], a, "x"); split(found[2], b, "x")
  short = a[1] < b[1] ? a[1] : b[1]; long = a[1] < b[1] ? b[1] : a[1]
  exit !(a[2] == 1 && b[2] == 1 && short >= 285 && short <= 315 && long >= 380 && long <= 600)
}' || fail "expected a tone cut about 400 ms after the press and a 300 ms one: $report"
echo "  marks (ms x count):$marks"
expect_sane_terminal
