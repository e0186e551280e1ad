#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every include in src/ points down the layers: a folder includes only itself and the
# folders below it. Fails naming each include that points up.
#   setup -> training -> keying -> practice -> sender -> alphabet -> records -> platform
# Below platform/ the services and the interfaces include neither backend; host/ and sim/
# implement the platform and never include each other. main.cpp may include anything.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}
layers=(setup training keying practice sender alphabet records platform)

layer_of() {
  local i
  for i in "${!layers[@]}"; do [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}

# The part of the platform a path below src/platform/ belongs to: host, sim or services.
platform_part() {
  case $1 in
    platform/host/*) echo host ;;
    platform/sim/*) echo sim ;;
    *) echo services ;;
  esac
}

failures=0
checked=0
while IFS= read -r file; do
  from=${file#"$src"/}
  [[ $from == */* ]] || continue  # main.cpp
  from_layer=$(layer_of "${from%%/*}")
  if ((from_layer < 0)); then
    echo "$from: folder ${from%%/*}/ has no place among the layers"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r hit; do
    number=${hit%%:*}
    target=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$hit")
    [[ $target == */* ]] || continue
    checked=$((checked + 1))
    to_layer=$(layer_of "${target%%/*}")
    ((to_layer < 0)) && continue  # a header of another library
    reason=
    if ((to_layer < from_layer)); then
      reason="points up to ${target%%/*}/"
    elif [[ ${from%%/*} == platform && ${target%%/*} == platform ]]; then
      from_part=$(platform_part "$from")
      to_part=$(platform_part "$target")
      if [[ $to_part != services && $to_part != "$from_part" ]]; then
        reason="reaches the $to_part backend"
      fi
    fi
    if [[ -n $reason ]]; then
      echo "$from:$number: ${hit#*:} $reason"
      failures=$((failures + 1))
    fi
  done < <(grep -n '^#include "' "$file" || true)
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)

if ((checked == 0)); then
  echo "no includes found below $src"
  exit 1
fi
if ((failures > 0)); then
  echo "$failures includes against the layers"
  exit 1
fi
echo "includes point down the layers ($checked checked)"
