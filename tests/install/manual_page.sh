#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page names the options that --help names, each with the same argument, and
# formats without a warning.
# Usage: manual_page.sh <tonwick-binary> <source-dir> <build-dir>
set -uo pipefail
tonwick=$1
page=$2/doc/tonwick.1

fail() {
  echo "FAIL: $*"
  exit 1
}
command -v groff >/dev/null || { echo "skipped: groff is not installed"; exit 77; }
[[ -f "$page" ]] || fail "no manual page at $page"

# "-x, --name ARG" for each option: in --help the lines that begin with an option; in the
# page the tags of its OPTIONS section as formatted (the text may follow a short tag on its
# line).
option_pattern='(-[a-zA-Z], )?--[a-z0-9-]+( ([A-Z]+|[0-9]+-[0-9]+))?( |$)'
help_options=$("$tonwick" --help | grep -E '^ +-' | grep -oE "^ +$option_pattern" | sed 's/^ *//; s/ *$//' | sort)
page_options=$(groff -man -Tascii -P-cbou "$page" |
  sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^ {7}-' | grep -oE "^ +$option_pattern" | sed 's/^ *//; s/ *$//' | sort)
[[ -n "$help_options" ]] || fail "--help lists no options"
if [[ "$help_options" != "$page_options" ]]; then
  echo "--help (<) and the manual page (>) differ:"
  diff <(echo "$help_options") <(echo "$page_options")
  fail "the option lists differ"
fi
echo "both list: $(echo $help_options)"

warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
[[ -z "$warnings" ]] || fail "groff warns: $warnings"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "KEYS WHILE SENDING" "HAND-KEY PRACTICE" \
  "WIRING A KEY" FILES "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO" COPYRIGHT; do
  groff -man -Tascii -P-cbou "$page" | grep -qx "$section" || fail "no section $section"
done
echo "formats without warnings, with every section"
