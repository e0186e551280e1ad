#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every way the program can be ended from outside leaves a usable terminal: SIGTERM, SIGHUP
# and the other signals that end a program (SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE)
# end it through its own unwinding, SIGINT is a Ctrl-Break, an abort() restores the
# terminal in its handler, and a stop (SIGTSTP) gives the shell back until `fg` redraws
# the screen. Usage: terminal_signals.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_probe "$1"
start_tmux 80 25 screen-256color

# end_by_signal SIGNAL STATUS
end_by_signal() {
  run_probe
  local pid
  pid=$(probe_pid)
  [[ -n "$pid" ]] || fail "no probe process found"
  kill "-$1" "$pid"
  expect_exit "$2"
  expect_sane_terminal
  echo "SIG$1: ended with status $2, terminal usable"
}

end_by_signal TERM 143  # 128 + 15, from TerminationRequested
end_by_signal HUP 129   # 128 + 1
end_by_signal INT 2     # the probe's status for a Ctrl-Break
# The other signals whose default action ends a program end it the same way.
end_by_signal QUIT 131
end_by_signal USR1 138
end_by_signal USR2 140
end_by_signal ALRM 142
end_by_signal PIPE 141

# A signal ignored by whoever started the program stays ignored.
type_line "clear; trap '' USR1; '$PROBE'; echo probe-exit=\$?; trap - USR1"
wait_for_text 'tonwick key probe' || fail "the probe did not show its screen"
kill -USR1 "$(probe_pid)"
tmux_cmd send-keys -t probe x
wait_for_text 'key 1: 120' || fail "an ignored SIGUSR1 ended the probe"
tmux_cmd send-keys -t probe q
expect_exit 0
expect_sane_terminal
echo "SIGUSR1 ignored at start: still ignored"

# A crash: abort() ends the probe with SIGABRT (status 134) from inside the screen.
run_probe
tmux_cmd send-keys -t probe A
expect_exit 134
wait_for_text 'tonwick key probe: aborting as asked' || fail "what was written to standard error before the crash was lost"
expect_sane_terminal
echo "abort: terminal restored by the handler, the last words on standard error shown"

# A stop: the shell takes over with its modes back; fg brings the screen back in full.
run_probe
tmux_cmd send-keys -t probe x
wait_for_text 'key 1: 120' || fail "the probe does not read keys"
pid=$(probe_pid)
kill -TSTP "$pid"
wait_for_text 'Stopped' || fail "the probe did not stop on SIGTSTP"
expect_sane_terminal
type_line "clear; fg; echo probe-exit=\$?"
wait_for_text 'key 1: 120' || fail "the screen was not redrawn after fg"
tmux_cmd send-keys -t probe q
expect_exit 0
expect_sane_terminal
echo "stop and continue: shell usable while stopped, screen redrawn after fg"
