# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests of --key-input terminal and --key-input /dev/input/..., sourced after
# tmux_helpers.bash: our kitty-protocol terminal between the pane and the program, and the
# input device stand-in preloaded into the program with the driver that plays its events.

# find_key_input_helpers: the helpers' paths, a FIFO for the terminal's key scripts and
# one for the device's events.
find_key_input_helpers() {
  KITTY=${TONWICK_KITTY_PTY:-$(dirname "$TONWICK")/tests/tonwick_kitty_pty}
  INPUT_STANDIN=${TONWICK_INPUT_STANDIN:-$(dirname "$TONWICK")/tests/libtonwick_input_standin.so}
  INPUT_DRIVER=${TONWICK_INPUT_DRIVER:-$(dirname "$TONWICK")/tests/tonwick_input_driver}
  [[ -x "$KITTY" ]] || skip "kitty terminal helper not built at $KITTY (target tonwick_kitty_pty)"
  [[ -e "$INPUT_STANDIN" ]] || skip "input device stand-in not built at $INPUT_STANDIN (target tonwick_input_standin)"
  [[ -x "$INPUT_DRIVER" ]] || skip "input driver not built at $INPUT_DRIVER (target tonwick_input_driver)"
  CONTROL="$DATA_COPY/keys.fifo"
  LOG="$DATA_COPY/kitty.log"
  DEVICE=/dev/input/by-id/tonwick-test-event-kbd
  STATE="$DATA_COPY/input.state"
  FIFO="$DATA_COPY/input.fifo"
  mkfifo "$CONTROL" "$FIFO"
}

# Up to the listing of the send text in choice 6, from the program's start.
enter_hand_key() {
  start_with_defaults
  answer 6 'Enter menu number (1-7)'
  answer "" 'ENTER SEND TEXT FILE NAME (???.TXT) ['
  wait_for_text 'VVV VVV DE TONWICK' || fail "the send text was not listed"
  sleep 0.5
}

# kitty_run [HELPER_OPTIONS...] -- [ENVIRONMENT...] -- TONWICK_OPTIONS...: the program behind
# our kitty terminal, up to choice 6.
kitty_run() {
  local helper=() environment=()
  while [[ $1 != -- ]]; do
    helper+=("$1")
    shift
  done
  shift
  while [[ $1 != -- ]]; do
    environment+=("$1")
    shift
  done
  shift
  rm -f "$LOG"
  type_line "clear; cd '$DATA_COPY' && env ${environment[*]} '$KITTY' ${helper[*]} --control '$CONTROL' --log '$LOG' -- '$TONWICK' $*; echo probe-exit=\$?"
  enter_hand_key
}

# keys KEY@MS...: a script for our kitty terminal to type.
keys() { echo "$*" >"$CONTROL"; }

# device_run [CREATE_OPTIONS...] -- [ENVIRONMENT...] -- TONWICK_OPTIONS...: the program on the
# stand-in device, up to choice 6.
device_run() {
  local create=() environment=()
  while [[ $1 != -- ]]; do
    create+=("$1")
    shift
  done
  shift
  while [[ $1 != -- ]]; do
    environment+=("$1")
    shift
  done
  shift
  "$INPUT_DRIVER" "$STATE" create "${create[@]}"
  type_line "clear; cd '$DATA_COPY' && env ${environment[*]} TONWICK_STANDIN_INPUT=$DEVICE TONWICK_STANDIN_INPUT_FIFO='$FIFO' \
TONWICK_STANDIN_INPUT_STATE='$STATE' ASAN_OPTIONS=\${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD='$INPUT_STANDIN' \
'$TONWICK' --key-input $DEVICE $*; echo probe-exit=\$?"
  enter_hand_key
}

# mark_count REPORT: how many marks tonwick_tone_lengths found.
mark_count() { echo "$1" | sed -n 's/^marks (ms x count)://p' | tr ' ' '\n' | awk -Fx '{n += $2} END {print n + 0}'; }
