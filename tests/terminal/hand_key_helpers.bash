# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the hand-key tests of the real program, sourced after tmux_helpers.bash and
# sound_helpers.bash: the serial driver stand-in preloaded into the program, which answers
# the modem-line requests of one device from a shared-memory file, and the driver that
# plays a key on that file in real time.

KEY_DEVICE=/dev/tonwick-test-key

find_key_standin() {
  STANDIN=${TONWICK_MODEM_STANDIN:-$(dirname "$TONWICK")/tests/libtonwick_modem_standin.so}
  DRIVER=${TONWICK_KEY_DRIVER:-$(dirname "$TONWICK")/tests/tonwick_key_driver}
  [[ -e "$STANDIN" ]] || skip "serial driver stand-in not built at $STANDIN (target tonwick_modem_standin)"
  [[ -x "$DRIVER" ]] || skip "key driver not built at $DRIVER (target tonwick_key_driver)"
}

# The program plays nothing unless a test has started a sound server and called
# hand_key_heard: then it plays through that server.
HAND_KEY_SOUND="--no-sound"
hand_key_heard() { HAND_KEY_SOUND="env $PULSE_ENV"; }

# hand_key_run LINES WAV [OPTIONS...]: the program on the stand-in port, from its start to
# the listing of the send text in hand-key practice, recording into WAV (none where WAV is
# empty). A sanitizer build lets the stand-in load first.
hand_key_run() {
  local lines=$1 record="" sound_env="" no_sound=$HAND_KEY_SOUND
  [[ -n "$2" ]] && record="--record '$2'"
  shift 2
  if [[ "$HAND_KEY_SOUND" != --no-sound ]]; then
    sound_env=$HAND_KEY_SOUND
    no_sound=""
  fi
  type_line "clear; cd '$DATA_COPY' && $sound_env TONWICK_STANDIN_DEVICE=$KEY_DEVICE TONWICK_STANDIN_LINES='$lines' \
ASAN_OPTIONS=\${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD='$STANDIN' \
'$TONWICK' $no_sound $record --key-port1 $KEY_DEVICE $*; echo probe-exit=\$?"
  start_with_defaults
  answer 6 'Enter menu number (1-7)'
  answer "" 'ENTER SEND TEXT FILE NAME (???.TXT) [ SEND1.TXT ] ?'
  wait_for_text 'VVV VVV DE TONWICK' || fail "the send text was not listed"
  pane_text | grep -qF 'Cannot open key port' && fail "the stand-in port was not opened"
  sleep 0.5
}

leave_hand_key() {
  tmux_cmd send-keys -t probe Escape
  answer 7 'Enter menu number (1-7) [ 6 ] ?'
  expect_exit 0
}

# "CQ" as a hand keys it on paddles, in ms from the start: cq_on_paddles DIT DAH LINES. C:
# the dah paddle, the dit paddle squeezed in, the dah let go in the second dah, the dit in
# the last dit. Q (after a letter gap of about 220 ms): the dah paddle held, the dit pressed
# in the second dah and let go in the dit, the dah let go in the last dah. Every edge lies
# 30 ms or more from an element boundary, and modes A and B read it alike.
cq_on_paddles() {
  local dit=$1 dah=$2
  "$DRIVER" "$3" contacts "$dah+@0" "$dit+@50" "$dah-@600" "$dit-@850" \
    "$dah+@1100" "$dit+@1500" "$dit-@1800" "$dah-@2000"
}

# "CQ" on a straight key, 60 ms units (20 wpm): C, a letter gap of 180 ms, Q.
cq_on_straight_key() {
  "$DRIVER" "$1" contacts cts+@0 cts-@180 cts+@240 cts-@300 cts+@360 cts-@540 cts+@600 cts-@660 \
    cts+@840 cts-@1020 cts+@1080 cts-@1260 cts+@1320 cts-@1380 cts+@1440 cts-@1620
}
