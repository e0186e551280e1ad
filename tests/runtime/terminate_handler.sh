#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's terminate handler says what the exception said and aborts; the runtime's
# own handler, and the demangler behind it, are not in the program.
#   terminate_handler.sh <terminate probe> <tonwick>
set -uo pipefail
probe=$1
program=$2
failed=0
expect() {
  local how=$1 wanted=$2 said status
  said=$("$probe" "$how" 2>&1 >/dev/null)
  status=$?
  if [[ $status -ne 134 ]]; then
    echo "FAIL ($how): status $status, not 134 (SIGABRT)"
    failed=1
  fi
  if [[ "$said" != "$wanted" ]]; then
    echo "FAIL ($how): said \"$said\", wanted \"$wanted\""
    failed=1
  fi
}
expect thread "tonwick: terminate called after an exception: no sound thread left"
expect other "tonwick: terminate called after an exception"
expect none "tonwick: terminate called"
if command -v nm >/dev/null && symbols=$(nm "$program" 2>/dev/null); then
  if grep -qE '__cxa_demangle|__verbose_terminate_handler' <<<"$symbols"; then
    echo "FAIL: the program carries the runtime's verbose terminate handler"
    failed=1
  fi
fi
exit $failed
