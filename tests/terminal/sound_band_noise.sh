#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file run at 20 wpm with band noise 20 dB below the signal (--snr 20): the recording,
# decoded by multimon-ng, reads back as the file's text exactly.
# The noise is on from the run's start, a quarter of a second before the first mark, as a
# receiver's is. multimon-ng left to itself sets its mark threshold from what it has heard
# so far, starting low: noise before any mark reads as marks that run into the first
# letter (P read as an O umlaut or a parenthesis), as it does with a tone and noise that
# sox makes. So the whole text is read with its threshold held at the level it settles
# on, which judges the first letter as strictly as the rest; and left to itself it must
# read everything from the second word on.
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

held=$(decode_sound_file "$wav" decode_raw_held)
echo "decoded through the noise, threshold held: $held"
[[ "$held" == "$text" ]] || fail "the recording decodes as '$held', not '$text'"
free=$(decode_sound_file "$wav")
echo "decoded through the noise, threshold free: $free"
[[ "${free#* }" == "${text#* }" ]] || fail "from its second word the recording decodes as '${free#* }', not '${text#* }'"
