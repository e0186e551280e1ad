#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every key reaches the program as its PC key text, on terminal descriptions with and
# without entries for the modified keys; Ctrl-C ends the program as a Ctrl-Break and the
# terminal is usable afterwards. Usage: key_texts.sh <tonwick-binary> <data-dir>
source "$(dirname "$0")/tmux_helpers.bash"
find_probe "$1"

# tmux key name, then the key text the probe lists for it.
KEYS=(
  F1 "0,59 F1" F2 "0,60 F2" F3 "0,61 F3" F4 "0,62 F4" F5 "0,63 F5"
  F6 "0,64 F6" F7 "0,65 F7" F8 "0,66 F8" F9 "0,67 F9" F10 "0,68 F10"
  F11 "0,133" F12 "0,134"
  S-F1 "0,84 F1" S-F9 "0,92 F9" C-F5 "0,98 F5" C-F10 "0,103 F10" M-F2 "0,105 F2" S-F12 "0,136"
  Up "0,72" Down "0,80" Left "0,75" Right "0,77"
  Home "0,71" End "0,79" PPage "0,73" NPage "0,81" IC "0,82" DC "0,83"
  C-Left "0,115" C-Right "0,116" C-Home "0,119" C-End "0,117"
  Escape "27" Enter "13" BSpace "8" Tab "9" C-a "1" a "97" Z "90" Space "32"
  # The keypad in application mode: Enter and the operators as such, the digits as the
  # cursor block they are without Num Lock.
  KPEnter "13" KP* "42" KP- "45" KP+ "43" KP/ "47" KP7 "0,71" KP8 "0,72" KP5 "0,76" KP0 "0,82"
  # Alt with a key: the PC's extended codes.
  M-a "0,30" M-z "0,44" M-1 "0,120" M-Up "0,152"
)
# Typed UTF-8 letters arrive as their code page 437 codes.
LETTERS=(ä "132" é "130" Ö "153")
# Characters the code page cannot show arrive as a backslash (92), a character without a
# Morse sign.
LETTERS+=(€ "92" ż "92" Ж "92" カ "92")

# The probe's colour row: YB in yellow (VGA 14) on blue, K blinking black on light grey.
# Yellow is bright yellow (93) with sixteen colours, bold brown (1, 33) with eight.
check_colours() {
  local row
  row=$(tmux_cmd capture-pane -p -e -t probe | grep -F 'colours: ')
  local bright='(\[93m|;93m)' dim='\[1m.*\[33m'
  local yellow=$bright
  [[ $(tput -T "$1" colors) -lt 16 ]] && yellow=$dim
  [[ "$row" =~ $yellow.*\[44mYB ]] || fail "$1: yellow on blue not drawn as such: $(cat -v <<<"$row")"
  [[ "$row" =~ \[(0;)?5m.*\[30m.*\[47mK ]] || fail "$1: blinking black on grey not drawn: $(cat -v <<<"$row")"
}

check_term() {
  local term=$1
  if ! infocmp "$term" >/dev/null 2>&1; then
    echo "no terminfo entry for $term, not checked"
    return
  fi
  start_tmux 80 25 "$term"
  run_probe
  pane_text | grep -qF 'glyphs: ↑↓ä' || fail "$term: code page 437 glyphs 24, 25, 132 not shown as ↑↓ä"
  check_colours "$term"

  local count=0
  for ((k = 0; k < ${#KEYS[@]}; k += 2)); do
    tmux_cmd send-keys -t probe "${KEYS[k]}"
    count=$((count + 1))
    wait_for_text "key $count: ${KEYS[k + 1]}" 3 ||
      fail "$term: key ${KEYS[k]} should be the ${count}th key with text ${KEYS[k + 1]}"
  done
  for ((k = 0; k < ${#LETTERS[@]}; k += 2)); do
    tmux_cmd send-keys -t probe -l "${LETTERS[k]}"
    count=$((count + 1))
    wait_for_text "key $count: ${LETTERS[k + 1]}" 3 ||
      fail "$term: letter ${LETTERS[k]} should be the ${count}th key with text ${LETTERS[k + 1]}"
  done
  # An escape sequence that means nothing is dropped whole: the next key is the next one.
  tmux_cmd send-keys -t probe -H 1b 5b 39 39 78
  tmux_cmd send-keys -t probe -H 1b 5b 3f 31 3b 32 63
  tmux_cmd send-keys -t probe b
  count=$((count + 1))
  wait_for_text "key $count: 98" 3 || fail "$term: an unknown escape sequence was not dropped whole"
  # Nothing beyond the keys sent arrived (a sequence split into several keys would).
  sleep 0.3
  pane_text | grep -qF "key $((count + 1)):" && fail "$term: more key presses than keys sent"

  # The probe ends with status 2 on a Ctrl-Break only.
  tmux_cmd send-keys -t probe C-c
  expect_exit 2
  pane_text | grep -qF 'key probe: a line on standard error' ||
    fail "$term: what went to standard error while the screen was up was not shown after it"
  expect_sane_terminal
  stop_tmux
  echo "$term: all keys as expected"
}

check_term screen-256color  # lacks the modified function keys: they are taught to curses
check_term tmux-256color
check_term xterm-256color
check_term xterm  # eight colours: bright as bold
