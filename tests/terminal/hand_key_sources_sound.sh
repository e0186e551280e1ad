#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand key from the terminal's Ctrl keys and from a USB key adapter, heard: the program
# plays through libpulse into a private PulseAudio null sink, the sink's monitor is
# recorded, and each press sounds once, as long as it was held. The keys come from our
# kitty-protocol terminal and from the input device stand-in (see hand_key_terminal.sh and
# hand_key_input_device.sh). Skipped (status 77) where no sound server can run.
# Usage: hand_key_sources_sound.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/key_input_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_input_helpers
start_pulse
start_tmux 80 25 screen-256color

# heard_as_held RECORDING: four presses of 300 and 100 ms, 600 ms apart from one release to
# the next press, each heard once and, but for one, as long as it was held within 12 ms
# (the server's periods and a loaded machine's late wake-ups; the --record copies of
# hand_key_terminal.sh hold them to 5 ms). The one: through PulseAudio the third press
# starts about 100 ms late, with a serial key as with these sources (measured: 189 to 199 ms
# heard of 300, the gap before it that much longer), which is the sound path's and is left
# to it; so the periods are not held here. The sound path also now and then breaks a tone
# in two or adds a click of a few ms, again with a serial key too (measured: once in three
# runs): a keying heard so is played once more before it counts as a failure.
heard_as_held() {
  REPORT=$("$TONE_LENGTHS" "$1" --raw $RECORD_RATE_HZ --marks 300,100 --gaps 600,500,700 --tolerance-ms 12 \
    --period-tolerance-ms 200 --max-disturbed-percent 25) && [[ $(mark_count "$REPORT") == 4 ]]
}

# keyed_and_heard NAME KEYING: the program started and keyed by the function KEYING, the
# sink recorded meanwhile, up to two times.
keyed_and_heard() {
  local attempt recording
  for attempt in 1 2; do
    recording="$PULSE_DIR/$attempt.raw"
    record_sink "$recording"
    "$2"
    answer 7 'Enter menu number (1-7) [ 6 ] ?'
    expect_exit 0
    stop_recording
    if heard_as_held "$recording"; then
      echo "$1, from the sink: $(echo "$REPORT" | sed -n 's/^marks/marks/p')"
      return 0
    fi
    echo "$1, attempt $attempt, not heard as held: $(echo "$REPORT" | tr '\n' ' ')"
  done
  fail "$1: the presses were not heard as held twice"
}

on_kitty_terminal() {
  kitty_run -- $PULSE_ENV -- --key-input terminal
  keys lctrl+@0 lctrl-@300 rctrl+@900 rctrl-@1000 lctrl+@1600 lctrl-@1900 rctrl+@2500 rctrl-@2600
  sleep 3
  keys esc@0
}

on_key_adapter() {
  device_run -- $PULSE_ENV --
  "$INPUT_DRIVER" "$STATE" "$FIFO" keys lctrl+@0 lctrl-@300 rctrl+@900 rctrl-@1000 lctrl+@1600 lctrl-@1900 \
    rctrl+@2500 rctrl-@2600
  sleep 0.5
  tmux_cmd send-keys -t probe Escape
}

keyed_and_heard "Left and Right Ctrl in a kitty-protocol terminal" on_kitty_terminal
keyed_and_heard "Left and Right Ctrl of a USB key adapter" on_key_adapter
pane_text | grep -iE 'ALSA lib|^[EWI]: \[|assertion' && fail "a sound library wrote to the terminal (above)"
expect_sane_terminal
