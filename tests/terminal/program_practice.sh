#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Practice runs of the real program in an 80 x 25 terminal: a Koch run from its dialogue;
# a random run changed with F1 and F3, paused with F9 and let go, a copy typed into the
# copy window, the terminal shrunk and grown back during the run; Esc back to the menu
# each time; choice 7 and the terminal as the shell wants it.
# Usage: program_practice.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_tonwick "$1" "$2"
start_tmux 80 25 screen-256color

# The send window's first row, and the header row of the tone and speeds.
send_row() { pane_rows | sed -n 5p | sed 's/ *$//'; }
header_row() { pane_rows | sed -n 1p; }

run_tonwick
start_with_defaults
answer 5 'Enter menu number (1-7) [ 1 ] ?'
answer 44 'Enter number of Koch characters (2-43) [ 2 ] ?'
wait_for_text 'Enter number of Koch characters (2-43) [ 44 ] ?' || fail "a Koch count of 44 was not refused"
[[ $(pane_text | grep -cF 'Koch = KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X=*+') -eq 2 ]] ||
  fail "the Koch block was not shown again after 44"
answer 3 'Enter number of Koch characters (2-43) [ 44 ] ?'
wait_for_text 'Characters = KMR' || fail "a Koch count of 3 did not pick KMR"
answer 50 'Overall wpm  [ 5 ] ?'
answer "" 'Character wpm  [ 15 ] ?'
wait_for_text 'wpm:  50' || fail "the practice header did not show 50 wpm"
row=
for ((i = 0; i < 50 && ${#row} < 8; i++)); do row=$(send_row); sleep 0.1; done
[[ "$row" =~ ^[KMR]{5}\ [KMR]+$ ]] || fail "the Koch run did not send groups of K, M and R: '$row'"
tmux_cmd send-keys -t probe Escape
wait_for_text 'Enter menu number (1-7) [ 5 ] ?' || fail "Esc did not bring the menu back after the Koch run"
echo "Koch: 44 refused, 3 gives KMR, groups of KMR sent, Esc back to the menu"

answer 1 'Enter menu number (1-7) [ 5 ] ?'
answer "" 'Enter menu number (1-6) [ 4 ] ?'
answer 20 'Overall wpm  [ 50 ] ?'
answer "" 'Character wpm  [ 50 ] ?'
wait_for_text 'freq:  750' || fail "no practice header"
wait_for_text 'MIN:SEC' || fail "no elapsed time in the header"
[[ -n "$(send_row)" ]] || sleep 2

# F1 lowers the tone by 10 Hz, F3 the overall speed by 1; the header shows both at once.
tmux_cmd send-keys -t probe F1
wait_for_text 'freq:  740' || fail "F1 did not lower the tone: $(header_row)"
tmux_cmd send-keys -t probe F3
wait_for_text 'wpm:  19' || fail "F3 did not lower the overall speed: $(header_row)"
echo "F1 and F3: tone 740 Hz and 19 wpm in the header"

# F9 pauses: the banner shows and nothing more is sent until a key lets it go.
tmux_cmd send-keys -t probe F9
wait_for_text 'Press any key to continue' || fail "F9 did not pause the run"
paused=$(send_row)
sleep 2
[[ "$(send_row)" == "$paused" ]] || fail "the run went on sending during the pause"
tmux_cmd send-keys -t probe x
for ((i = 0; i < 50; i++)); do [[ "$(send_row)" != "$paused" ]] && break; sleep 0.1; done
[[ "$(send_row)" != "$paused" ]] || fail "the run did not go on after the pause"
pane_text | grep -qF 'Press any key to continue' && fail "the pause banner stayed"
echo "F9: paused for 2 s with nothing sent, a key goes on"

# A copy typed meanwhile shows in the copy window (row 16) as it is typed.
tmux_cmd send-keys -t probe -l 'cq de'
for ((i = 0; i < 50; i++)); do pane_rows | sed -n 16p | grep -qF 'cq de' && break; sleep 0.1; done
pane_rows | sed -n 16p | grep -qF 'cq de' || fail "the copy did not show in the copy window: $(pane_rows | sed -n 16p)"
echo "copy: 'cq de' shown on row 16"

# Shrunk below 80 x 25 a notice covers the run, and keys typed under it are not taken;
# grown back the screen is drawn again in full and the run goes on.
tmux_cmd resize-window -t probe -x 70 -y 20
wait_for_text 'Terminal too small' || fail "no notice when shrunk to 70 x 20"
tmux_cmd send-keys -t probe -l 'zz'
sleep 1
tmux_cmd resize-window -t probe -x 80 -y 25
wait_for_text 'freq:  740' || fail "the header was not drawn again at 80 x 25"
pane_text | grep -qF 'Terminal too small' && fail "the notice stayed after growing back"
pane_rows | sed -n 16p | grep -qF 'cq de' || fail "the copy window lost its text in the resize"
pane_rows | sed -n 16p | grep -qF 'zz' && fail "keys typed under the notice reached the copy window"
before=$(send_row)
for ((i = 0; i < 50; i++)); do [[ "$(send_row)" != "$before" ]] && break; sleep 0.1; done
[[ "$(send_row)" != "$before" ]] || fail "the run did not go on after the resize"
echo "resize to 70 x 20 and back: notice, keys under it not taken, full redraw, run goes on"

tmux_cmd send-keys -t probe Escape
wait_for_text 'Enter menu number (1-7) [ 1 ] ?' || fail "Esc did not bring the menu back"
answer 7 'Enter menu number (1-7) [ 1 ] ?'
expect_exit 0
expect_sane_terminal
echo "Esc to the menu, choice 7: status 0, terminal usable"
