#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scored practice in the real program: a file run with --score and --log, its copy typed
# with a swapped pair and a missing last letter (the result comes 5 s after the end of
# the file, the time the trainer waits for more copy); the result screen, a key to the menu,
# the log line; tonwick --progress on that log; a log that cannot be written.
# Usage: program_score.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 80 25 screen-256color

printf 'PARIS PARIS\r\n' >"$DATA_COPY/DRILL.TXT"

run_tonwick --no-sound --score --log runs.log
start_with_defaults
answer 4 'Enter menu number (1-7) [ 1 ] ?'
answer DRILL.TXT 'Enter file name  [ PARIS.TXT ] ?'
answer 20 'Overall wpm  [ 5 ] ?'
answer 20 'Character wpm  [ 15 ] ?'
wait_for_text 'freq:  750' || fail "no practice header"
tmux_cmd send-keys -t probe -l 'prais pari'
wait_for_text 'Result of the run' 15 || fail "no result screen after the end of the file"
screen=$(screen_lines)
for line in '   Characters sent 10   copied 9' '   Correct 8   wrong 0   missed 2   extra 1' \
  '   Accuracy 72.7 %' '   A  1: missed 1' '   S  1: missed 1' \
  '   Press any key for the menu'; do
  grep -qxF -- "$line" <<<"$screen" || fail "the result screen lacks '$line'"
done
grep -qE '^   Effective speed [0-9.]+ wpm$' <<<"$screen" || fail "the result screen shows no effective speed"
echo "result: 8 correct, a swapped pair as 1 missed and 1 extra, 1 more missed, 72.7 %"

tmux_cmd send-keys -t probe x
wait_for_text 'Enter menu number (1-7) [ 4 ] ?' || fail "a key did not go on to the menu"
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 0
expect_sane_terminal
[[ $(head -1 "$DATA_COPY/runs.log") == date_time$'\t'mode$'\t'* ]] || fail "the log has no header line"
[[ $(wc -l <"$DATA_COPY/runs.log") -eq 2 ]] || fail "the log does not hold the header and one run"
tail -1 "$DATA_COPY/runs.log" | grep -qP '^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\tfile\tDRILL.TXT\t20\t20\t750\t10\t8\t0\t2\t1\t72.7\tA:1 S:1$' ||
  fail "the log line is not as expected: $(tail -1 "$DATA_COPY/runs.log")"
echo "log: header and one tab-separated line"

printf 'not a run\n' >>"$DATA_COPY/runs.log"
type_line "clear; cd '$DATA_COPY' && '$TONWICK' --progress runs.log; echo probe-exit=\$?"
expect_exit 0
wait_for_text 'runs.log line 3:' || fail "the bad line was not reported with its number"
wait_for_text 'Accuracy by day' || fail "no lines by day"
pane_text | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}    1 run    72.7 % \|█{29}▏$' ||
  fail "the day line has no bar of 29 cells and an eighth: $(pane_text | grep -F ' run ')"
echo "progress: last runs, a bar for the day, line 3 reported and skipped"

run_tonwick --no-sound --score --log /nonexistent-dir/runs.log
start_with_defaults
answer 4 'Enter menu number (1-7) [ 1 ] ?'
answer DRILL.TXT 'Enter file name  [ PARIS.TXT ] ?'
answer 50 'Overall wpm  [ 5 ] ?'
answer 50 'Character wpm  [ 15 ] ?'
wait_for_text 'could not be written' 15 || fail "the result does not say that the log failed"
tmux_cmd send-keys -t probe x
answer 7 'Enter menu number (1-7) [ 4 ] ?'
expect_exit 1
wait_for_text 'tonwick: The run log /nonexistent-dir/runs.log could not be written: No such file or directory' ||
  fail "no notice of the log failure after the end"
echo "a log that cannot be written: told on the result and after the end, status 1"
