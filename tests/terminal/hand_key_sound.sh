#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand key heard through a sound server: the program plays into a private server's
# null sink (started by sound_helpers.bash) while the serial driver stand-in plays the key,
# and the sink's monitor is recorded. At every pace a learner keys, each press must reach
# the sink as one tone of its hold to 5 ms, and the --record copy must hold the same tones;
# the decoder must read what it reads with --no-sound (it times its marks on the heard
# timeline, which must run on the clock while nothing sounds). The paddles are heard in
# hand_key_paddles_sound.sh. A tone is measured from its first to its last sample above
# a tenth of its peak. Its soft fall (4 ms) can only begin once the key has opened, so a
# keyed tone reads 2.4 ms longer than the press and the gap after it as much shorter;
# those are the lengths expected, to 5 ms. The driver plays the key in real time on a
# shared machine, where the program now and then wakes a few ms late (measured: one press
# in thirty, or one in eight, 5 ms, at a load of 16-20 on 15 cores): one mark in eight may
# miss by up to 10 ms, and periods (press to press) are held to 10 ms. A fault of the sound
# path shows in every press or in the count.
# Usage: hand_key_sound.sh <tonwick-binary> <data-dir>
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

slow=(--marks 102.4 --gaps 397.6)
keyed_heard slow-presses slow_presses 30 slow

# A key left alone for over a second lets the stream run dry and stop; every press after
# such a pause must still be one tone of its hold. Each starts the stream again, which a
# server takes up at the next cycle of its sink (through PipeWire 0-5.3 ms later), so the
# gaps over the pauses, between two such starts, are held to 10 ms.
after_pauses() { "$DRIVER" "$1" presses --hold-ms 100 --gap-ms 1600 $(printf '0:0 %.0s' {1..5}); }
paused=(--marks 102.4 --gaps 1597.6 --gap-tolerance-ms 10)
keyed_heard after-pauses after_pauses 5 paused

fast=(--marks 62.4 --gaps 57.6)
keyed_heard fast-dits fast_dits 30 fast

paris=(--marks 50.4,146.4 --gaps 45.6,141.6)
keyed_heard paris-25wpm paris_at_25wpm 14 paris --decode
[[ "$COPIED" == "PARIS" ]] || fail "the decoder read '$COPIED' from PARIS with sound, as it does with --no-sound"
echo "  decoded: $COPIED"

straight=(--marks 62.4,182.4 --gaps 57.6,177.6)
keyed_heard straight-cq cq_on_straight_key 8 straight --decode
[[ "$COPIED" == "CQ" ]] || fail "the decoder read '$COPIED' from CQ with sound, as it does with --no-sound"
echo "  decoded: $COPIED"
expect_sane_terminal
