#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` lays out the program (stripped), its sample files, its compressed manual
# page, its bash completion and its copyright under a prefix. The installed program, started in an empty folder, reads the installed weights
# file and the default practice and send texts; a weights file in the current folder still
# comes first, and one missing from both folders still ends it with "File not found".
# Usage: install_tree.sh <tonwick-binary> <source-dir> <build-dir>
source "$(dirname "$0")/../terminal/tmux_helpers.bash"
source_dir=$2
build_dir=$3
command -v tmux >/dev/null || skip "tmux is not installed"
PREFIX=$(mktemp -d)
DATA_COPY=$(mktemp -d) # the empty folder the program starts in
at_exit 'rm -rf "$PREFIX" "$DATA_COPY"'

cmake --install "$build_dir" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
for file in bin/tonwick share/tonwick/TW-ELE.DTA share/tonwick/PARIS.TXT share/tonwick/SEND1.TXT \
  share/man/man1/tonwick.1.gz share/bash-completion/completions/tonwick share/doc/tonwick/copyright; do
  [[ -f "$PREFIX/$file" ]] || fail "not installed: $file"
done
for file in TW-ELE.DTA PARIS.TXT SEND1.TXT; do
  cmp -s "$source_dir/data/$file" "$PREFIX/share/tonwick/$file" || fail "installed $file differs from data/$file"
done
[[ -x "$PREFIX/bin/tonwick" ]] || fail "the installed program is not executable"
readelf -S "$PREFIX/bin/tonwick" | grep -qE '\.(symtab|debug_info)' && fail "the installed program is not stripped"
zcat "$PREFIX/share/man/man1/tonwick.1.gz" | cmp -s - "$source_dir/doc/tonwick.1" || fail "the installed manual page differs"
echo "installed: bin/tonwick (stripped), share/tonwick/{TW-ELE.DTA,PARIS.TXT,SEND1.TXT}, share/man/man1/tonwick.1.gz,"
echo "  the bash completion and the copyright"

TONWICK=$PREFIX/bin/tonwick
# The start-up questions with their defaults, up to a fatal report.
start_until_fault() {
  answer "" 'Cw speed adjust [ 1 ] ?'
  answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
  wait_for_text 'Hit any key to return to system' || fail "no fatal report"
}
# The closing prompt takes only a key typed after its short pause.
close_report() {
  sleep 1.5
  tmux_cmd send-keys -t probe x
  expect_exit 1
}
start_tmux 80 25 screen-256color

run_tonwick
start_with_defaults
answer 4 'Enter menu number (1-7) [ 1 ] ?'
answer "" 'Enter file name  [ PARIS.TXT ] ?'
answer 50 'Overall wpm  [ 5 ] ?'
answer "" 'Character wpm  [ 15 ] ?'
wait_for_text 'PARIS PARIS' 15 || fail "the installed PARIS.TXT was not sent"
tmux_cmd send-keys -t probe Escape
answer 6 'Enter menu number (1-7) [ 4 ] ?'
answer "" 'ENTER SEND TEXT FILE NAME (???.TXT) [ SEND1.TXT ] ?'
wait_for_text 'SEND THESE LINES WITH THE HAND KEY' || fail "the installed SEND1.TXT was not listed"
tmux_cmd send-keys -t probe Escape
answer 7 'Enter menu number (1-7) [ 6 ] ?'
expect_exit 0
echo "from an empty folder: installed weights read, PARIS.TXT sent, SEND1.TXT listed, status 0"

# Two numbers where six are needed: this file, not the installed one, is read.
printf '1,3\r\n' >"$DATA_COPY/TW-ELE.DTA"
run_tonwick
start_until_fault
pane_text | grep -qE '^Input past end of file in line' || fail "the weights file of the current folder was not the one read"
close_report
echo "a weights file in the current folder comes first"

rm "$DATA_COPY/TW-ELE.DTA" "$PREFIX/share/tonwick/TW-ELE.DTA"
run_tonwick
start_until_fault
pane_text | grep -qE '^File not found in line' || fail "a weights file missing from both folders is not 'File not found'"
close_report
echo "a weights file in neither folder: File not found, status 1"
