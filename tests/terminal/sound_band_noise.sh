#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file run at 20 wpm with band noise 20 dB below the signal (--snr 20), heard through a
# private sound server: the sink's recording and the --record copy, decoded by multimon-ng,
# read back as the file's text exactly. Skipped (status 77) where no sound server can run.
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
start_pulse
start_tmux 80 25 screen-256color

text='PARIS PARIS CQ DE TONWICK K'
printf '%s\r\n' "$text" >"$DATA_COPY/SHORT.TXT"
recording="$PULSE_DIR/monitor.raw"
wav="$DATA_COPY/noisy.wav"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK' --snr 20 --record '$wav'; echo probe-exit=\$?"
file_run_to_its_end SHORT.TXT
stop_recording
raw=$DATA_COPY/noisy.raw
raw_of_sound_file "$wav" "$raw"

for source in sink file; do
  [[ $source == sink ]] && samples=$recording || samples=$raw
  held=$(decode_raw_held "$samples")
  echo "decoded from the $source through the noise, threshold held: $held"
  [[ "$held" == "$text" ]] || fail "the $source's recording decodes as '$held', not '$text'"
  free=$(decode_raw "$samples")
  echo "decoded from the $source through the noise, threshold free: $free"
  [[ "${free#* }" == "${text#* }" ]] ||
    fail "from its second word the $source's recording decodes as '${free#* }', not '${text#* }'"
done
