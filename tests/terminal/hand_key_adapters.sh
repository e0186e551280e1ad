#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hand-key practice of the real program on the serial adapters people own, played through
# a stand-in for the serial driver: a preloaded library answers the modem-line requests of
# one device from a shared-memory file that the test's driver writes in real time, and the
# program's --record copy of the tone is measured.
# - With a transition counter and a change wait: presses of 300 ms through a UART (counter
#   and state together), through USB adapters whose state leads the counter by 2 and 16 ms,
#   and with 3 ms of contact bounce at the press: one tone a press, 300 ms to a few ms.
# - Without either (the state polled): the same, fewer presses.
# - Esc with the key held: the menu comes at once and the tone ends with it.
# - The DTR pulse of the open lasts less than a millisecond.
# Usage: hand_key_adapters.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_tmux 80 25 screen-256color

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# expect_presses WAV COUNT: one mark of 300 ms a press, 700 ms apart. A still key waits for
# the driver's change wait, which a USB adapter ends when it counts, the lead after the
# edge: press and release both sound that much later, so a gap next to a change of lead is
# longer or shorter by the difference: 702 (0 to 2), 714 (2 to 16), 684 (16 to 0) and 716
# (0 to 16) ms, within the tolerance of 684, 700 and 714. On a loaded machine the program
# may wake late now and then (measured: 9 and 15 ms once each in ten presses with other
# builds running), so every press must come within 25 ms and four in five within 6 ms; a
# fault of the change logic shows in every press through the same adapter.
expect_presses() {
  local report loose
  report=$("$TONE_LENGTHS" "$1" --marks 300 --gaps 684,700,714 --tolerance-ms 6 --period-tolerance-ms 6 \
    --max-disturbed-percent 20) || fail "presses did not sound 300 ms: $report"
  loose=$("$TONE_LENGTHS" "$1" --marks 300 --gaps 700 --tolerance-ms 25 --period-tolerance-ms 25) ||
    fail "a press did not sound 300 ms: $loose"
  echo "$report" | grep -qE "^marks \(ms x count\):( [0-9.]+x[0-9]+)+$" || fail "no marks in: $report"
  local marks
  marks=$(echo "$report" | sed -n 's/^marks (ms x count)://p' | tr ' ' '\n' | awk -Fx '{n += $2} END {print n}')
  [[ "$marks" == "$2" ]] || fail "$2 presses sounded as $marks tones: $report"
  echo "$report" | sed -n 's/^marks/  marks/p; s/^\([0-9]* of [0-9]* marks disturbed\)/  \1/p'
  echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

dtr_pulse_us() {
  local pulse
  pulse=$("$DRIVER" "$1" dtr-pulse) || fail "DTR after the open: $pulse"
  awk -v us="$pulse" 'BEGIN {exit !(us < 1000)}' || fail "DTR stood raised for $pulse us after the open"
  echo "  DTR pulse at the open: $pulse us"
}

# With a counter and a change wait: a UART, two USB adapters, a bouncing key.
lines="$DATA_COPY/lines-counting"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/counting.wav"
presses=(0:0 0:0 2:0 2:0 16:0 16:0 0:3 0:3 16:3 16:3)
"$DRIVER" "$lines" presses --hold-ms 300 --gap-ms 700 "${presses[@]}"
sleep 0.3
leave_hand_key
echo "counter and change wait (UART, USB 2 ms and 16 ms, 3 ms of bounce):"
expect_presses "$DATA_COPY/counting.wav" ${#presses[@]}
dtr_pulse_us "$lines"

# State polled: no counter, no change wait.
lines="$DATA_COPY/lines-polled"
"$DRIVER" "$lines" create --refuse-icount --refuse-miwait
hand_key_run "$lines" "$DATA_COPY/polled.wav"
presses=(0:0 0:0 0:3 0:3 0:0)
"$DRIVER" "$lines" presses --hold-ms 300 --gap-ms 700 "${presses[@]}"
sleep 0.3
leave_hand_key
echo "state polled (no counter, no change wait):"
expect_presses "$DATA_COPY/polled.wav" ${#presses[@]}

# Esc with the key held, on a bouncing press through a USB adapter's lag.
lines="$DATA_COPY/lines-held"
"$DRIVER" "$lines" create
hand_key_run "$lines" "$DATA_COPY/held.wav"
down_at=$(now_ms)
"$DRIVER" "$lines" presses --hold-ms 20000 --gap-ms 0 16:3 &
driver_pid=$!
sleep 1
esc_at=$(now_ms)
tmux_cmd send-keys -t probe Escape
wait_for_text 'Enter menu number (1-7) [ 6 ] ?' 3 || fail "Esc with the key held did not bring the menu back"
menu_ms=$(($(now_ms) - esc_at))
((menu_ms < 500)) || fail "the menu came $menu_ms ms after Esc with the key held"
kill "$driver_pid" 2>/dev/null
wait "$driver_pid" 2>/dev/null
"$DRIVER" "$lines" up
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
# The tone began 50 ms after the driver started (its lead-in) and ended at the Esc, which
# reaches the program after the terminal's 25 ms Esc delay.
held_ms=$((esc_at - down_at - 50 + 25))
report=$("$TONE_LENGTHS" "$DATA_COPY/held.wav" --marks "$held_ms" --gaps 1000 --tolerance-ms 100) ||
  fail "the held tone was not cut at the Esc (expected about $held_ms ms): $report"
echo "Esc with the key held: menu after $menu_ms ms (checked in steps of 0.1 s), tone cut with it"
echo "$report" | sed -n 's/^marks/  marks/p'
expect_sane_terminal
