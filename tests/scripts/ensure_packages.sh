#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The install line scripts/ensure-packages.sh proposes for the project's own lists, judged
# against simulated machines (a dpkg status file each, in fixtures/): a desktop whose sound
# PipeWire serves (pipewire-audio and pipewire-alsa, which conflict with pulseaudio) and one
# with PulseAudio. Whatever the line, apt-get's own simulation of it on that machine
# removes nothing. The fixtures hold the packages' relations that matter here, without
# their dependencies: the rest of the machine is as good as empty, so apt also installs
# the libraries under each package, which removes nothing either.
# Skipped where apt has no package lists to judge by.
# Usage: ensure_packages.sh <source-dir>
set -uo pipefail
top=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v apt-get >/dev/null || { echo "skipped: no apt-get here"; exit 77; }
apt-cache show pulseaudio pipewire-pulse >/dev/null 2>&1 ||
  { echo "skipped: apt knows no pulseaudio or pipewire-pulse here (run apt-get update)"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check MACHINE SERVERS EXPECTED-IN EXPECTED-OUT REASON: the proposed line holds every word
# of EXPECTED-IN and none of EXPECTED-OUT, the notes hold REASON, and the line removes
# nothing on that machine.
check() {
  local machine=$1 servers=$2 wanted=$3 unwanted=$4 reason=$5
  local name="$machine, TONWICK_SOUND_SERVERS='$servers'"
  mkdir -p "$scratch/$machine"
  cp "$here/fixtures/$machine/status" "$scratch/$machine/status"
  local status=$scratch/$machine/status
  local line notes
  line=$(TONWICK_DPKG_STATUS=$status TONWICK_SOUND_SERVERS=$servers \
    bash "$top/scripts/ensure-packages.sh" "$top/scripts/packages.txt" "$top/scripts/test-packages.txt" \
    2>"$scratch/notes") || fail "$name: the script failed: $(cat "$scratch/notes")"
  notes=$(cat "$scratch/notes")
  echo "$name:"
  echo "  proposed: ${line:-nothing}"
  [[ -n "$notes" ]] && echo "  notes: $notes"
  local packages=" ${line#apt-get install -y --no-install-recommends --no-remove} "
  local word
  for word in $wanted; do
    [[ "$packages" == *" $word "* ]] || fail "$name: $word is not proposed"
  done
  for word in $unwanted; do
    [[ "$packages" == *" $word "* ]] && fail "$name: $word is proposed"
  done
  [[ -z "$reason" || "$notes" == *"$reason"* ]] || fail "$name: the notes do not say '$reason'"
  [[ "$line" == "apt-get install "*"--no-remove"* ]] || fail "$name: the line does not refuse removals: $line"
  # apt's own verdict on the line, on that machine.
  local simulated
  simulated=$(apt-get -s -o "Dir::State::status=$status" -o "Dir::Cache::pkgcache=$scratch/$machine/pkgcache.bin" \
    -o "Dir::Cache::srcpkgcache=$scratch/$machine/srcpkgcache.bin" install --no-install-recommends ${packages} 2>&1)
  grep -q '^Inst ' <<<"$simulated" || fail "$name: apt installs nothing of the line: $simulated"
  grep '^Remv ' <<<"$simulated" && fail "$name: the line removes the packages above"
}

# machine  servers  proposed  not proposed  why
check pipewire-desktop "" "tmux sox pulseaudio-utils pipewire pipewire-pulse wireplumber" "pulseaudio" ""
check pipewire-desktop pulseaudio "tmux pulseaudio-utils" "pulseaudio pipewire-pulse" \
  "Left out: pulseaudio (installing it would remove pipewire-audio pipewire-alsa)"
check pipewire-desktop both "tmux pipewire pipewire-pulse wireplumber" "pulseaudio" \
  "Left out: pulseaudio (installing it would remove pipewire-audio pipewire-alsa)"
# With PulseAudio as the desktop's server, PipeWire's pulse server is proposed only when asked for.
check pulseaudio-desktop "" "tmux sox" "pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber" ""
check pulseaudio-desktop pipewire "pipewire pipewire-pulse wireplumber" "pulseaudio" ""

[[ $failures -eq 0 ]] || exit 1
echo "every proposed line removes nothing, and what is left out says why"
