#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Timing on a loaded machine: a 5/15 wpm file run recorded with --record while a busy loop
# runs on every core. A program thread woken late must not stretch a gap: every mark's
# start lies where the durations put it, each start-to-start step exact to a few samples.
# Usage: sound_load.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_tmux 80 25 screen-256color

# Two words of one element kind each, a word of both, with the blanks between words where
# the queue runs down to one tone: what a late wake-up used to stretch.
printf 'PARIS EEE TTT 5H0\r\n' >"$DATA_COPY/LOAD.TXT"
wav="$DATA_COPY/load.wav"
busy_loops=()
stop_busy_loops() { for pid in "${busy_loops[@]}"; do kill "$pid" 2>/dev/null; done; }
at_exit stop_busy_loops
for ((i = 0; i < $(nproc); i++)); do
  (while :; do :; done) &
  busy_loops+=($!)
done

run_tonwick --no-sound --record "$wav"
start_with_defaults
answer 4 'Enter menu number (1-7)'
answer LOAD.TXT 'Enter file name  ['
answer "" 'Overall wpm  [ 5 ] ?'
answer "" 'Character wpm  [ 15 ] ?'
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 120 || fail "the file run did not end at the file's end"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
stop_busy_loops

# At 15 wpm character speed a dit and the element gap are 46 fast ticks, a dah 141; at 5
# wpm overall the character gap is 831 ticks more and the word gap 1171 more again.
ms() { awk -v t="$1" 'BEGIN { printf "%.4f", t * 2048 * 1000 / 1193182 }'; }
marks="$(ms 46),$(ms 141)"
gaps="$(ms 46),$(ms $((46 + 831))),$(ms $((46 + 831 + 1171)))"
# Marks read 2 ms short and gaps as much long (the rise and fall); the periods from one
# mark's start to the next are free of that: 0.1 ms is under 5 samples at 44.1 kHz.
"$TONE_LENGTHS" "$wav" --marks "$marks" --gaps "$gaps" --tolerance-ms 2.5 --period-tolerance-ms 0.1 ||
  fail "a step of the recording under load is off the durations"
echo "under load on $(nproc) cores: every mark-to-mark step of the recording on the durations"
