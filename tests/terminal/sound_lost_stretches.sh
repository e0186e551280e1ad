#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How the hand-key sound tests judge a recording whose stamps show a stretch the server
# never handed on (tone_lengths --stamps): a press split there is left unjudged, while the
# same split in a recording that kept time with the clock, or behind fragments that were
# only held up on their way, still fails; so do more unjudged presses than allowed. The
# recordings are made here: six presses of 100 ms every 500 ms at 22050 Hz, the fourth
# split by one PipeWire graph cycle (5.3 ms) of silence, and stamps of 10 ms fragments that
# arrive 2-5 ms after their last sample.
# Usage: sound_lost_stretches.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
TONWICK=$(realpath -- "$1")
TONE_LENGTHS=${TONWICK_TONE_LENGTHS:-$(dirname "$TONWICK")/tests/tonwick_tone_lengths}
[[ -x "$TONE_LENGTHS" ]] || skip "tone length tool not built at $TONE_LENGTHS (target tonwick_tone_lengths)"
command -v sox >/dev/null || skip "sox is not installed"
work=$(mktemp -d)
at_exit "rm -rf '$work'"

# piece NAME SECONDS [SYNTH...]: raw samples of a tone (or of silence, with no synth).
piece() {
  local name=$1 seconds=$2
  shift 2
  if (($# == 0)); then
    sox -n -r $RECORD_RATE_HZ -b 16 -c 1 -e signed -t raw "$work/$name" trim 0 "$seconds"
  else
    sox -n -r $RECORD_RATE_HZ -b 16 -c 1 -e signed -t raw "$work/$name" synth "$seconds" "$@" vol 0.5
  fi
}
piece press 0.1 sine 750
piece first-half 0.05 sine 750
piece second-half 0.0447 sine 750
piece cycle 0.0053
piece gap 0.4
for i in 1 2 3; do cat "$work/press" "$work/gap"; done >"$work/split.raw"
cat "$work/first-half" "$work/cycle" "$work/second-half" "$work/gap" "$work/press" "$work/gap" "$work/press" \
  "$work/gap" >>"$work/split.raw"
samples=$(($(stat -c %s "$work/split.raw") / 2))

# stamps FILE [STEP_AT_MS STEP_MS]...: 10 ms fragments over the recording, each arriving
# 2-5 ms after its last sample, and from each STEP_AT_MS on STEP_MS later still.
stamps() {
  local file=$1
  shift
  awk -v samples="$samples" -v rate=$RECORD_RATE_HZ -v steps="$*" 'BEGIN {
    n = split(steps, step, " ")
    for (first = 0; first < samples; first += 220) {
      end = first + 220; ms = 1000 * end / rate; late = 2 + (first * 7919 % 3001) / 1000
      for (k = 1; k < n; k += 2) if (ms >= step[k]) late += step[k + 1]
      printf "%d %.0f 0 440\n", first, 5e12 + 1e6 * (ms + late)
    }
  }' >"$file"
}
# The split lies 1550 ms in: a stretch lost there; none; fragments held up 30 ms for 200 ms
# there and then caught up; a stretch lost there and another in the next press.
stamps "$work/lost.frag" 1550 5.3
stamps "$work/kept.frag"
stamps "$work/held.frag" 1450 30 1650 -30
stamps "$work/twice.frag" 1550 5.3 2050 5.3

judge() { "$TONE_LENGTHS" "$work/split.raw" --raw $RECORD_RATE_HZ --marks 100 --gaps 400 --tolerance-ms 2.5 \
  --period-tolerance-ms 1 --stamps "$work/$1.frag" --max-unjudged "$2"; }
report=$(judge lost 2) || fail "a press split where the recording lost samples was judged: $report"
grep -qx 'unjudged marks: 2 (allowed: 2)' <<<"$report" || fail "the lost stretch did not leave the split press (two marks) unjudged: $report"
judged=$(sed -n 's/^marks (ms x count)://p' <<<"$report" | tr ' ' '\n' | awk -Fx '{n += $2} END {print n + 0}')
((judged == 5)) || fail "the five presses away from the lost stretch were not judged: $report"
echo "lost stretch: $(grep -E '^(lost|unjudged)' <<<"$report" | paste -sd ';')"
# Each: stamps, marks allowed unjudged, the line that must tell why it failed, what it is.
for case in "kept|2|^mark of [0-9.]* ms at mark 4 |a recording that kept time with the clock" \
  "held|2|^mark of [0-9.]* ms at mark 4 |fragments only held up on their way" \
  "twice|2|^too many marks|a second lost stretch, more unjudged than allowed"; do
  IFS='|' read -r stamps allowed why what <<<"$case"
  report=$(judge "$stamps" "$allowed") && fail "a press split behind $what was not failed: $report"
  grep -qE "$why" <<<"$report" || fail "behind $what the split failed for another reason: $report"
  echo "$what: failed, as it must ($(grep -E "$why|^(lost|unjudged)" <<<"$report" | paste -sd ';'))"
done
