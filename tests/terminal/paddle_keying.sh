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

# "CQ" as a hand keys it on paddles, in ms from the start. C: the dah paddle, the dit paddle
# squeezed in, the dah let go in the second dah, the dit in the last dit. Q (after a letter
# gap of about 220 ms): the dah paddle held, the dit pressed in the second dah and let go in
# the dit, the dah let go in the last dah. Every edge lies 30 ms or more from an element
# boundary, and modes A and B read it alike.
cq_on_paddles() {
  local dit=$1 dah=$2
  "$DRIVER" "$3" contacts "$dah+@0" "$dit+@50" "$dah-@600" "$dit-@850" \
    "$dah+@1100" "$dit+@1500" "$dit-@1800" "$dah-@2000"
}

# "CQ" as a squeeze held steady and let go inside an element, both paddles at once, where
# only mode B's memory of the opposite paddle completes the letters. C: the dah paddle,
# the dit squeezed in 50 ms later, both let go 120 ms into the third element (the dah from
# 479 ms): mode B adds the dit. Q (from 1100 ms, after a letter gap): the dah paddle held,
# the dit pressed in the second dah, both let go 58 ms into the dit (from 1742 ms): mode B
# adds the dah. Mode A ends each letter with the element under way: K and G, with a word
# space between them where C's last dit would have been.
cq_squeezed() {
  "$DRIVER" "$3" contacts "$2+@0" "$1+@50" "$2-@600" "$1-@600" \
    "$2+@1100" "$1+@1500" "$2-@1800" "$1-@1800"
}

# expect_copied_cq NAME WAV [TEXT]: TEXT (CQ) in the copy window, then, once the program
# has ended, in the recording.
expect_copied_cq() {
  local expected=${3:-CQ} copied
  copied=$(screen_lines | sed -n 16p)
  [[ "$copied" == "$expected" ]] ||
    fail "$1: the copy window reads '$copied', not $expected: $(screen_lines | sed -n 16,25p)"
  leave_hand_key
  local decoded
  decoded=$(decode_sound_file "$2")
  [[ "$decoded" == "$expected" ]] || fail "$1: the recording decodes as '$decoded', not $expected"
  echo "$1: copy window '$copied', recording decoded '$decoded'"
}

# A straight key, 60 ms units (20 wpm): C, a letter gap of 180 ms, Q.
lines="$DATA_COPY/lines-straight"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/straight.wav" --decode
"$DRIVER" "$lines" contacts cts+@0 cts-@180 cts+@240 cts-@300 cts+@360 cts-@540 cts+@600 cts-@660 \
  cts+@840 cts-@1020 cts+@1080 cts-@1260 cts+@1320 cts-@1380 cts+@1440 cts-@1620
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

# paddle_run NAME DIT DAH OPTIONS...: CQ on the paddles wired as given; checks the copy
# window, the recording, and its element lengths.
paddle_run() {
  local name=$1 dit=$2 dah=$3
  shift 3
  local lines="$DATA_COPY/lines-$name" wav="$DATA_COPY/$name.wav"
  "$DRIVER" "$lines" create
  hand_key_run "$lines" "$wav" "$@"
  cq_on_paddles "$dit" "$dah" "$lines"
  sleep 0.7
  expect_copied_cq "$name" "$wav"
  local report
  report=$("$TONE_LENGTHS" "$wav" --marks 79,242 --gaps 79,221 --tolerance-ms 3 --period-tolerance-ms 1 \
    --max-disturbed-percent 13) ||
    fail "$name: the elements are not the sender's: $report"
  echo "$report" | sed 's/^/  /'
}

paddle_run iambic-b cts dsr --keyer iambic-b --decode
paddle_run iambic-a-swapped dsr cts --keyer iambic-a --paddle-swap --decode

# squeeze_run NAME TEXT OPTIONS...: the squeezed CQ, read back as TEXT.
squeeze_run() {
  local name=$1 expected=$2
  shift 2
  local lines="$DATA_COPY/lines-$name" wav="$DATA_COPY/$name.wav"
  "$DRIVER" "$lines" create
  hand_key_run "$lines" "$wav" "$@"
  cq_squeezed cts dsr "$lines"
  sleep 0.7
  expect_copied_cq "$name" "$wav" "$expected"
}

squeeze_run squeeze-b CQ --keyer iambic-b --decode
squeeze_run squeeze-a "K G" --keyer iambic-a --decode
expect_sane_terminal
