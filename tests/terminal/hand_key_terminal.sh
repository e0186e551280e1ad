#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hand-key practice with --key-input terminal, through a terminal with the kitty keyboard
# protocol played by our pty helper between the tmux pane and the program: it answers the
# protocol's query and sends Left and Right Ctrl press and release events at exact times.
# - Presses on either Ctrl with a straight key: one tone a press, each as long as the press
#   within 5 ms in the --record copy; paddles on Left (dit) and Right (dah) Ctrl: CQ with the
#   sender's element lengths, read back by the decoder.
# - The flags are pushed only while choice 6 runs, and as often popped as pushed whatever
#   ends the program: Esc and choice 7, Ctrl-C (Ctrl-Break, whose ending is the fatal
#   report's), SIGTERM, SIGHUP, SIGQUIT, a crash (SIGSEGV, SIGABRT), and a fatal report
#   after a loop.
# - A terminal that answers only the device attributes, and tmux itself: the notice, nothing
#   pushed, Esc still returns to the menu.
# Usage: hand_key_terminal.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/key_input_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_input_helpers
start_tmux 80 25 screen-256color

# The pid of the program: the helper's child.
tonwick_pid() { pgrep -P "$(probe_pid)" | head -1; }

# expect_log TEXT: the helper's log holds the line.
expect_log() {
  for ((i = 0; i < 30; i++)); do
    grep -qxF -- "$1" "$LOG" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the terminal's log is not '$1': $(cat "$LOG" 2>/dev/null)"
}

leave_hand_key() {
  keys esc@0
  answer 7 'Enter menu number (1-7) [ 6 ] ?'
  expect_exit 0
}

# A straight key on both Ctrl keys: presses of 300 and 100 ms, 600 ms apart. Each must
# sound as long as it was held within 5 ms; on a loaded machine the program may wake late
# once in a while, so one press in eight may be off by up to 25 ms. A mark is measured from
# where its rise passes a tenth of the peak to where its fall does, which reads a mark of
# exactly 300 ms as 298.3 ms: those are the lengths expected (and 98.3 for 100).
kitty_run -- -- --no-sound --record "$DATA_COPY/straight.wav" --key-input terminal
expect_log "pushes 2 pops 1 flags 10"  # asked once under the flags, then pushed for the loop
pane_text | grep -qF 'does not report key releases' && fail "the notice showed on a kitty terminal"
keys lctrl+@0 lctrl-@300 rctrl+@900 rctrl-@1000 lctrl+@1600 lctrl-@1900 rctrl+@2500 rctrl-@2600 \
  rctrl+@3200 rctrl-@3500 lctrl+@4100 lctrl-@4200 rctrl+@4800 rctrl-@5100 lctrl+@5700 lctrl-@5800
sleep 6.3
leave_hand_key
expect_log "pushes 2 pops 2 flags 0"
report=$("$TONE_LENGTHS" "$DATA_COPY/straight.wav" --marks 298.3,98.3 --gaps 601.7 --tolerance-ms 5 \
  --period-tolerance-ms 5 --max-disturbed-percent 13) || fail "the presses did not sound as long as they were held: $report"
loose=$("$TONE_LENGTHS" "$DATA_COPY/straight.wav" --marks 298.3,98.3 --gaps 601.7 --tolerance-ms 25 \
  --period-tolerance-ms 25) || fail "a press did not sound as long as it was held: $loose"
marks=$(mark_count "$report")
[[ "$marks" == 8 ]] || fail "8 presses sounded as $marks tones: $report"
echo "straight key on Left and Right Ctrl: $(echo "$report" | sed -n 's/^marks/marks/p')"
echo "$report" | sed -n 's/^\([0-9]* of [0-9]* marks disturbed\)/  \1/p'
expect_sane_terminal

# Paddles: CQ on Left (dit) and Right (dah) Ctrl, as the serial paddle test keys it.
kitty_run -- -- --no-sound --record "$DATA_COPY/paddles.wav" --key-input terminal --keyer iambic-b --decode
keys rctrl+@0 lctrl+@50 rctrl-@600 lctrl-@850 rctrl+@1100 lctrl+@1500 lctrl-@1800 rctrl-@2000
sleep 3
copied=$(screen_lines | sed -n 16p)
[[ "$copied" == "CQ" ]] || fail "paddles: the copy window reads '$copied', not CQ"
leave_hand_key
decoded=$(decode_sound_file "$DATA_COPY/paddles.wav")
[[ "$decoded" == "CQ" ]] || fail "paddles: the recording decodes as '$decoded', not CQ"
report=$("$TONE_LENGTHS" "$DATA_COPY/paddles.wav" --marks 79,242 --gaps 79,221 --tolerance-ms 3 \
  --period-tolerance-ms 1 --max-disturbed-percent 13) || fail "paddles: the elements are not the sender's: $report"
expect_log "pushes 2 pops 2 flags 0"
echo "paddles on Left and Right Ctrl: copy window '$copied', recording '$decoded'"

# Ctrl-C in the loop is Ctrl-Break: *Break*, the closing key, the flags popped.
kitty_run -- -- --no-sound --key-input terminal
keys ctrl-c@0
wait_for_text '*Break*' || fail "Ctrl-C as the kitty protocol sends it did not break"
wait_for_text 'Hit any key to return to system' || fail "no closing line after Ctrl-C"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_log "pushes 2 pops 2 flags 0"
expect_sane_terminal
echo "Ctrl-C in the loop: *Break*, status 1, as many pops as pushes"

# The signals that end the program through its unwinding, and crashes, in the loop.
for ending in TERM:143 HUP:129 QUIT:131 SEGV:139 ABRT:134; do
  kitty_run -- -- --no-sound --key-input terminal
  kill "-${ending%:*}" "$(tonwick_pid)"
  expect_exit "${ending#*:}"
  expect_log "pushes 2 pops 2 flags 0"
  expect_sane_terminal
  echo "SIG${ending%:*} in the loop: status ${ending#*:}, as many pops as pushes"
done

# A fatal report after a loop: the send text of the second choice 6 is missing.
kitty_run -- -- --no-sound --key-input terminal
keys esc@0
answer 6 'Enter menu number (1-7) [ 6 ] ?'
answer "NOSUCH.TXT" 'ENTER SEND TEXT FILE NAME (???.TXT) ['
wait_for_text 'Hit any key to return to system' || fail "no fatal report for a missing send text"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_log "pushes 2 pops 2 flags 0"
echo "fatal report after a loop: as many pops as pushes"

# A terminal without the protocol: the notice, nothing pushed, Esc to the menu.
kitty_run --da-only -- -- --no-sound --key-input terminal
wait_for_text 'This terminal does not report key releases' || fail "no notice on a terminal without the protocol"
keys lctrl+@0 lctrl-@300
leave_hand_key
expect_log "pushes 0 pops 0 flags 0"
echo "a terminal that answers only the device attributes: notice, nothing pushed, Esc works"

# tmux itself answers only the device attributes.
run_tonwick --no-sound --key-input terminal
start_with_defaults
answer 6 'Enter menu number (1-7)'
answer "" 'ENTER SEND TEXT FILE NAME (???.TXT) ['
wait_for_text 'This terminal does not report key releases' || fail "no notice in tmux"
tmux_cmd send-keys -t probe Escape
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
expect_sane_terminal
echo "tmux: notice, Esc works"

# --list-key-inputs asks the terminal it runs in, and ends with status 0.
for terminal in kitty:"reports key releases" da-only:"does not report key releases (no kitty"; do
  helper=""
  [[ ${terminal%%:*} == da-only ]] && helper=--da-only
  rm -f "$LOG"
  type_line "clear; '$KITTY' $helper --control '$CONTROL' --log '$LOG' -- '$TONWICK' --list-key-inputs; echo probe-exit=\$?"
  expect_exit 0
  pane_text | grep -E '^terminal ' | grep -qF "${terminal#*:}" ||
    fail "--list-key-inputs under ${terminal%%:*}: $(pane_text | grep -E '^terminal ')"
  expect_log "$([[ -n $helper ]] && echo "pushes 0 pops 0 flags 0" || echo "pushes 1 pops 1 flags 0")"
  echo "--list-key-inputs on a ${terminal%%:*} terminal: $(pane_text | grep -E '^terminal ' | sed 's/  */ /g')"
done
