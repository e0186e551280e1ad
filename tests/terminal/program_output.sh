#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The options that only print (--help, --version, --list-audio-devices) end with status 0
# when their output was written and with another status, and the reason on standard error,
# when it could not be (/dev/full). Usage: program_output.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
TONWICK=$(realpath -- "$1")
[[ -x "$TONWICK" ]] || skip "tonwick binary not found at $TONWICK"
[[ -w /dev/full ]] || skip "no /dev/full here"

for option in --help --version --list-audio-devices; do
  "$TONWICK" "$option" >/dev/null 2>&1
  status=$?
  [[ $status -eq 0 ]] || fail "$option written to /dev/null ended with status $status"
  message=$("$TONWICK" "$option" 2>&1 >/dev/full)
  status=$?
  [[ $status -ne 0 ]] || fail "$option written to a full device ended with status 0"
  [[ "$message" == *"tonwick: cannot write the output: No space left on device"* ]] ||
    fail "$option on a full device did not say why: $message"
  echo "$option: status 0 when written, $status on a full device"
done
