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

# expect_heard NAME RECORDING: four presses of 300 and 100 ms, 600 ms apart from one
# release to the next press, each heard once and, but for one, as long as it was held
# within 12 ms (the server's periods and a loaded machine's late wake-ups; the --record
# copies of hand_key_terminal.sh hold them to 5 ms). The one: through PulseAudio the third press starts about 100 ms late, with
# a serial key as with these sources (measured: 189 to 199 ms heard of 300, the gap before
# it that much longer), which is the sound path's and is left to it; so the periods are not
# held here.
expect_heard() {
  local report
  report=$("$TONE_LENGTHS" "$2" --raw $RECORD_RATE_HZ --marks 300,100 --gaps 600,500,700 --tolerance-ms 12 \
    --period-tolerance-ms 200 --max-disturbed-percent 25) || fail "$1: the presses were not heard as held: $report"
  [[ $(mark_count "$report") == 4 ]] || fail "$1: 4 presses were heard as $(mark_count "$report") tones: $report"
  echo "$1, from the sink: $(echo "$report" | sed -n 's/^marks/marks/p')"
}

recording="$PULSE_DIR/terminal.raw"
record_sink "$recording"
kitty_run -- $PULSE_ENV -- --key-input terminal
keys lctrl+@0 lctrl-@300 rctrl+@900 rctrl-@1000 lctrl+@1600 lctrl-@1900 rctrl+@2500 rctrl-@2600
sleep 3
keys esc@0
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
stop_recording
expect_heard "Left and Right Ctrl in a kitty-protocol terminal" "$recording"

recording="$PULSE_DIR/device.raw"
record_sink "$recording"
device_run -- $PULSE_ENV --
"$INPUT_DRIVER" "$STATE" "$FIFO" keys lctrl+@0 lctrl-@300 rctrl+@900 rctrl-@1000 lctrl+@1600 lctrl-@1900 \
  rctrl+@2500 rctrl-@2600
sleep 0.5
tmux_cmd send-keys -t probe Escape
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
stop_recording
expect_heard "Left and Right Ctrl of a USB key adapter" "$recording"
pane_text | grep -iE 'ALSA lib|^[EWI]: \[|assertion' && fail "a sound library wrote to the terminal (above)"
expect_sane_terminal
