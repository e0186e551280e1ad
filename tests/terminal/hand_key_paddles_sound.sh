#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The paddles heard through a sound server, as hand_key_sound.sh hears the straight key:
# "CQ" keyed through the iambic keyer, the sink's monitor recorded (paddles_cq_heard). The
# keyer times its elements on the tone timeline, which must run on the clock while nothing
# sounds.
# Usage: hand_key_paddles_sound.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
source "$(dirname "$0")/sound_helpers.bash"
source "$(dirname "$0")/hand_key_helpers.bash"
source "$(dirname "$0")/hand_key_sound_helpers.bash"
find_tonwick "$1" "$2"
find_sound_tools
find_key_standin
start_pulse
start_tmux 80 25 screen-256color
hand_key_heard

paddles_cq_heard
expect_sane_terminal
