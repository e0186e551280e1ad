#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named in the given lists when some are missing: itself when
# run as root, otherwise it prints the one apt-get line to run and fails.
#
#   ensure-packages.sh [--propose] LIST...
#
# A list holds one package a line, or a sound server for the sound tests as a group,
# "NAME: PACKAGE...", installed whole or not at all. Which servers are wanted is
# TONWICK_SOUND_SERVERS: pulseaudio, pipewire or both (CI's machine, thrown away after);
# unset, the one the machine already has, PipeWire's where PipeWire serves its sound.
#
# The line never removes a package: apt-get simulates it first, and whatever would remove
# another (pulseaudio on a desktop whose sound is pipewire-audio and pipewire-alsa, which
# conflict with it) is left out, saying why; the tests that need it skip.
# --propose prints the line, or nothing, on standard output and installs nothing.
# TONWICK_DPKG_STATUS names a dpkg status file to judge by instead of the machine's (the
# package scripts' test); nothing is installed then either.
set -euo pipefail

propose=false
if [[ "${1:-}" == --propose ]]; then
  propose=true
  shift
fi
dpkg_options=()
apt_options=()
if [[ -n "${TONWICK_DPKG_STATUS:-}" ]]; then
  propose=true
  dpkg_options=(--admindir="$(dirname "$TONWICK_DPKG_STATUS")")
  # apt builds its cache afresh for a status of its own; kept for the run, it is built once.
  apt_cache=$(mktemp -d)
  trap 'rm -rf "$apt_cache"' EXIT
  apt_options=(-o "Dir::State::status=$TONWICK_DPKG_STATUS" -o "Dir::Cache::pkgcache=$apt_cache/pkgcache.bin"
    -o "Dir::Cache::srcpkgcache=$apt_cache/srcpkgcache.bin")
fi

installed() {
  dpkg-query "${dpkg_options[@]}" -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Each unit is installed whole: one package, or a server's group.
units=()
declare -A server_members=()
for list in "$@"; do
  while read -r first rest; do
    [[ -z "$first" || "$first" == \#* ]] && continue
    if [[ "$first" == *: ]]; then
      server_members[${first%:}]=$rest
    else
      units+=("$first")
    fi
  done <"$list"
done

complete_server() {
  local pkg
  for pkg in ${server_members[$1]}; do installed "$pkg" || return 1; done
}

# The servers wanted. Without a choice: none more where one is complete; PipeWire where it
# is the desktop's sound server; else PulseAudio. PipeWire's pulse server is never
# proposed beside a PulseAudio on its own: its package enables, for every user, a socket
# that takes the desktop's sound from PulseAudio at the next login.
wanted_servers() {
  case "${TONWICK_SOUND_SERVERS:-}" in
    both) echo "${!server_members[@]}" ;;
    pulseaudio | pipewire) echo "$TONWICK_SOUND_SERVERS" ;;
    "")
      [[ ${#server_members[@]} -eq 0 ]] && return
      local server
      for server in "${!server_members[@]}"; do complete_server "$server" && return; done
      if installed pipewire-audio || installed pipewire-alsa || installed pipewire-pulse; then
        echo pipewire
      else
        echo pulseaudio
      fi
      ;;
    *)
      echo "TONWICK_SOUND_SERVERS is '$TONWICK_SOUND_SERVERS': pulseaudio, pipewire or both" >&2
      exit 2
      ;;
  esac
}

# The units not yet installed, one a line: "package NAME", or "server" and the missing
# packages of a server's group.
missing_units() {
  local pkg server line
  for pkg in "${units[@]}"; do installed "$pkg" || echo "package $pkg"; done
  for server in $(wanted_servers); do
    [[ -n "${server_members[$server]:-}" ]] || continue
    line=""
    for pkg in ${server_members[$server]}; do installed "$pkg" || line+="$pkg "; done
    [[ -n "$line" ]] && echo "server ${line% }"
  done
  return 0
}

mapfile -t missing < <(missing_units)
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! $propose && [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi

# The packages an install of these would remove.
removals() {
  apt-get -s "${apt_options[@]}" install --no-install-recommends "$@" 2>/dev/null | awk '/^Remv /{print $2}'
}

# Adds to the line each unit given with which the line still removes nothing, saying why
# the others are left out.
add_those_removing_nothing() {
  local unit removed
  for unit in "$@"; do
    removed=$(removals ${line[@]+"${line[@]}"} $unit | tr '\n' ' ')
    if [[ -n "$removed" ]]; then
      echo "Left out: $unit (installing it would remove ${removed% })" >&2
      continue
    fi
    line+=($unit)
  done
}

# Each simulation takes a second or more, so the whole line is tried first, then the
# single packages together, and only then unit by unit.
line=()
unknown=()
singles=()
groups=()
for entry in "${missing[@]}"; do
  unit=${entry#* }
  for pkg in $unit; do
    if ! apt-cache "${apt_options[@]}" show "$pkg" >/dev/null 2>&1; then
      unknown+=("$pkg")
      continue 2
    fi
  done
  if [[ "$entry" == server* ]]; then groups+=("$unit"); else singles+=("$unit"); fi
done
all=(${singles[@]+"${singles[@]}"} ${groups[@]+"${groups[@]}"})
if [[ -z "$(removals ${all[@]+${all[@]}})" ]]; then
  line=(${all[@]+${all[@]}})
else
  if [[ ${#singles[@]} -gt 0 && -z "$(removals "${singles[@]}")" ]]; then
    line=("${singles[@]}")
  else
    add_those_removing_nothing ${singles[@]+"${singles[@]}"}
  fi
  add_those_removing_nothing ${groups[@]+"${groups[@]}"}
fi

install_line=(apt-get install -y --no-install-recommends --no-remove "${line[@]}")
if $propose; then
  [[ ${#unknown[@]} -gt 0 ]] && echo "Unknown to apt here: ${unknown[*]}" >&2
  [[ ${#line[@]} -gt 0 ]] && echo "${install_line[*]}"
  exit 0
fi
if [[ ${#unknown[@]} -gt 0 ]]; then
  echo "apt knows no package ${unknown[*]} here. Run first:" >&2
  echo "  sudo apt-get update" >&2
  exit 1
fi
[[ ${#line[@]} -eq 0 ]] && exit 0
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${line[*]}" >&2
  "${install_line[@]}" -qq >&2
else
  echo "Missing Debian packages. Run:" >&2
  echo "  sudo ${install_line[*]}" >&2
  exit 1
fi
