#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Practice runs keep their time when the sound server does not keep its own: a file run at
# 20 wpm through a private server's null sink with nothing recording its monitor (so the
# sink may idle as a desktop's does), then with the sink suspended for 5 s in the middle
# of the run (pactl suspend-sink), each lasts as long as the same run with --no-sound, to
# 2 s, and after a stall the program says that the sound stalled. A sink suspended before
# the program starts is woken: the run is heard on the sink's monitor.
# Usage: sound_stall.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_pulse
start_tmux 80 25 screen-256color

text='PARIS PARIS CQ DE TONWICK K'
printf '%s\r\n' "$text" >"$DATA_COPY/SHORT.TXT"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# timed_file_run: the file run from the main menu to its end; RUN_MS holds how long it took.
timed_file_run() {
  local started
  started=$(now_ms)
  file_run_at_20wpm SHORT.TXT
  "$@"
  wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 120 || fail "the file run did not end at the file's end"
  RUN_MS=$(($(now_ms) - started))
}
nothing_more() { :; }
suspend_for_5s() {
  sleep 3
  env $PULSE_ENV pactl suspend-sink tw 1 || fail "pactl could not suspend the sink"
  sleep 5
  env $PULSE_ENV pactl suspend-sink tw 0
}

# expect_length WHAT: RUN_MS within 2 s of the run with --no-sound.
expect_length() {
  echo "$1: $RUN_MS ms (--no-sound: $silent_ms ms)"
  ((RUN_MS >= silent_ms - 2000 && RUN_MS <= silent_ms + 2000)) ||
    fail "$1: the run took $RUN_MS ms, against $silent_ms ms with --no-sound"
}

type_line "clear; cd '$DATA_COPY' && '$TONWICK' --no-sound; echo probe-exit=\$?"
start_with_defaults
timed_file_run nothing_more
silent_ms=$RUN_MS
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0

type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK'; echo probe-exit=\$?"
start_with_defaults
timed_file_run nothing_more
expect_length "with sound, nothing recording the sink"
timed_file_run suspend_for_5s
expect_length "with sound, the sink suspended for 5 s"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
notice=$(pane_text | grep -F 'tonwick: the sound stalled for')
# PulseAudio stops a suspended sink's streams, which the program reports after the end;
# PipeWire's pulse server goes on taking the stream's samples (measured: no stall to
# report), so there only the run's length is held to.
if [[ $SOUND_SERVER == pulseaudio ]]; then
  [[ -n "$notice" ]] || fail "no notice after the end that the sound stalled"
fi
echo "after the end: ${notice:-no stall to report}"

# Suspended before the start: the program wakes the sink, and the run is heard.
env $PULSE_ENV pactl suspend-sink tw 1 || fail "pactl could not suspend the sink"
recording="$PULSE_DIR/monitor.raw"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK'; echo probe-exit=\$?"
start_with_defaults
timed_file_run nothing_more
stop_recording
expect_length "with sound, the sink suspended before the start"
decoded=$(decode_raw "$recording")
[[ "$decoded" == "$text" ]] || fail "the sink suspended before the start played '$decoded', not '$text'"
echo "the sink suspended before the start: woken, decoded from its monitor: $decoded"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
expect_sane_terminal
