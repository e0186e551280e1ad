#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --record onto a disk that fills up during the run: the recording stops at the first
# failed write and keeps what it had, nothing is written over the practice screen, the
# reason is shown in words after the end, and the exit status is not 0. The full disk is
# a 64 KiB tmpfs; skipped where one cannot be mounted (not root, no mount rights).
# Usage: sound_record_full.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
command -v sox >/dev/null || skip "sox is not installed"
disk=$(mktemp -d)
mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null || { rmdir "$disk"; skip "cannot mount a small tmpfs here"; }
at_exit "umount '$disk'; rmdir '$disk'"
start_tmux 80 25 screen-256color

run_tonwick --no-sound --record "$disk/run.flac"
start_with_defaults
file_run() {
  answer 4 'Enter menu number (1-7)'
  answer PARIS.TXT 'Enter file name  ['
  answer 20 'Overall wpm  ['
  answer 20 'Character wpm  ['
}
file_run
wait_for_text 'freq:  750' || fail "the run did not start"
# 64 KiB hold a few seconds of FLAC; the run goes on well past that.
sleep 6
screen=$(pane_text)
grep -qF 'PARIS' <<<"$screen" || fail "the run does not show its text"
grep -iE 'error|sndfile|space' <<<"$screen" && fail "something was written over the practice screen (above)"
tmux_cmd send-keys -t probe Escape
answer 7 'Enter menu number (1-7) [ 4 ] ?'
wait_for_text 'probe-exit=' || fail "the program did not end"
pane_text | grep -qF "tonwick: recording to $disk/run.flac stopped: No space left on device" ||
  fail "no reason in words after the end"
expect_exit 1
expect_sane_terminal
# Decoded, not from the header: the coder could not write its last block and lengths.
seconds=$(sox "$disk/run.flac" -n stat 2>&1 | awk '/^Length \(seconds\)/ {print $3}')
awk -v s="${seconds:-0}" 'BEGIN { exit !(s > 0.5) }' || fail "the file does not keep what was recorded (${seconds:-no} s)"
echo "disk full: recording stopped at ${seconds} s, reason shown after the end, status 1"
