#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Files that would block the real program: a named pipe as the weights file or as the
# practice file is waited for while Ctrl-C, SIGINT and SIGTERM still end the program as
# they do elsewhere, with the terminal left as the shell wants it; a pipe whose writer
# comes late is read. A file name typed with umlauts opens its UTF-8 name. /dev/zero as
# the weights file is "Overflow" at once.
# Usage: program_blocking_files.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 80 25 screen-256color

# The weights file is read right after the colour question.
wait_at_the_weights_pipe() {
  answer "" 'Cw speed adjust [ 1 ] ?'
  answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
  sleep 1
  pane_text | grep -qF 'Enter menu number' && fail "the menu came without weights"
}

rm "$DATA_COPY/TW-ELE.DTA"
mkfifo "$DATA_COPY/TW-ELE.DTA"

run_tonwick
wait_at_the_weights_pipe
tmux_cmd send-keys -t probe C-c
wait_for_text '*Break*' || fail "Ctrl-C did not end the wait for the pipe"
wait_for_text 'Hit any key to return to system' || fail "no closing line after Ctrl-C"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "weights pipe, Ctrl-C: *Break*, closing key, status 1, terminal usable"

run_tonwick
wait_at_the_weights_pipe
pid=$(probe_pid)
[[ -n "$pid" ]] || fail "no program process found"
kill -INT "$pid"
wait_for_text '*Break*' || fail "SIGINT did not end the wait for the pipe"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "weights pipe, SIGINT: *Break*, closing key, status 1, terminal usable"

for signal in TERM HUP; do
  run_tonwick
  wait_at_the_weights_pipe
  pid=$(probe_pid)
  [[ -n "$pid" ]] || fail "no program process found"
  kill -"$signal" "$pid"
  status=$((128 + $(kill -l "$signal")))
  expect_exit "$status"
  expect_sane_terminal
  echo "weights pipe, SIG$signal: status $status, terminal usable"
done

# A writer that comes after the program has begun to wait.
run_tonwick
wait_at_the_weights_pipe
cat "$2/TW-ELE.DTA" >"$DATA_COPY/TW-ELE.DTA"
wait_for_text 'Enter menu number (1-7)' || fail "the weights written late into the pipe were not read"
answer 7 'Enter menu number (1-7)'
expect_exit 0
echo "weights pipe written late: read, menu shown"

# The practice file as a pipe that nobody writes: the run waits for it, Ctrl-C ends it.
rm "$DATA_COPY/TW-ELE.DTA"
cp "$2/TW-ELE.DTA" "$DATA_COPY/"
mkfifo "$DATA_COPY/SLOW.TXT"
run_tonwick
start_with_defaults
answer 4 'Enter menu number (1-7)'
answer SLOW.TXT 'Enter file name'
answer "" 'Overall wpm'
answer "" 'Character wpm'
wait_for_text 'Esc for menu' || fail "the practice screen did not come"
sleep 1
tmux_cmd send-keys -t probe C-c
wait_for_text '*Break*' || fail "Ctrl-C did not end the wait for the practice pipe"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "practice pipe, Ctrl-C: *Break*, closing key, status 1, terminal usable"

# A name typed with letters beyond ASCII opens the file of that UTF-8 name, and a UTF-8
# text is sent and shown as its code page 437 characters.
# Groups follow the two letters, so the screen still shows them when a slow machine looks.
printf 'K\xc3\xa4 EEEEE EEEEE EEEEE EEEEE EEEEE EEEEE\r\n' >"$DATA_COPY/Grüße.txt"
run_tonwick
start_with_defaults
answer 4 'Enter menu number (1-7)'
answer 'Grüße.txt' 'Enter file name'
answer "" 'Overall wpm'
answer "" 'Character wpm'
wait_for_text 'Esc for menu' || fail "the practice file with a UTF-8 name was not opened"
wait_for_text 'Kä' 20 || fail "the UTF-8 text was not shown as K, a-umlaut"
tmux_cmd send-keys -t probe Escape
wait_for_text 'Enter menu number (1-7)' 20 || fail "Esc did not end the run of the UTF-8 file"
answer 7 'Enter menu number (1-7)'
expect_exit 0
echo "UTF-8 file name and text: opened and shown"

# An endless number item: the fatal "Overflow", not a program that grows without bound.
rm "$DATA_COPY/TW-ELE.DTA"
ln -s /dev/zero "$DATA_COPY/TW-ELE.DTA"
run_tonwick
answer "" 'Cw speed adjust [ 1 ] ?'
answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
wait_for_text 'Hit any key to return to system' || fail "no report for /dev/zero as the weights file"
pane_text | grep -qE '^Overflow in line [0-9]+ of module' || fail "the report is not Overflow"
sleep 1.5
tmux_cmd send-keys -t probe x
expect_exit 1
expect_sane_terminal
echo "/dev/zero as the weights file: Overflow, status 1, terminal usable"
