#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the sound path says, and that no sound library says anything: without a sound
# server and with an ALSA default that cannot open, the program runs silently and says
# so before the screen opens and once after the end, and no library writes a word;
# --list-audio-devices lists one device a line and nothing more.
# Usage: sound_notices.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 120 25 screen-256color

home=$DATA_COPY/home
mkdir -p "$home"
echo 'pcm.!default { type hw card 63 }' >"$home/.asoundrc"
environment="HOME='$home' XDG_RUNTIME_DIR='$home' PULSE_SERVER=unix:'$home/no-server'"

type_line "clear; $environment '$TONWICK' --list-audio-devices >'$DATA_COPY/list.txt' 2>&1; echo probe-exit=\$?"
expect_exit 0
[[ -s "$DATA_COPY/list.txt" ]] || fail "--list-audio-devices printed nothing"
if grep -vE '^(PulseAudio: no sound server|ALSA PCM  )' "$DATA_COPY/list.txt"; then
  fail "--list-audio-devices printed more than its devices (above)"
fi
echo "--list-audio-devices: $(wc -l <"$DATA_COPY/list.txt") lines, each a device or the missing server"

type_line "clear; cd '$DATA_COPY' && $environment '$TONWICK'; echo probe-exit=\$?"
start_with_defaults
answer 7 'Enter menu number (1-7)'
expect_exit 0
# The screen has gone; what stands above the shell's report is what the program printed.
lines=$(pane_text | sed '/probe-exit=/,$d' | grep -v '^ *$')
echo "after the run:"
echo "$lines"
# The last screen stays standing above the shell and covers the line printed before it
# opened; below it, the notice stands once.
after=$(sed -n '/Enter menu number (1-7)/,$p' <<<"$lines" | tail -n +2)
[[ $(grep -c '^tonwick: no sound: ' <<<"$after") == 1 ]] || fail "the no-sound notice is not there once after the end"
# Library messages look like these (ALSA's, libpulse's, JACK's and OSS probes).
grep -iE 'ALSA lib|^[EWI]: \[|jack|oss|snd_|pcm' <<<"$lines" && fail "a sound library wrote to the terminal (above)"
grep -qF 'the trainer runs silently' <<<"$lines" || fail "the notice does not say the trainer runs silently"
echo "no sound device: the notice once after the end, no library message"
