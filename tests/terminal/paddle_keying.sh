#!/bin/bash
# Paddles and the decoder on the real program, played through the serial driver stand-in.
# "CQ" keyed on a straight key at 20 wpm, against the header's 15, is read back from the copy
# window of --decode and from the --record copy of the tone. So is "CQ" keyed on the dit
# (CTS) and dah (DSR) contacts of paddles through the iambic keyer, whose marks and gaps
# in the recording are those of the
# sender at the header's 15 wpm: dits and element gaps of 79 ms, dahs of 242 ms. The gap
# between the letters follows the driver's real-time edges and may be disturbed on a loaded
# machine (one mark in eight allowed); the elements within a letter are exact.
# Usage: paddle_keying.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_tmux 80 25 screen-256color

# expect_copied_cq NAME WAV: CQ in the copy window, then, once the program has ended, in the
# recording.
expect_copied_cq() {
  local copied
  copied=$(screen_lines | sed -n 16p)
  [[ "$copied" == "CQ" ]] || fail "$1: the copy window reads '$copied', not CQ: $(screen_lines | sed -n 16,25p)"
  leave_hand_key
  local decoded
  decoded=$(decode_sound_file "$2")
  [[ "$decoded" == "CQ" ]] || fail "$1: the recording decodes as '$decoded', not CQ"
  echo "$1: copy window '$copied', recording decoded '$decoded'"
}

lines="$DATA_COPY/lines-straight"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/straight.wav" --decode
cq_on_straight_key "$lines"
sleep 0.7
expect_copied_cq straight "$DATA_COPY/straight.wav"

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
expect_sane_terminal
