#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder's copy of a file run at 20 wpm, decoded by multimon-ng, reads back as the
# file's text, and its marks and gaps have the lengths the speed asks for.
# Usage: sound_record.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
start_tmux 80 25 screen-256color

# The first line of the shipped PARIS.TXT: forty seconds at 20 wpm, the whole file would
# take more than three minutes.
head -1 "$2/PARIS.TXT" >"$DATA_COPY/LINE1.TXT"
wav="$DATA_COPY/run.wav"
run_tonwick --no-sound --record "$wav"
file_run_to_its_end LINE1.TXT

expected=$(normalised_words <"$DATA_COPY/LINE1.TXT")
decoded=$(decode_sound_file "$wav")
echo "decoded: $decoded"
[[ "$decoded" == "$expected" ]] || fail "the recording decodes as '$decoded', not '$expected'"

# At 20 wpm a dit is 34 fast ticks (58.4 ms) and a dah 105 (180.2 ms); after a mark come
# 34 ticks of element gap, after a character 70 more (178.5 ms in all), after a word 141
# more (420.5 ms), after the line's end another 141 (662.5 ms). Measured marks read about
# 2 ms short and gaps as much long (the 4 ms rise and fall); the recorder writes the
# timeline sample by sample, so every mark-to-mark period is exact to a sample or two.
# A program thread woken late on a loaded machine misses the last fast tick in which it
# may queue and stretches one gap by a tick; one mark in fifty may show that.
"$TONE_LENGTHS" "$wav" --marks 58.4,180.2 --gaps 58.4,178.5,420.5,662.5 --tolerance-ms 2.5 \
  --period-tolerance-ms 0.1 --max-disturbed-percent 2 || fail "marks or gaps of the recording have the wrong lengths"
echo "recording: decoded to the file's text, marks and gaps within 2.5 ms, periods within 0.1 ms"
