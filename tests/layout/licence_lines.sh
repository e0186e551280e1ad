#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file (C++, C, scripts, CMake files, the manual page) names its licence in its
# first line, or in its second after a script's #! line. Fails naming each file that does not.
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top"
git rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: $top is not a git checkout"; exit 77; }
licence='SPDX-License-Identifier: GPL-3.0-or-later'
failures=0
checked=0
while IFS= read -r -d '' file; do
  case $file in
    *.cpp | *.h | *.c | *.sh | *.bash | *.cmake | */CMakeLists.txt | CMakeLists.txt | doc/*.1) ;;
    run | test | .ci/run | tests/lsan.supp | completion/*) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  head=$(head -n 1 "$file")
  [[ $head == '#!'* ]] && head=$(sed -n 2p "$file")
  if [[ $head != *"$licence" && $head != *"$licence */" ]]; then
    echo "no licence line at the head of $file"
    failures=$((failures + 1))
  fi
done < <(git ls-files -z --cached --others --exclude-standard -- . ':!tests/fuzz/corpus' ':!data')
((checked > 0)) || { echo "no source files found under $top"; exit 1; }
((failures == 0)) || exit 1
echo "$checked source files, each with its licence line"
