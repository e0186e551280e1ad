#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The call sign speed test on the real program, heard through a private sound server: three
# calls at 20 wpm, each answered wrong. The sink's monitor and the --record copy both decode
# to the calls that the result screen lists as missed, in their order. Skipped (status 77)
# where no sound server can run.
# Usage: trainer_calls.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_pulse
start_tmux 80 25 screen-256color

recording="$PULSE_DIR/monitor.raw"
wav="$DATA_COPY/calls.wav"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK' --calls --record '$wav'; echo probe-exit=\$?"
answer "" 'Cw speed adjust [ 1 ] ?'
answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
answer 20 'Starting character wpm'
answer 3 'Number of calls (1-1000)'
answer "" 'Tone Hz (100-3000)'
for call in 1 2 3; do
  wait_for_text "Call $call of 3" 30 || fail "call $call did not come"
  # Typed while the call still sounds: the keys wait for the answer.
  tmux_cmd send-keys -t probe -l "Q"
  tmux_cmd send-keys -t probe Enter
done
wait_for_text 'Press any key to end' 30 || fail "the result did not come"
listed=$(pane_text | sed -n 's/^ *\([A-Z0-9/]*\) *typed Q .*/\1/p' | tr '\n' ' ' | sed 's/ $//')
echo "missed calls listed: $listed"
[[ $(wc -w <<<"$listed") -eq 3 ]] || fail "the result lists '$listed', not three missed calls"
pane_text | grep -qF 'Calls answered 3 of 3     right 0 (0 %)' || fail "the result does not count three wrong answers"
tmux_cmd send-keys -t probe Space
expect_exit 0
expect_sane_terminal
stop_recording

from_sink=$(decode_raw "$recording")
from_file=$(decode_sound_file "$wav")
echo "decoded from the sink: $from_sink; from the recording: $from_file"
[[ "$from_sink" == "$listed" ]] || fail "the sink decodes as '$from_sink', not '$listed'"
[[ "$from_file" == "$listed" ]] || fail "the recording decodes as '$from_file', not '$listed'"
echo "calls heard as listed through $SOUND_SERVER and in the recording"
