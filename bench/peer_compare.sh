#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures tonwick and a peer trainer from Debian, cwcp (package cwcp), doing the same
# work in the same run: both send PARIS at 20 wpm and 750 Hz into a private PulseAudio
# null sink (each through its own PulseAudio output), driven through tmux at each terminal
# size of SIZES (columns x rows, 80x25 unless told otherwise), in ROUNDS interleaved rounds
# (3 unless told otherwise; each round runs every size, tonwick then cwcp). For each round
# and size it reports the
# start-up time (launch to the first screen), the CPU used while sending and while idle
# at its menu (time on a CPU of all its threads, from /proc/PID/task/*/schedstat), the
# peak resident memory (VmHWM) and the timing error of the recorded sink (the largest
# error of a mark-to-mark period, in samples at 22050 Hz); then the medians and tonwick's
# figures as a share of cwcp's, size by size.
#
#   bench/peer_compare.sh <build-dir> [SECONDS] [ROUNDS] [SIZES]   # SIZES e.g. 80x25,200x60,400x120
#
# PEER_TRAINERS names what is measured, in order (default "tonwick cwcp"); "tonwick-band"
# is tonwick with every band condition on (--snr 10 --qsb --qrm --qrn --fist), whose sink
# holds noise and so has no timing error to read.
#
# Pin it to cores of its own (taskset -c 2,3 ...) when other work runs on the machine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: peer_compare.sh <build-dir> [SECONDS] [ROUNDS] [SIZES]}")
seconds=${2:-20}
rounds=${3:-3}
IFS=, read -ra sizes <<<"${4:-80x25}"
for size in "${sizes[@]}"; do
  [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "a size is COLUMNSxROWS, not \"$size\"" >&2; exit 2; }
done
source "$here/../tests/terminal/tmux_helpers.bash"
source "$here/../tests/terminal/sound_helpers.bash"
find_tonwick "$build/tonwick" "$here/../data"
find_sound_tools
command -v cwcp >/dev/null || skip "cwcp is not installed (apt-get install cwcp)"
start_pulse
start_tmux 80 25 screen-256color
# Nanoseconds on a CPU of all the process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d", ns}'; }
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
# cpu_percent PID SECONDS: the share of one core the process uses over the next SECONDS.
cpu_percent() {
  local before after
  before=$(cpu_ns "$1")
  sleep "$2"
  after=$(cpu_ns "$1")
  awk -v ns=$((after - before)) -v s="$2" 'BEGIN {printf "%.4f", 100 * ns / 1e9 / s}'
}
# launch COMMAND TEXT: runs the command in the pane; the milliseconds until TEXT shows.
launch() {
  local start_ns
  start_ns=$(date +%s%N)
  type_line "clear; cd '$DATA_COPY' && env $PULSE_ENV $1; echo probe-exit=\$?"
  for ((i = 0; i < 1000; i++)); do
    pane_text | grep -qF -- "$2" && break
    sleep 0.005
  done
  echo $((($(date +%s%N) - start_ns) / 1000000))
}
period_error_samples() {
  "$TONE_LENGTHS" "$1" --raw $RECORD_RATE_HZ --marks "$2" --gaps "$3" --period-tolerance-ms 1000 |
    tee >(grep -E '^(marks|gaps|largest)' >&2) | awk -v rate=$RECORD_RATE_HZ '/largest period error/ {printf "%.1f", $4 * rate / 1000}'
}
report() { printf '| %s | %s ms | %s %% | %s %% | %s KiB | %s samples |\n' "$@"; }

# tonwick: a file of PARIS words, the file run at 20 wpm; idle at the main menu.
for ((i = 0; i < 200; i++)); do printf 'PARIS '; done >"$DATA_COPY/PARISES.TXT"
measure_tonwick() {
  local options=${1:-} startup pid idle sending peak error
  startup=$(launch "'$TONWICK' $options" 'Cw speed adjust')
  pid=$(probe_pid)
  start_with_defaults
  idle=$(cpu_percent "$pid" 10)
  record_sink "$PULSE_DIR/tonwick.raw"
  file_run_at_20wpm PARISES.TXT
  wait_for_text 'freq:  750' || fail "tonwick did not start its run"
  sending=$(cpu_percent "$pid" "$seconds")
  stop_recording
  peak=$(peak_kib "$pid")
  tmux_cmd send-keys -t probe Escape
  answer 7 'Enter menu number (1-7) [ 4 ] ?'
  expect_exit 0
  # 20 wpm in tonwick's fast ticks: dit and element gap 34, dah 105, character gap 104,
  # word gap 245 (58.4, 180.2, 178.5 and 420.5 ms).
  error=0
  [[ -z "$options" ]] && error=$(period_error_samples "$PULSE_DIR/tonwick.raw" 58.4,180.2 58.4,178.5,420.5)
  echo "$startup $sending $idle $peak $error"
}

measure_tonwick-band() { measure_tonwick "--snr 10 --qsb --qrm --qrn --fist"; }

# cwcp: its PARIS calibration mode at 20 wpm, 750 Hz; idle at its mode menu.
measure_cwcp() {
  local startup pid idle sending peak error
  startup=$(launch "cwcp -s pulseaudio -w 20 -t 750" 'Letter Groups')
  pid=$(probe_pid)
  idle=$(cpu_percent "$pid" 10)
  record_sink "$PULSE_DIR/cwcp.raw"
  for ((i = 0; i < 6; i++)); do tmux_cmd send-keys -t probe Down; done
  tmux_cmd send-keys -t probe Enter
  sending=$(cpu_percent "$pid" "$seconds")
  stop_recording
  peak=$(peak_kib "$pid")
  tmux_cmd send-keys -t probe F12
  expect_exit 0
  # The PARIS standard at 20 wpm: a 60 ms dot, 180 ms dash, gaps of 1, 3 and 7 dots; its
  # calibration mode leaves 10 dots between one PARIS and the next (measured: 600 ms).
  error=$(period_error_samples "$PULSE_DIR/cwcp.raw" 60,180 60,180,420,600)
  echo "$startup $sending $idle $peak $error"
}

# median COLUMN FILE: the median of one column of the rounds.
median() { awk -v c="$1" '{print $c}' "$2" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# The pane at COLUMNSxROWS; the shell in it redraws its prompt.
resize_pane() {
  tmux_cmd resize-window -t probe -x "${1%x*}" -y "${1#*x}"
  sleep 0.2
}

read -ra trainers <<<"${PEER_TRAINERS:-tonwick cwcp}"
results=$(mktemp -d)
at_exit "rm -rf '$results'"
echo "| trainer | start-up | CPU sending | CPU idle | peak memory | timing error |"
echo "|---|---|---|---|---|---|"
for ((round = 1; round <= rounds; round++)); do
  for size in "${sizes[@]}"; do
    resize_pane "$size"
    for trainer in "${trainers[@]}"; do
      "measure_$trainer" >>"$results/$trainer-$size"
      report "$trainer, ${size/x/ x }, round $round" $(tail -1 "$results/$trainer-$size")
    done
  done
done
for size in "${sizes[@]}"; do
  for trainer in "${trainers[@]}"; do
    report "$trainer, ${size/x/ x }, median of $rounds" $(for c in 1 2 3 4 5; do median $c "$results/$trainer-$size"; done)
  done
done
for size in "${sizes[@]}"; do
  for trainer in "${trainers[@]}"; do
    [[ $trainer == cwcp ]] && continue
    echo
    echo "$trainer as a share of cwcp at ${size/x/ x } (medians):"
    for c in 1 2 3 4; do
      name=$(echo "start-up,CPU sending,CPU idle,peak memory" | cut -d, -f$c)
      awk -v n="$name" -v t="$(median $c "$results/$trainer-$size")" -v p="$(median $c "$results/cwcp-$size")" \
        'BEGIN {printf "  %s: %.3fx\n", n, (p > 0 ? t / p : 0)}'
    done
  done
done
