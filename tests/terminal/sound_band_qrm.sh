#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file run at 20 wpm with a second station (--qrm), heard through a private sound server.
# The seed (--band-seed) names the station: its pitch, speed and traffic. The sink's
# recording, band-passed around each tone as a receiver tuned to it hears it and decoded by
# multimon-ng, reads as the file's text around the wanted tone, and around the second
# station's tone as a stretch of its own traffic. Skipped (status 77) where no sound server
# can run.
# Usage: sound_band_qrm.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
PLAN=$(dirname "$TONWICK")/tests/tonwick_second_station_plan
[[ -x "$PLAN" ]] || skip "second station tool not built at $PLAN (target tonwick_second_station_plan)"
start_pulse
start_tmux 80 25 screen-256color

# Seed 6: 380 Hz above the wanted tone at 17 wpm; the pass bands, 100 Hz either side of
# each tone, lie 180 Hz apart.
seed=6
tone_hz=750
mapfile -t plan < <("$PLAN" $seed)
offset_hz=${plan[0]} qrm_wpm=${plan[1]} traffic=${plan[2]}
echo "second station: $offset_hz Hz from the tone at $qrm_wpm wpm"
((offset_hz >= 300 || offset_hz <= -300)) || fail "seed $seed puts the second station only $offset_hz Hz away"
qrm_hz=$((tone_hz + offset_hz))

head -1 "$2/PARIS.TXT" >"$DATA_COPY/LINE1.TXT"
recording="$PULSE_DIR/monitor.raw"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK' --qrm --band-seed $seed; echo probe-exit=\$?"
file_run_to_its_end LINE1.TXT
stop_recording

# band_of RAW CENTRE-HZ: the recording as a receiver tuned to the centre hears it: a
# 200 Hz filter around it, and a gain control (fast attack, half a second's release) that
# holds a station's marks at one level while it comes and goes. multimon-ng's own level
# follows a station that fades by a few dB too slowly and loses its marks.
band_of() {
  local band
  band=$(mktemp)
  sox -V1 -t raw -e signed-integer -b 16 -c 1 -r $RECORD_RATE_HZ "$1" \
    -t raw -e signed-integer -b 16 -c 1 -r $RECORD_RATE_HZ "$band" sinc $(($2 - 100))-$(($2 + 100)) \
    compand 0.005,0.5 -90,-90,-46,-46,-36,-10,0,-10 pad 0 1
  echo "$band"
}

wanted_band=$(band_of "$recording" $tone_hz)
wanted=$(decode_raw "$wanted_band")
echo "decoded around $tone_hz Hz: $wanted"
expected=$(normalised_words <"$DATA_COPY/LINE1.TXT")
[[ "$wanted" == "$expected" ]] || fail "around the tone the recording decodes as '$wanted', not '$expected'"

qrm_band=$(band_of "$recording" $qrm_hz)
heard=$(decode_raw "$qrm_band")
echo "decoded around $qrm_hz Hz: $heard"
rm -f "$wanted_band" "$qrm_band"
# The run begins and ends in the middle of the station's overs, so its first and last words
# heard may be cut; the letters between must stand in its traffic as they were sent. The
# decoder's word spaces follow from the gaps it has measured at another speed, so letters
# alone are compared.
letters() { tr -d ' /'; }
inner=$(awk '{ for (i = 2; i < NF; ++i) printf "%s", $i }' <<<"$heard")
echo "inner letters: $inner (${#inner})"
((${#inner} >= 15)) || fail "around $qrm_hz Hz only '$heard' was heard: too little of the second station"
[[ "$(letters <<<"$traffic")" == *"$inner"* ]] || fail "around $qrm_hz Hz '$inner' is not in the second station's traffic '$traffic'"
echo "the file's text heard around the tone, $((${#inner})) letters of the second station's traffic around its own"
