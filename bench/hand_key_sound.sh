#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand key through a sound server, against the floor and against a practice run, in one
# run on a private null sink (started by sound_helpers.bash):
# - Key change to first sample at the sink: PRESSES presses of 100 ms every 500 ms played
#   by the key driver on the serial stand-in, to the minimal keyed client (keyed_reference)
#   and to tonwick's straight key and iambic-b paddles (the dit contact), in ROUNDS
#   interleaved rounds; the sink's monitor recorded by the tests' stamped recorder
#   (tests/terminal/stamped_monitor_rec.c), which stamps when each sample reached the sink,
#   read against the driver's change times by key_to_sound (by the server's reported
#   latency, or on PipeWire by the samples' arrival).
#   Median, 95th percentile and largest per round and over all presses, with
#   the sink's latency as the server reports it while each client plays.
# - CPU while keyed: tonwick keyed PARIS at 20 wpm for SECONDS on its straight key, against
#   the same time of a practice run sending PARIS at 20 wpm (time on a CPU of all the
#   process's threads, from /proc/PID/task/*/schedstat).
#
#   bench/hand_key_sound.sh <build-dir> [PRESSES] [ROUNDS] [SECONDS]   # PRESSES 0: the CPU alone
#
# HAND_KEY_GAP_MS sets the gap between presses (400 ms unless set); over a second, every
# press starts a keying stream that has been left alone.
#
# With HAND_KEY_OUTPUT=alsa both play through ALSA instead, through the PCM that reaches the
# private server (alsa_route in sound_helpers.bash): tonwick with --audio-device naming it,
# against the minimal ALSA client (keyed_reference_alsa).
#
# Pin it to cores of its own (taskset -c 2,3,4 ...) when other work runs on the machine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: hand_key_sound.sh <build-dir> [PRESSES] [ROUNDS] [SECONDS]}")
presses=${2:-30}
gap_ms=${HAND_KEY_GAP_MS:-400}
rounds=${3:-3}
seconds=${4:-20}
source "$here/hand_key_bench.bash"
reference=keyed_reference
[[ "${HAND_KEY_OUTPUT:-}" == alsa ]] && reference=keyed_reference_alsa
for tool in $reference key_to_sound; do
  [[ -x "$build/bench/$tool" ]] || skip "$tool not built in $build/bench"
done
start_pulse
device_options=()
reference_args=(50)
if [[ "${HAND_KEY_OUTPUT:-}" == alsa ]]; then
  alsa_route
  device_options=(--audio-device "$ALSA_PCM")
  reference_args=("$ALSA_PCM" 50)
fi
start_tmux 80 25 screen-256color
hand_key_heard
results=$(mktemp -d)
at_exit "rm -rf '$results'"

# PipeWire's pulse server reports the monitor's latency in jumps of milliseconds: there the
# samples are timed by when they arrived (key_to_sound --stamp).
stamping=latency
[[ "$SOUND_SERVER" == pipewire ]] && stamping=arrival
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d", ns}'; }
sink_latency() { env $PULSE_ENV pactl list sinks | sed -n 's/^\s*Latency: //p' | head -1; }

# stamped_presses NAME LINES: the presses played while the sink is recorded; the delays of
# the round go to NAME's file, the sink's latency meanwhile to NAME.latency.
stamped_presses() {
  local name=$1 lines=$2 prefix="$results/$1-rec" times="$results/$1-times"
  rm -f "$times"
  env $PULSE_ENV "$build/tests/tonwick_stamped_monitor_rec" "$prefix" &
  local recorder=$!
  sleep 3
  TONWICK_KEY_TIMES=$times "$DRIVER" "$lines" presses --hold-ms 100 --gap-ms "$gap_ms" $(printf '0:0 %.0s' $(seq "$presses")) &
  local driver=$!
  sleep 2
  sink_latency >"$results/$name.latency"
  wait "$driver"
  sleep 0.5
  kill -TERM "$recorder"
  wait "$recorder"
  "$build/bench/key_to_sound" "$times" "$prefix" --stamp "$stamping" | tee -a "$results/$name"
}

measure_reference() {
  local lines="$results/lines-reference"
  "$DRIVER" "$lines" create
  env $PULSE_ENV MODEM_DEV=$KEY_DEVICE TONWICK_STANDIN_DEVICE=$KEY_DEVICE TONWICK_STANDIN_LINES="$lines" \
    LD_PRELOAD="$STANDIN" "$build/bench/$reference" "${reference_args[@]}" 2>"$results/reference.log" &
  local client=$!
  sleep 1
  stamped_presses reference "$lines"
  kill "$client"
  wait "$client" 2>/dev/null
}

# measure_tonwick NAME OPTIONS...: tonwick's hand key with the options.
measure_tonwick() {
  local name=$1 lines="$results/lines-$1"
  shift
  "$DRIVER" "$lines" create
  hand_key_run "$lines" "$results/$name.wav" "${device_options[@]}" "$@"
  stamped_presses "$name" "$lines"
  leave_hand_key
}

# median COLUMN FILE: the median of one column of the rounds.
median() { awk -v c="$1" '{print $c}' "$2" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
if ((presses > 0)); then
  echo "Key change to first sample at the sink, $presses presses of 100 ms every $((100 + gap_ms)) ms a round (stamped by $stamping):"
  for ((round = 1; round <= rounds; round++)); do
    echo "round $round"
    printf "  %s: " "$reference"
    measure_reference
    printf '  tonwick, straight key: '
    measure_tonwick straight
    printf '  tonwick, iambic-b paddles: '
    measure_tonwick paddles --keyer iambic-b
  done
  echo "$(sed -n 's/.*granted/granted/p' "$results/reference.log") ($reference)"
  for name in reference straight paddles; do
    echo "$name: median $(median 6 "$results/$name") ms, 95th percentile $(median 8 "$results/$name") ms" \
      "(medians of the rounds); sink latency while it played: $(cat "$results/$name.latency")"
  done
fi

# CPU while keyed: PARIS at 20 wpm (60 ms units) again and again for SECONDS.
paris_edges() {
  local at=0 code i edges=()
  for ((word = 0; word * 3000 < seconds * 1000; word++)); do
    at=$((word * 3000))
    for code in .--. .- .-. .. ...; do
      for ((i = 0; i < ${#code}; i++)); do
        local length=60
        [[ "${code:i:1}" == - ]] && length=180
        edges+=("cts+@$at" "cts-@$((at + length))")
        at=$((at + length + 60))
      done
      at=$((at + 120))
    done
  done
  echo "${edges[@]}"
}
# cpu_over PID COMMAND...: runs the command; the share of one core PID used meanwhile, in %.
# With HAND_KEY_THREADS=1 each thread's share goes to standard error as well.
cpu_over() {
  local pid=$1 before started threads
  shift
  before=$(cpu_ns "$pid")
  threads=$(thread_ns "$pid")
  started=$(date +%s%N)
  "$@" >/dev/null
  local elapsed=$(($(date +%s%N) - started))
  if [[ "${HAND_KEY_THREADS:-}" == 1 ]]; then
    # A thread started meanwhile counts from nothing.
    join -a 2 -e 0 -o 0,2.2,1.3,2.3,1.4,2.4 <(sort <<<"$threads") <(thread_ns "$pid" | sort) |
      awk -v e=$elapsed '{printf "    thread %s %s: %.4f %%, %d wake-ups\n", $1, $2, 100 * ($4 - $3) / e, $6 - $5}' >&2
  fi
  awk -v p=$(($(cpu_ns "$pid") - before)) -v e=$elapsed 'BEGIN {printf "%.4f\n", 100 * p / e}'
}
for ((i = 0; i < 200; i++)); do printf 'PARIS '; done >"$DATA_COPY/PARISES.TXT"
echo
echo "CPU over $seconds s, PARIS at 20 wpm, share of one core:"
for ((round = 1; round <= rounds; round++)); do
  lines="$results/lines-cpu"
  "$DRIVER" "$lines" create
  # Not recorded: the practice run is not either.
  hand_key_run "$lines" "" "${device_options[@]}"
  keyed=$(cpu_over "$(probe_pid)" "$DRIVER" "$lines" contacts $(paris_edges))
  leave_hand_key
  type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV '$TONWICK' ${device_options[*]}; echo probe-exit=\$?"
  start_with_defaults
  pid=$(probe_pid)
  file_run_at_20wpm PARISES.TXT
  wait_for_text 'freq:  750' || fail "the practice run did not start"
  sending=$(cpu_over "$pid" sleep "$seconds")
  tmux_cmd send-keys -t probe Escape
  answer 7 'Enter menu number (1-7) [ 4 ] ?'
  expect_exit 0
  awk -v r="$round" -v k="$keyed" -v s="$sending" 'BEGIN {
    printf "  round %d: keyed on the straight key %.4f %%, a practice run sending %.4f %%, keyed / sending %.3f\n", r, k, s, k / s
  }' | tee -a "$results/cpu"
done
# The medians of the rounds, and the median of the rounds' ratios.
for column in 8:keyed 14:sending 19:'keyed / sending'; do
  echo "median of $rounds, ${column#*:}: $(median "${column%%:*}" "$results/cpu")"
done
