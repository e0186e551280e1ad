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

# hand_key_run LINES WAV [OPTIONS...]: the program on the stand-in port, from its start to
# the listing of the send text in hand-key practice. A sanitizer build lets the stand-in
# load first.
hand_key_run() {
  local lines=$1 wav=$2
  shift 2
  type_line "clear; cd '$DATA_COPY' && TONWICK_STANDIN_DEVICE=$KEY_DEVICE TONWICK_STANDIN_LINES='$lines' \
ASAN_OPTIONS=\${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD='$STANDIN' \
'$TONWICK' --no-sound --record '$wav' --key-port1 $KEY_DEVICE $*; echo probe-exit=\$?"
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
