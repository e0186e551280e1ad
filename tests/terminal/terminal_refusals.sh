#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal smaller than 80 x 25 at start is covered by the notice, which Esc ends with
# the reason; one that shrinks later is covered by the notice until it is big enough, then
# redrawn in full; a program whose input is not a terminal is refused.
# Usage: terminal_refusals.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_probe "$1"

NOTICE_START='Terminal too small: tonwick needs 80 x 25, this one is'

start_tmux 60 20 screen-256color
type_line "clear; '$PROBE'; echo probe-exit=\$?"
wait_for_text "$NOTICE_START 60 x 20" || fail "no notice for a 60 x 20 terminal at start"
sleep 0.2
tmux_cmd send-keys -t probe Escape
expect_exit 1
pane_text | grep -qxF "terminal too small: 80 x 25 needed, this one is 60 x 20" ||
  fail "Esc at the notice did not end with the reason: $(pane_text)"
expect_sane_terminal
echo "60 x 20 at start: the notice, Esc ends with the reason, shell usable"
stop_tmux

start_tmux 80 25 screen-256color
run_probe
tmux_cmd send-keys -t probe x
wait_for_text 'key 1: 120' || fail "the probe does not read keys"
tmux_cmd resize-window -t probe -x 70 -y 25
wait_for_text "$NOTICE_START 70 x 25" || fail "no notice after shrinking to 70 x 25"
pane_text | grep -qF 'key 1: 120' && fail "the notice does not cover the screen"
tmux_cmd resize-window -t probe -x 80 -y 25
wait_for_text 'key 1: 120' || fail "the screen was not redrawn at 80 x 25"
pane_text | grep -qF "$NOTICE_START" && fail "the notice stayed after growing back"
pane_text | grep -qF 'glyphs: ↑↓ä' || fail "the redrawn screen lost its rows"
tmux_cmd send-keys -t probe y
wait_for_text 'key 2: 121' || fail "keys are not read after the resize"
tmux_cmd send-keys -t probe q
expect_exit 0
expect_sane_terminal
echo "shrink and grow: notice shown, screen redrawn in full"

type_line "clear; TERM=dumb '$PROBE'; echo probe-exit=\$?"
expect_exit 1
pane_text | grep -qF 'Cannot use this terminal: type "dumb" cannot place the cursor' ||
  fail "a terminal without cursor addressing was not refused clearly"
expect_sane_terminal
echo "TERM=dumb: refused with the message"
stop_tmux

message=$("$PROBE" </dev/null 2>&1 >/dev/null)
status=$?
[[ $status -eq 1 ]] || fail "without a terminal the probe ended with $status, not 1"
[[ "$message" == *"needs a terminal"* ]] || fail "without a terminal the message was: $message"
echo "no terminal: refused with: $message"
