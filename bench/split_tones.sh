#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a keyed tone comes out split by a few milliseconds of silence: the table of paces of
# tests/terminal/hand_key_sound.sh (30 presses of 100 ms every 500 ms, 30 of 60 ms every
# 120 ms, PARIS at 25 wpm on a straight key) keyed RUNS times into a player on a private
# sound server (sound_helpers.bash; TONWICK_SOUND_SERVER as there), while the sink is
# recorded three ways at once:
#   parec    the pulse protocol's monitor at 10 ms, as the terminal tests record it;
#   parec200 the same at 200 ms;
#   native   (PipeWire only) pw-record on the sink's monitor ports, past the pulse server;
#   stamped  tests/terminal/stamped_monitor_rec.c, whose fragments are stamped as they arrive: where the
#            samples it got fall behind the clock (a step in the least of arrival time less
#            sample time over each 100 ms) the server handed on less than it played.
# A split is a silence of under 20 ms inside what should be one tone (the shortest gap keyed
# is 45 ms); each recording's splits are listed by when they came after its first tone, so
# that a silence the sink played shows in every recording at the same place and a stretch
# one recorder lost shows in that one alone.
#
#   bench/split_tones.sh <build-dir> [RUNS] [PLAYER]
#
# PLAYER: tonwick (its hand key, the default) or reference (bench/keyed_reference, which
# writes each press's whole tone at once into a stream with the smallest buffer granted).
# SPLIT_STALL_MS=N stalls the server on purpose while each keying plays: its daemon (PipeWire's
# own, or PulseAudio) stopped for N ms every 1.05 s.
# SPLIT_PROFILE=1 runs pw-profiler beside each run (PipeWire), its log kept in
# $SPLIT_KEEP/<run>-<pace>.profiler.log when SPLIT_KEEP names a directory; SPLIT_KEEP also
# keeps the recordings.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: split_tones.sh <build-dir> [RUNS] [PLAYER]}")
runs=${2:-12}
player=${3:-tonwick}
source "$here/hand_key_bench.bash"
source "$here/../tests/terminal/hand_key_sound_helpers.bash"
[[ "$player" == reference && ! -x "$build/bench/keyed_reference" ]] && skip "keyed_reference not built in $build/bench"
start_pulse
start_tmux 80 25 screen-256color
hand_key_heard
work=$(mktemp -d)
at_exit "rm -rf '$work'"
keep=${SPLIT_KEEP:-}
[[ -n "$keep" ]] && mkdir -p "$keep"

recorders=(parec parec200 stamped)
[[ "$SOUND_SERVER" == pipewire ]] && recorders+=(native)

# Each pace: its name, what plays it, its presses, the reference's tone (ms).
paces=("slow slow_presses 30 102" "fast fast_dits 30 62" "paris paris_at_25wpm 14 50")

start_recorders() {
  local prefix=$1
  env $PULSE_ENV parec --latency-msec=10 -d tw.monitor --raw --format=s16le --rate=48000 --channels=1 \
    "$prefix.parec.raw" &
  REC_PIDS=($!)
  env $PULSE_ENV parec --latency-msec=200 -d tw.monitor --raw --format=s16le --rate=48000 --channels=1 \
    "$prefix.parec200.raw" &
  REC_PIDS+=($!)
  env $PULSE_ENV "$build/tests/tonwick_stamped_monitor_rec" "$prefix.stamped" tw.monitor 48000 &
  REC_PIDS+=($!)
  if [[ "$SOUND_SERVER" == pipewire ]]; then
    env $PULSE_ENV pw-record --target tw -P '{ stream.capture.sink = true }' --rate 48000 --channels 1 \
      --format s16 "$prefix.native.wav" 2>/dev/null &
    REC_PIDS+=($!)
  fi
  PROFILER_PID=
  if [[ "${SPLIT_PROFILE:-}" == 1 ]]; then
    mkdir -p "$prefix.profiler"
    (cd "$prefix.profiler" && exec env $PULSE_ENV pw-profiler -o "$prefix.profiler.log" >/dev/null 2>&1) &
    PROFILER_PID=$!
  fi
  sleep 3
}
stop_recorders() {
  sleep 0.5
  local pid
  for pid in "${REC_PIDS[@]}" $PROFILER_PID; do kill -INT "$pid" 2>/dev/null; done
  for pid in "${REC_PIDS[@]}" $PROFILER_PID; do wait "$pid" 2>/dev/null; done
}

# stalls PROFILER-LOG: the graph cycles (counted from the profiler's start, 5.33 ms each at
# the 256-frame quantum) in which some node of the graph did not finish, as "cycle(period_us)".
stalls() {
  awk 'NR > 5 { bad = 0; for (i = 11; i <= NF; i += 8) if ($i != 3) bad = 1
                if (bad) printf "%d(%d) ", NR, $1 }' "$1"
}
# lost_stretches FRAG: where the stamped recorder's samples fell behind the clock, as
# "at_ms:step_ms", at_ms counted in the recording's samples.
lost_stretches() {
  awk '{ offset = $2 / 1e6 - $1 / 48; window = int($1 / 4800)
         if (!(window in least) || offset < least[window]) least[window] = offset; last = window }
       END { for (w = 1; w <= last; w++) if ((w in least) && (w - 1 in least) && least[w] - least[w - 1] > 2.5)
               printf "%d:%.1f ", w * 100, least[w] - least[w - 1] }' "$1"
}

# tones RAW: each tone of 48 kHz samples as "start_ms length_ms", a tone running from its
# first to its last sample above a tenth of the peak, silences under 2 ms inside it (the
# tone's own zero crossings) ignored.
tones() {
  local peak
  peak=$(od -An -v -td2 -w2 "$1" | awk '{v = $1 < 0 ? -$1 : $1; if (v > p) p = v} END {print p + 0}')
  od -An -v -td2 -w2 "$1" | awk -v limit=$((peak / 10)) -v rate=48000 '
    { v = $1 < 0 ? -$1 : $1
      if (v > limit) {
        if (on && NR - last > rate * 0.002) { printf "%.1f %.1f\n", 1000 * first / rate, 1000 * (last - first) / rate; on = 0 }
        if (!on) { on = 1; first = NR }
        last = NR
      } }
    END { if (on) printf "%.1f %.1f\n", 1000 * first / rate, 1000 * (last - first) / rate }'
}
# splits TONES: each silence under 20 ms between two tones, as "at_ms first+second(gap)"
# with at_ms counted from the first tone.
splits() {
  awk 'NR == 1 {origin = $1} NR > 1 && $1 - end < 20 {
         printf "%.1f:%.1f+%.1f(%.1f) ", prev - origin, plen, $2, $1 - end }
       {prev = $1; plen = $2; end = $1 + $2}' "$1"
}

run_pace() {
  local run=$1 name=$2 play=$3 count=$4 tone_ms=$5 prefix="$work/$1-$2" lines="$work/lines-$1-$2" client=
  "$DRIVER" "$lines" create
  if [[ "$player" == reference ]]; then
    env $PULSE_ENV MODEM_DEV=$KEY_DEVICE TONWICK_STANDIN_DEVICE=$KEY_DEVICE TONWICK_STANDIN_LINES="$lines" \
      LD_PRELOAD="$STANDIN" "$build/bench/keyed_reference" "$tone_ms" 2>/dev/null &
    client=$!
    sleep 1
  else
    hand_key_run "$lines" ""
  fi
  start_recorders "$prefix"
  if [[ -n "${SPLIT_STALL_MS:-}" ]]; then
    "$play" "$lines" &
    local playing=$! daemon=${SERVER_PIDS[0]}
    while sleep 1.05 && kill -0 "$playing" 2>/dev/null; do
      kill -STOP "$daemon"
      sleep "$(awk -v ms="$SPLIT_STALL_MS" 'BEGIN {print ms / 1000}')"
      kill -CONT "$daemon"
    done
    wait "$playing"
  else
    "$play" "$lines"
  fi
  sleep 0.7
  if [[ -n "$client" ]]; then
    kill "$client"
    wait "$client" 2>/dev/null
  else
    leave_hand_key
  fi
  stop_recorders
  local recorder line="  run $run $name:"
  for recorder in "${recorders[@]}"; do
    local file="$prefix.$recorder.raw"
    [[ "$recorder" == native ]] && { file="$prefix.native.raw"; sox -V1 "$prefix.native.wav" -t raw "$file"; }
    tones "$file" >"$prefix.$recorder.tones"
    local lost=""
    [[ "$recorder" == stamped ]] && lost=$(lost_stretches "$prefix.stamped.frag")
    local found split
    found=$(wc -l <"$prefix.$recorder.tones")
    split=$(splits "$prefix.$recorder.tones")
    line+=" $recorder $found/$count"
    [[ -n "$split" ]] && line+=" [split ${split% }]"
    [[ -n "$lost" ]] && line+=" [behind the clock at ${lost% } (first tone at $(awk 'NR == 1 {print $1}' "$prefix.$recorder.tones"))]"
    echo "$run $name $recorder $found $count $split" >>"$work/summary"
  done
  if [[ -n "$PROFILER_PID" ]]; then
    local stalled
    stalled=$(stalls "$prefix.profiler.log")
    line+=" graph cycles not finished: ${stalled:-none}"
    echo "$run $name profiler ${stalled:+x}" >>"$work/summary"
  fi
  echo "$line"
  [[ -n "$keep" ]] && cp -r "$prefix".* "$keep/" 2>/dev/null
}

echo "$player through a private $SOUND_SERVER, $runs runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; run++)); do
  for pace in "${paces[@]}"; do run_pace "$run" $pace; done
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
for recorder in "${recorders[@]}"; do
  awk -v r="$recorder" '$3 == r {n++; if (NF > 5) bad++; if ($4 != $5) miscount++}
    END {printf "%s: %d keyings, %d with a split, %d with a tone count off\n", r, n, bad + 0, miscount + 0}' "$work/summary"
done
[[ "${SPLIT_PROFILE:-}" == 1 ]] &&
  awk '$3 == "profiler" {n++; if (NF > 3) bad++} END {printf "graph: %d keyings, %d with a cycle not finished\n", n, bad + 0}' "$work/summary"
