#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ALSA output on a device that plays in real time: the program plays a file run at
# 20 wpm through the ALSA plugin of the private sound server (ALSA's pulse plugin for
# PulseAudio, PipeWire's own for PipeWire; --audio-device names no sink of the server, so
# the ALSA output opens that PCM) into its null sink, recorded at the monitor. The run is
# written ahead into a deep buffer, so no late wake-up lets the device run dry: the
# recording decodes to the text and its marks, gaps and mark-to-mark periods have their
# lengths. Skipped where no sound server can run or its ALSA plugin is not installed
# (libasound2-plugins, pipewire-alsa). Then the hand key and the paddles through the same PCM.
# Usage: sound_alsa.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
source "$(dirname "$0")/hand_key_sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_pulse
alsa_route
pcm=$ALSA_PCM
start_tmux 80 25 screen-256color

# The first line of the shipped PARIS.TXT, about forty seconds at 20 wpm.
head -1 "$2/PARIS.TXT" >"$DATA_COPY/LINE1.TXT"
recording="$PULSE_DIR/monitor.raw"
record_sink "$recording"
type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK' --audio-device $pcm; echo probe-exit=\$?"
start_with_defaults
file_run_at_20wpm LINE1.TXT
# The server names its client: ALSA's plugin, not the program's own PulseAudio output.
client=$(env $PULSE_ENV pactl list sink-inputs | grep -F 'application.name')
echo "playing into the sink: $client"
grep -qi 'ALSA' <<<"$client" || fail "the program does not play through ALSA: $client"
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 90 || fail "the file run did not end at the file's end"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
stop_recording
pane_text | grep -iE 'ALSA lib|^[EWI]: \[|assertion' && fail "a sound library wrote to the terminal (above)"

# A device that ran dry would stretch the gap it fell in; on a quiet machine none is
# stretched. On a loaded one the program or the server now and then wakes late, as
# through the server's own protocol: five marks in a hundred may show that.
expect_heard_at_20wpm "$recording" "$(normalised_words <"$DATA_COPY/LINE1.TXT")" 5
echo "sound through ALSA into $SOUND_SERVER: decoded to the text, every mark and gap as at 20 wpm"

# The hand key through ALSA, on the short periods the oscillator plays on: COUNT presses
# of 100 ms GAP ms apart, each one tone of its hold to 5 ms, press to press to 10 ms. The
# fall follows the release, whether the program writes over queued silence (PipeWire's
# plugin: a tone reads about 1.6 ms longer) or keeps three periods written ahead (ALSA's
# pulse plugin: 1-3 ms longer). The first press starts the device from silence and may
# come later than the rest: one in eight may miss. Over a second apart, every press finds
# the device dropped and starts it again, and keeps its length as the rest do.
hand_key_heard
keyed_presses() {
  local gap=$1 count=$2 lines="$DATA_COPY/lines-alsa-$1" keyed="$PULSE_DIR/keyed-$1.raw"
  "$DRIVER" "$lines" create
  record_sink "$keyed"
  hand_key_run "$lines" "$DATA_COPY/keyed-$gap.wav" --audio-device $pcm
  "$DRIVER" "$lines" presses --hold-ms 100 --gap-ms "$gap" $(printf '0:0 %.0s' $(seq "$count"))
  sleep 0.7
  leave_hand_key
  stop_recording
  # Under the sanitizers the program runs several times slower than a learner's, and now
  # and then the writer wakes too late to keep the few milliseconds of the short periods
  # fed: a press comes out split by a gap or two. There every press must still sound for
  # its whole hold, the pieces of a split one together; the lengths are judged by the plain
  # build.
  # A press after a pause waits for the device to start again, a sound server's plugin for
  # its graph's next cycle, so there the gaps and the presses' spacing are judged to 30 ms.
  local judged=13 spacing=10 report marks tones sounded
  [[ -n "${TONWICK_SANITIZED:-}" ]] && judged=100
  ((gap > 1000)) && spacing=30
  report=$("$TONE_LENGTHS" "$keyed" --raw $RECORD_RATE_HZ --marks 100 --gaps "$gap" --tolerance-ms 5 \
    --gap-tolerance-ms $spacing --period-tolerance-ms $spacing --max-disturbed-percent $judged) ||
    fail "presses $gap ms apart through ALSA off by more than 5 ms: $report"
  marks=$(echo "$report" | sed -n 's/^marks (ms x count)://p' | tr ' ' '\n' | grep x)
  tones=$(awk -Fx '{n += $2} END {print n + 0}' <<<"$marks")
  if [[ -n "${TONWICK_SANITIZED:-}" ]]; then
    sounded=$(awk -Fx '{ms += $1 * $2} END {printf "%.0f", ms}' <<<"$marks")
    ((tones >= count && sounded >= count * 95 && sounded <= count * 105)) ||
      fail "$count presses of 100 ms $gap ms apart sounded through ALSA as $tones tones of $sounded ms in all: $report"
    echo "the hand key through ALSA, $gap ms apart, sanitized build ($sounded ms sounded, lengths not judged): $(echo "$report" | grep '^marks')"
  else
    [[ "$tones" == "$count" ]] || fail "$count presses $gap ms apart sounded through ALSA as $tones tones: $report"
    echo "the hand key through ALSA, $gap ms apart: $(echo "$report" | grep '^marks')"
  fi
}
keyed_presses 400 20
keyed_presses 1600 6
# The paddles through the same PCM: the plugin takes its samples some milliseconds
# before they sound, and each element must still join its gap. Under the sanitizers the
# keyer's element spacing now and then strays by more than 5 ms from the driver's edges
# (the keyer's loop, several times slower there, whichever way the writer paces): there
# the paddles are not judged.
if [[ -n "${TONWICK_SANITIZED:-}" ]]; then
  echo "the paddles through ALSA: not judged under the sanitizers"
else
  paddles_cq_heard --audio-device $pcm
fi
