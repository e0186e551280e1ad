#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The paddles heard through a sound server, as hand_key_sound.sh hears the straight key:
# "CQ" keyed on the dit (CTS) and dah (DSR) contacts through the iambic keyer, the sink's
# monitor recorded. Each element must reach the sink as one tone of the sender's length at
# the header's 15 wpm, as paddle_keying.sh finds them with --no-sound (the keyer knows
# their ends, so no fall comes late), and the decoder must read CQ. The keyer times its
# elements on the heard timeline, which must run on the clock while nothing sounds.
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

cq_on_iambic_paddles() { cq_on_paddles cts dsr "$1"; }

# The letter gap follows the driver's edge against the keyer's element clock in real time:
# the two marks on either side of it may miss.
keyer=(--marks 79,242 --gaps 79,221 --max-disturbed-percent 25)
keyed_heard iambic-b-cq cq_on_iambic_paddles 8 keyer --keyer iambic-b --decode
[[ "$COPIED" == "CQ" ]] || fail "the paddles' CQ read '$COPIED' with sound, as it does with --no-sound"
echo "  decoded: $COPIED"
expect_sane_terminal
