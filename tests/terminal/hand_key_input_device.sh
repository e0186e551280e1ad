#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hand-key practice with --key-input on an input device (a USB key adapter), played through
# a stand-in preloaded into the real program: opening the device gives a FIFO into which the
# test's driver writes the kernel's struct input_event records, and the device's requests
# are answered from a shared file.
# - Presses of 300 and 120 ms whose press events reach the program 30 ms late and whose
#   releases come on time still sound as long as their stamps say, in the --record copy;
#   timed by the reads they would be 30 ms short.
# - The event clock is set to the monotonic clock, the device grabbed while choice 6 runs
#   and given back at Esc and at the end.
# - A buffer overflow (SYN_DROPPED) that swallows a release: the keys are read again and the
#   tone ends.
# - An unplug with the key down (reads fail with ENODEV): the tone ends, the program goes on
#   and Esc returns to the menu.
# - A device without permission: the notice in the send window, Esc works.
# Usage: hand_key_input_device.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/key_input_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_input_helpers
start_tmux 80 25 screen-256color

expect_device() {
  local shown
  shown=$("$INPUT_DRIVER" "$STATE" show)
  [[ "$shown" == "$1" ]] || fail "the device: expected '$1', got '$shown'"
}

back_to_menu() {
  tmux_cmd send-keys -t probe Escape
  wait_for_text 'Enter menu number (1-7) [ 6 ] ?' || fail "Esc did not return to the menu"
}

# Late press events, timely releases.
device_run -- -- --no-sound --record "$DATA_COPY/late.wav"
expect_device "grabbed 1 grabs 1 ungrabs 0 clock 1 opens 1"
"$INPUT_DRIVER" "$STATE" "$FIFO" keys lctrl+@0~30 lctrl-@300 lctrl+@1000~30 lctrl-@1120 rctrl+@2000~30 rctrl-@2300 \
  rctrl+@3000~30 rctrl-@3120
sleep 0.5
back_to_menu
expect_device "grabbed 0 grabs 1 ungrabs 1 clock 1 opens 1"
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
report=$("$TONE_LENGTHS" "$DATA_COPY/late.wav" --marks 300,120 --gaps 700,880 --tolerance-ms 5 --period-tolerance-ms 6) ||
  fail "the marks are not as long as their stamps say: $report"
marks=$(mark_count "$report")
[[ "$marks" == 4 ]] || fail "4 presses sounded as $marks tones: $report"
echo "presses handed over 30 ms late: $(echo "$report" | sed -n 's/^marks/marks/p'); grabbed in the loop, given back at Esc"

# A release lost in a buffer overflow; then an unplug with the key down.
device_run -- -- --no-sound --record "$DATA_COPY/dropped.wav"
"$INPUT_DRIVER" "$STATE" "$FIFO" keys lctrl+@0 dropped@400 lctrl+@1000
sleep 0.3
"$INPUT_DRIVER" "$STATE" "$FIFO" unplug
sleep 0.5
pane_text | grep -qF 'probe-exit=' && fail "the program ended when the device went away"
back_to_menu
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
report=$("$TONE_LENGTHS" "$DATA_COPY/dropped.wav" --marks 400,320 --gaps 600 --tolerance-ms 35 --period-tolerance-ms 60) ||
  fail "the dropped release or the unplug did not end the tone: $report"
echo "SYN_DROPPED and unplug: $(echo "$report" | sed -n 's/^marks/marks/p'), the program went on, Esc worked"

# No permission.
device_run --refuse 13 -- -- --no-sound
wait_for_text "Cannot open key input $DEVICE: permission denied" || fail "no notice for a device without permission"
back_to_menu
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
expect_device "grabbed 0 grabs 0 ungrabs 0 clock -1 opens 0"
expect_sane_terminal
echo "a device without permission: the notice, Esc works"
