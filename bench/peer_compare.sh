#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures tonwick and a peer trainer from Debian, cwcp (package cwcp), doing the same
# work in the same run: both send PARIS at 20 wpm and 750 Hz into a private PulseAudio
# null sink (each through its own PulseAudio output), driven through tmux at each terminal
# size of SIZES (columns x rows, 80x25 unless told otherwise), in ROUNDS rounds (3 unless
# told otherwise; each round runs every size, and at each size every trainer, in an order
# turned by one place each round, so that each trainer is first as often as the others).
# Before each trainer starts, the pane is settled: the shell has cleared it and answered,
# and tmux has had time to redraw it, so that no trainer pays for the resize or for the
# last one's exit. For each round and size it reports the start-up time (from the shell
# starting the command to its first screen text showing in the pane; and, with no terminal
# emulator in the way, on a bare pseudo-terminal of the same size, the median of
# BARE_STARTS starts, 5 unless told otherwise, timed by first_screen), the CPU used while
# sending and while idle at its menu (time on a CPU of all its threads, from
# /proc/PID/task/*/schedstat), the peak resident memory (VmHWM) and the timing error of the
# recorded sink (the largest error of a mark-to-mark period, in samples at 22050 Hz); then
# the medians and tonwick's figures as a share of cwcp's, size by size.
#
#   bench/peer_compare.sh <build-dir> [SECONDS] [ROUNDS] [SIZES]   # SIZES e.g. 80x25,200x60,400x120
#
# PEER_TRAINERS names what is measured (default "tonwick cwcp"); "tonwick-band" is tonwick
# with every band condition on (--snr 10 --qsb --qrm --qrn --fist), whose sink holds noise
# and so has no timing error to read.
#
# Pin it to cores of its own (taskset -c 2,3,4 ...) when other work runs on the machine.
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
read -ra trainers <<<"${PEER_TRAINERS:-tonwick cwcp}"
measuring_cwcp=false
for trainer in "${trainers[@]}"; do [[ $trainer == cwcp ]] && measuring_cwcp=true; done
if $measuring_cwcp; then
  command -v cwcp >/dev/null || skip "cwcp is not installed (apt-get install cwcp)"
fi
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
# A wait of SECONDS without starting a process, so that polling the pane costs no more
# than the tmux client it runs: a read from a pipe that nobody writes.
nap_pipe=$(mktemp -u)
mkfifo "$nap_pipe"
exec {nap_fd}<>"$nap_pipe"
rm -f "$nap_pipe"
nap() { read -rt "$1" -u "$nap_fd"; }
start_stamp=$(mktemp)
at_exit "rm -f '$start_stamp'"
settles=0
# settle_pane: the pane cleared, its shell waiting at its prompt, and tmux done redrawing.
settle_pane() {
  settles=$((settles + 1))
  # The quotes split the marker on the typed line, so only the echo's output matches it.
  type_line "clear; echo settled-\"$settles\""
  wait_for_text "settled-$settles" || fail "the shell in the pane did not answer"
  nap 0.5
}
FIRST_SCREEN=$build/bench/first_screen
[[ -x "$FIRST_SCREEN" ]] || skip "first_screen not built at $FIRST_SCREEN (target first_screen)"
bare_starts=${BARE_STARTS:-5}
# bare_startup COMMAND TEXT: the median milliseconds until TEXT comes from the command
# started on a bare pseudo-terminal of the pane's size, in the pane's environment.
bare_startup() {
  for ((i = 0; i < bare_starts; i++)); do
    (cd "$DATA_COPY" && eval "env -i PATH=/usr/bin:/bin HOME=/tmp TERM=screen-256color LANG=C.UTF-8 $PULSE_ENV \
      '$FIRST_SCREEN' '$pane_size' '$2' $1") | cut -d' ' -f1
  done >"$results/bare"
  median 1 "$results/bare"
}
# launch COMMAND TEXT: the start-up on a bare pseudo-terminal; then the command run in a
# settled pane, and the milliseconds from the shell starting it (stamped by the shell
# itself, a builtin, just before it forks) until TEXT shows in the pane, polled every 2 ms.
launch() {
  local end_us start_us bare
  bare=$(bare_startup "$1" "$2")
  settle_pane
  type_line "cd '$DATA_COPY' && printf %s \"\$EPOCHREALTIME\" >'$start_stamp' && env $PULSE_ENV $1; echo probe-exit=\$?"
  for ((i = 0; i < 2500; i++)); do
    [[ $(pane_text) == *"$2"* ]] && break
    nap 0.002
  done
  end_us=${EPOCHREALTIME/./}
  start_us=$(tr -d . <"$start_stamp")
  echo "$(((end_us - start_us) / 1000)) $bare"
}
period_error_samples() {
  "$TONE_LENGTHS" "$1" --raw $RECORD_RATE_HZ --marks "$2" --gaps "$3" --period-tolerance-ms 1000 |
    tee >(grep -E '^(marks|gaps|largest)' >&2) | awk -v rate=$RECORD_RATE_HZ '/largest period error/ {printf "%.1f", $4 * rate / 1000}'
}
report() { printf '| %s | %s ms | %s ms | %s %% | %s %% | %s KiB | %s samples |\n' "$@"; }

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

# The pane at COLUMNSxROWS; each launch then settles it.
resize_pane() {
  pane_size=$1
  tmux_cmd resize-window -t probe -x "${1%x*}" -y "${1#*x}"
}

results=$(mktemp -d)
at_exit "rm -rf '$results'"
echo "| trainer | start-up in tmux | start-up, bare pty | CPU sending | CPU idle | peak memory | timing error |"
echo "|---|---|---|---|---|---|---|"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for ((round = 1; round <= rounds; round++)); do
  for size in "${sizes[@]}"; do
    resize_pane "$size"
    for ((k = 0; k < ${#trainers[@]}; k++)); do
      trainer=${trainers[(k + round - 1) % ${#trainers[@]}]}
      "measure_$trainer" >>"$results/$trainer-$size"
      report "$trainer, ${size/x/ x }, round $round" $(tail -1 "$results/$trainer-$size")
    done
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for size in "${sizes[@]}"; do
  for trainer in "${trainers[@]}"; do
    report "$trainer, ${size/x/ x }, median of $rounds" $(for c in 1 2 3 4 5 6; do median $c "$results/$trainer-$size"; done)
  done
done
# The shares need cwcp's figures from the same run.
$measuring_cwcp || exit 0
for size in "${sizes[@]}"; do
  for trainer in "${trainers[@]}"; do
    [[ $trainer == cwcp ]] && continue
    echo
    echo "$trainer as a share of cwcp at ${size/x/ x } (medians):"
    for c in 1 2 3 4 5; do
      name=$(echo "start-up in tmux,start-up on a bare pty,CPU sending,CPU idle,peak memory" | cut -d, -f$c)
      awk -v n="$name" -v t="$(median $c "$results/$trainer-$size")" -v p="$(median $c "$results/cwcp-$size")" \
        'BEGIN {printf "  %s: %.3fx\n", n, (p > 0 ? t / p : 0)}'
    done
    # Start-up in tmux is the noisiest figure: the rounds' own shares, each against cwcp's
    # in the same round, show how far one round moves.
    paste -d' ' <(cut -d' ' -f1 "$results/$trainer-$size") <(cut -d' ' -f1 "$results/cwcp-$size") |
      awk '{printf "%.3f\n", ($2 > 0 ? $1 / $2 : 0)}' >"$results/share"
    echo "  start-up in tmux, round by round: $(sed 's/$/x/' "$results/share" | tr '\n' ' ')(median $(median 1 "$results/share")x)"
  done
done
