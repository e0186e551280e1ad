#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file run at 20 wpm with band noise 20 dB below the signal (--snr 20): the recording,
# decoded by multimon-ng, still reads back as the file's text from its second word on.
# multimon-ng's detector sets its level during the first letter, and with noise from the
# first mark on it may run that letter's first two elements together (P read as an O
# umlaut), so the first word is left out of the comparison.
# Usage: sound_band_noise.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_tmux 80 25 screen-256color

text='PARIS PARIS CQ DE TONWICK K'
printf '%s\r\n' "$text" >"$DATA_COPY/SHORT.TXT"
wav="$DATA_COPY/noisy.wav"
run_tonwick --no-sound --snr 20 --record "$wav"
start_with_defaults
file_run_at_20wpm SHORT.TXT
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 60 || fail "the file run did not end at the file's end"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
expect_sane_terminal

decoded=$(decode_sound_file "$wav")
echo "decoded through the noise: $decoded"
[[ "${decoded#* }" == "${text#* }" ]] || fail "the recording decodes as '$decoded', not '$text'"
