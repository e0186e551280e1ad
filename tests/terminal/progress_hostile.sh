#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tonwick --progress on files that are no run log or a hostile one: a million tabs and a
# 200 MB log read within a 64 MB address space, a device and a named pipe refused at once
# with the reason, escape sequences and NULs in a field never written raw, a name typed
# in UTF-8 read, garbage reported in a few lines. No terminal needed: the report is text.
# Usage: progress_hostile.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
TONWICK=$(realpath -- "$1")
[[ -x "$TONWICK" ]] || skip "tonwick binary not found at $TONWICK"
WORK=$(mktemp -d)
at_exit "rm -rf '$WORK'"
cd "$WORK" || fail "no scratch folder"

HEADER=$'date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\tmissed\textra\taccuracy\tmost_missed'
LINE=$'2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\t86.6\tQ:4 G:2'
# The bound covers the program's libraries (about 40 MB of address space) and what the
# report keeps; reading a file whole would pass it by far.
MEMORY_KB=65536

# Under the sanitizers the bound cannot be set (their shadow memory alone passes it); the
# plain build's run holds the program to it and to the long log, this one, ten times
# slower, to everything else on a tenth of it.
BOUND="in ${MEMORY_KB} KB"
LOG_RUNS=3000000
if [[ -n "${TONWICK_SANITIZED:-}" ]]; then
  MEMORY_KB=unlimited
  BOUND="(sanitized build: no address-space bound)"
  LOG_RUNS=300000
fi

# progress FILE: runs tonwick --progress FILE within the memory bound and a time limit;
# sets STATUS, OUT and ERR (file names).
progress() {
  (ulimit -v $MEMORY_KB && timeout 60 "$TONWICK" --progress "$1" >out 2>err)
  STATUS=$?
}

head -c 1000000 /dev/zero | tr '\0' '\t' >tabs.log
progress tabs.log
[[ $STATUS -eq 0 ]] || fail "a million tabs: status $STATUS, $(head -c 300 err)"
grep -qxF 'tonwick: tabs.log line 1: longer than 16384 bytes; skipped' err || fail "a million tabs: $(cat err)"
echo "a million tabs: named and skipped $BOUND"

{ echo "$HEADER"; yes "$LINE" | head -n $LOG_RUNS; } >big.log
progress big.log
[[ $STATUS -eq 0 ]] || fail "a long log: status $STATUS, $(head -c 300 err)"
grep -qE "^2024-03-09 $LOG_RUNS runs +88\\.6 % \\|" out || fail "a long log: $(tail -2 out)"
echo "a log of $(($(stat -c %s big.log) / 1000000)) MB: read $BOUND"

head -c 50000000 /dev/urandom >garbage.log
progress garbage.log
lines=$(wc -l <err)
[[ $lines -le 11 ]] || fail "50 MB of garbage gave $lines lines of complaint"
tail -1 err | grep -qE '^tonwick: garbage\.log: [0-9]+ more lines skipped$' || fail "garbage: $(tail -1 err)"
echo "50 MB of garbage: $lines lines of complaint"

mkfifo pipe.log
for refused in /dev/zero /dev/urandom pipe.log; do
  start=$(date +%s%N)
  progress "$refused"
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  [[ $STATUS -eq 1 ]] || fail "$refused: status $STATUS"
  grep -qxF "tonwick: cannot read $refused: not a regular file" err || fail "$refused: $(cat err)"
  [[ $elapsed_ms -lt 1000 ]] || fail "$refused refused only after $elapsed_ms ms"
done
echo "/dev/zero, /dev/urandom, a named pipe: refused at once"
progress .
grep -qxF "tonwick: cannot read .: Is a directory" err || fail "a folder: $(cat err)"
progress missing.log
grep -qxF "tonwick: cannot read missing.log: No such file or directory" err || fail "missing: $(cat err)"
echo "a folder, a missing file: refused with the reason"

# A user string with a window title, the alternate screen and a NUL in it.
{
  echo "$HEADER"
  printf '2024-03-09T18:05:41\tuser\t\033]0;owned\007\033[?1049h\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tQ:1\000\033[?25l\n'
} >planted.log
progress planted.log
[[ $STATUS -eq 0 ]] || fail "planted: status $STATUS, $(cat err)"
if LC_ALL=C grep -qaP '[\x00-\x09\x0B-\x1F\x7F]' out; then fail "a control byte reached the output: $(od -c out | head)"; fi
grep -qF '\x1B]0;owned' out || fail "the title is not shown as escapes: $(cat out)"
# The misses' column takes what the 80 columns leave: its start, and the report after it.
grep -qF 'Q:1\x00' out && grep -qF 'Accuracy by day' out || fail "the NUL cut the report short: $(cat out)"
echo "escape sequences and a NUL: shown as escapes, the report whole"

{ echo "$HEADER"; echo "$LINE"; } >café.log
progress café.log
[[ $STATUS -eq 0 ]] || fail "café.log: status $STATUS, $(cat err)"
grep -qF '86.6 %' out || fail "café.log: $(cat out)"
echo "café.log: read"
