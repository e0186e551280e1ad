#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand-key screen left alone, on a private null sink (started by sound_helpers.bash):
# one press, then SETTLE seconds of nothing, then over SECONDS each of tonwick's threads'
# wake-ups (times it was put on a CPU, from /proc/PID/task/*/schedstat) and time on a CPU,
# and the sink's state as the server reports it. With PulseAudio the server also loads
# module-suspend-on-idle (timeout 1 s), as a desktop's does, and the state shows whether the
# sink could be suspended under the idle key. A last press is then timed to its tone on the
# sink's monitor, recorded from 0.3 s before it (the recording wakes the sink, so this times
# the start of a keying stream left alone, not a suspended sink's resume).
#
#   bench/hand_key_idle.sh <build-dir> [ROUNDS] [SECONDS] [SETTLE]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: hand_key_idle.sh <build-dir> [ROUNDS] [SECONDS] [SETTLE]}")
rounds=${2:-3}
seconds=${3:-10}
settle=${4:-3}
source "$here/hand_key_bench.bash"
start_pulse
[[ "$SOUND_SERVER" == pulseaudio ]] &&
  env $PULSE_ENV pactl load-module module-suspend-on-idle timeout=1 >/dev/null
start_tmux 80 25 screen-256color
hand_key_heard
results=$(mktemp -d)
at_exit "rm -rf '$results'"

sink_state() { env $PULSE_ENV pactl list sinks short | awk '$2 == "tw" {print $NF}'; }
echo "tonwick's hand-key screen left alone ($SOUND_SERVER), $settle s after a press, over $seconds s:"
for ((round = 1; round <= rounds; round++)); do
  lines="$results/lines-$round"
  "$DRIVER" "$lines" create
  hand_key_run "$lines" ""
  pid=$(probe_pid)
  "$DRIVER" "$lines" presses --hold-ms 100 --gap-ms 100 0:0
  sleep "$settle"
  before=$(thread_ns "$pid" | sort)
  sleep "$seconds"
  after=$(thread_ns "$pid" | sort)
  state=$(sink_state)
  echo "  round $round: sink $state"
  join -o 0,1.2,1.3,2.3,1.4,2.4 <(echo "$before") <(echo "$after") |
    awk -v s="$seconds" '{printf "    thread %s %s: %.2f wake-ups a second, %.4f %% of a core\n", $1, $2, ($6 - $5) / s, 100 * ($4 - $3) / (s * 1e9)
                          w += $6 - $5} END {printf "    all threads: %.2f wake-ups a second\n", w / s}'
  times="$results/times-$round"
  env $PULSE_ENV "$build/tests/tonwick_stamped_monitor_rec" "$results/rec-$round" &
  recorder=$!
  sleep 0.3
  TONWICK_KEY_TIMES=$times "$DRIVER" "$lines" presses --hold-ms 100 --gap-ms 100 0:0
  sleep 0.5
  kill -TERM "$recorder"
  wait "$recorder"
  stamping=latency
  [[ "$SOUND_SERVER" == pipewire ]] && stamping=arrival
  echo "    the press after it: $("$build/bench/key_to_sound" "$times" "$results/rec-$round" --stamp "$stamping" | tail -1)"
  leave_hand_key
done
