#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real sound path: the program plays a file run at 20 wpm through libpulse into a
# private sound server's null sink (PulseAudio or PipeWire); the sink's monitor, recorded, decodes to the file's text
# and has the marks and gaps the speed asks for. Then the sound server is killed in the
# middle of a second run, which must go on silently on the clock to the file's end, and
# the program says so after it ends. Skipped (status 77) where no sound server can run.
# Usage: sound_pulse.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_pulse
start_tmux 80 25 screen-256color

text='PARIS PARIS CQ DE TONWICK K'
printf '%s\r\n' "$text" >"$DATA_COPY/SHORT.TXT"
recording="$PULSE_DIR/monitor.raw"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK'; echo probe-exit=\$?"
start_with_defaults
started=$SECONDS
file_run_at_20wpm SHORT.TXT
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 60 || fail "the file run did not end at the file's end"
with_sound=$((SECONDS - started))
stop_recording

# On a loaded machine the server, or the program, now and then wakes late and stretches a
# gap; five marks in a hundred may show that.
expect_heard_at_20wpm "$recording" "$text" 5
echo "sound through $SOUND_SERVER: decoded to the text, marks and gaps as at 20 wpm"

# The same run again; three seconds in, the sound server dies. The run must reach the
# file's end on the clock, taking as long as the first run did (to a second or two).
started=$SECONDS
file_run_at_20wpm SHORT.TXT
sleep 3
kill_pulse
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 60 || fail "the run did not go on to the file's end without its sound server"
without_sound=$((SECONDS - started))
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
notice=$(pane_text | grep -F 'tonwick: the sound stopped during the run')
[[ -n "$notice" ]] || fail "no notice after the end that the sound stopped"
echo "after the end: $notice"
pane_text | grep -iE 'ALSA lib|^[EWI]: \[|assertion' && fail "a sound library wrote to the terminal (above)"
expect_sane_terminal
((without_sound >= with_sound - 2 && without_sound <= with_sound + 2)) ||
  fail "the run took $without_sound s without its sound server and $with_sound s with it"
echo "sound server killed mid-run: the run went on to the file's end in $without_sound s ($with_sound s with sound), status 0"
