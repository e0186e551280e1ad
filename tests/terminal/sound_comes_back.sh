#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound server that dies in the middle of a run and comes back: the run goes on silently
# on the clock, the next practice run plays through the server again (its sink's monitor,
# recorded, decodes to the file's text), and after the end the program says both.
# Skipped (status 77) where no sound server can run.
# Usage: sound_comes_back.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_pulse
# Measured: a private PipeWire started a second time in the same directory answers, but
# its null sink plays nothing, to a client started afresh as well; only PulseAudio can
# show here what the trainer does when its server comes back.
[[ $SOUND_SERVER == pulseaudio ]] || skip "a private $SOUND_SERVER does not play again once restarted here"
start_tmux 80 25 screen-256color

text='PARIS CQ DE TONWICK K'
printf '%s\r\n' "$text" >"$DATA_COPY/SHORT.TXT"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK'; echo probe-exit=\$?"
start_with_defaults

file_run_at_20wpm SHORT.TXT
sleep 2
kill_pulse
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 60 || fail "the run did not go on to the file's end without its server"
echo "server killed mid-run: the run went on to the file's end"

restart_pulse || fail "the sound server did not start again"
recording="$PULSE_DIR/monitor.raw"
record_sink "$recording"
file_run_at_20wpm SHORT.TXT
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 60 || fail "the second run did not reach the file's end"
stop_recording
decoded=$(decode_raw "$recording")
echo "decoded from the sink in the next run: $decoded"
[[ "$decoded" == "$text" ]] || fail "the next run's sound decodes as '$decoded', not '$text'"

answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
stopped=$(pane_text | grep -F 'tonwick: the sound stopped during the run: ')
back=$(pane_text | grep -F 'tonwick: the sound came back for a later run, on ')
[[ -n "$stopped" && -n "$back" ]] || fail "the notices after the end do not tell both what happened"
echo "after the end: $stopped / $back"
expect_sane_terminal
