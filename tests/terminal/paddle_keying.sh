#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Paddles and the decoder on the real program, played through the serial driver stand-in.
# "CQ" keyed on a straight key at 20 wpm, against the header's 15, is read back from the copy
# window of --decode and from the --record copy of the tone. So is "CQ" keyed on the dit
# (CTS) and dah (DSR) contacts of paddles through the iambic keyer, whose marks and gaps
# in the recording are those of the
# sender at the header's 15 wpm: dits and element gaps of 79 ms, dahs of 242 ms. The gap
# between the letters follows the driver's real-time edges and may be disturbed on a loaded
# machine (one mark in eight allowed); the elements within a letter are exact. Gaps of
# 30 ms between straight-key presses stay in the recording. Last, a
# squeeze held steady and let go inside an element reads CQ in mode B and K G in mode A.
# Usage: paddle_keying.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_tmux 80 25 screen-256color

# "CQ" as a squeeze held steady and let go inside an element, both paddles at once, where
# only mode B's memory of the opposite paddle completes the letters. C: the dah paddle,
# the dit squeezed in 50 ms later, both let go 120 ms into the third element (the dah from
# 479 ms): mode B adds the dit. Q (from 1100 ms, after a letter gap): the dah paddle held,
# the dit pressed in the second dah, both let go 58 ms into the dit (from 1742 ms): mode B
# adds the dah. Mode A ends each letter with the element under way: K and G, with a word
# space in the recording between them where C's last dit would have been.
cq_squeezed() {
  "$DRIVER" "$3" contacts "$2+@0" "$1+@50" "$2-@600" "$1-@600" \
    "$2+@1100" "$1+@1500" "$2-@1800" "$1-@1800"
}

# expect_copied_cq NAME WAV [TEXT [HEARD]]: TEXT (CQ) in the copy window, then, once the
# program has ended, HEARD (TEXT) in the recording.
expect_copied_cq() {
  local expected=${3:-CQ} heard=${4:-${3:-CQ}} copied
  copied=$(screen_lines | sed -n 16p)
  [[ "$copied" == "$expected" ]] ||
    fail "$1: the copy window reads '$copied', not $expected: $(screen_lines | sed -n 16,25p)"
  leave_hand_key
  local decoded
  decoded=$(decode_sound_file "$2")
  [[ "$decoded" == "$heard" ]] || fail "$1: the recording decodes as '$decoded', not $heard"
  echo "$1: copy window '$copied', recording decoded '$decoded'"
}

lines="$DATA_COPY/lines-straight"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/straight.wav" --decode
cq_on_straight_key "$lines"
sleep 0.7
expect_copied_cq straight "$DATA_COPY/straight.wav"

# Three presses of 200 ms let go for 30 ms each time: the recording keeps both gaps,
# however late the program hears of the key (the silent output takes tones up to 50 ms
# back, which must not join a press to the one before).
lines="$DATA_COPY/lines-short-gaps"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/short-gaps.wav"
"$DRIVER" "$lines" contacts cts+@0 cts-@200 cts+@230 cts-@430 cts+@460 cts-@660
sleep 0.5
leave_hand_key
report=$("$TONE_LENGTHS" "$DATA_COPY/short-gaps.wav" --marks 200 --gaps 30 --tolerance-ms 10 \
  --period-tolerance-ms 10) || fail "30 ms gaps of a straight key were not kept: $report"
echo "short gaps kept:"
echo "$report" | sed 's/^/  /'

# keyed_run NAME PLAY DIT DAH TEXT HEARD OPTIONS...: the program on paddles wired as
# given (DIT and DAH each cts or dsr), PLAY (cq_on_paddles or cq_squeezed) keyed on them,
# read back as TEXT in the copy window and as HEARD from the recording.
keyed_run() {
  local name=$1 play=$2 dit=$3 dah=$4 expected=$5 heard=$6
  shift 6
  local lines="$DATA_COPY/lines-$name"
  "$DRIVER" "$lines" create
  hand_key_run "$lines" "$DATA_COPY/$name.wav" "$@"
  "$play" "$dit" "$dah" "$lines"
  sleep 0.7
  expect_copied_cq "$name" "$DATA_COPY/$name.wav" "$expected" "$heard"
}

# paddle_run NAME DIT DAH OPTIONS...: CQ on the paddles wired as given; checks the copy
# window, the recording, and its element lengths.
paddle_run() {
  local name=$1
  keyed_run "$name" cq_on_paddles "$2" "$3" CQ CQ "${@:4}"
  local report
  report=$("$TONE_LENGTHS" "$DATA_COPY/$name.wav" --marks 79,242 --gaps 79,221 --tolerance-ms 3 \
    --period-tolerance-ms 1 --max-disturbed-percent 13) ||
    fail "$name: the elements are not the sender's: $report"
  echo "$report" | sed 's/^/  /'
}

paddle_run iambic-b cts dsr --keyer iambic-b --decode
paddle_run iambic-a-swapped dsr cts --keyer iambic-a --paddle-swap --decode

# squeeze_run NAME TEXT HEARD OPTIONS...: the squeezed CQ, read back as TEXT in the copy
# window and as HEARD from the recording.
squeeze_run() {
  keyed_run "$1" cq_squeezed cts dsr "$2" "$3" "${@:4}"
}

squeeze_run squeeze-b CQ CQ --keyer iambic-b --decode
# The decoder, which has seen one gap between letters only, takes it for one.
squeeze_run squeeze-a KG "K G" --keyer iambic-a --decode
expect_sane_terminal
