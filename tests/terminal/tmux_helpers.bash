# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the terminal tests: a private tmux server, the key probe, and checks that the
# terminal is usable after the probe has gone. Sourced, not run (CTest runs the *.sh files).

SKIPPED=77

# at_exit COMMAND: runs the command when the script ends, after those registered later,
# so that each helper cleans up what it started without undoing another's clean-up.
EXIT_ACTIONS=()
at_exit() {
  EXIT_ACTIONS+=("$1")
  trap run_exit_actions EXIT
}
run_exit_actions() {
  for ((i = ${#EXIT_ACTIONS[@]} - 1; i >= 0; i--)); do eval "${EXIT_ACTIONS[i]}"; done
}

skip() {
  echo "skipped: $*"
  exit "$SKIPPED"
}

fail() {
  echo "FAIL: $*"
  if [[ -n "${TMUX_SOCKET:-}" ]]; then
    echo "--- pane ---"
    tmux_cmd capture-pane -p -t probe 2>/dev/null
  fi
  exit 1
}

# The probe is built beside the tests of the build tree that made the tonwick binary;
# TONWICK_KEY_PROBE names another one.
find_probe() {
  local tonwick_binary=$1
  PROBE=${TONWICK_KEY_PROBE:-$(dirname "$tonwick_binary")/tests/tonwick_key_probe}
  [[ -x "$PROBE" ]] || skip "key probe not built at $PROBE (target tonwick_key_probe; or set TONWICK_KEY_PROBE)"
  command -v tmux >/dev/null || skip "tmux is not installed"
}

tmux_cmd() { tmux -u -L "$TMUX_SOCKET" -f "$TMUX_CONF" "$@"; }

stop_tmux() {
  tmux_cmd kill-server 2>/dev/null
  rm -f "$TMUX_CONF"
}

# start_tmux COLUMNS ROWS TERM: a shell in a pane of exactly that size, no status line.
start_tmux() {
  local columns=$1 rows=$2 term=$3
  TMUX_SOCKET=tonwick-test-$$-$RANDOM
  TMUX_CONF=$(mktemp)
  cat >"$TMUX_CONF" <<CONF
set -g status off
set -g default-terminal $term
set -g escape-time 0
CONF
  at_exit stop_tmux
  # A sanitizer build's options (the leak suppressions among them) reach the pane too.
  local sanitizer_options=""
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n "${!name:-}" ]] && sanitizer_options+=" $name=${!name}"
  done
  tmux_cmd new-session -d -s probe -x "$columns" -y "$rows" \
    "env -i PATH=/usr/bin:/bin HOME=/tmp TERM=$term LANG=C.UTF-8$sanitizer_options PS1='shell> ' bash --norc --noprofile" ||
    skip "tmux cannot start a session here"
  wait_for_text 'shell>' || fail "the shell in tmux did not start"
}

# Wrapped lines are joined, so a message longer than the pane is found whole.
pane_text() { tmux_cmd capture-pane -p -J -t probe; }

# The pane's rows as they stand, one line each: the program fills whole rows, which the
# terminal may take for wrapped lines.
pane_rows() { tmux_cmd capture-pane -p -t probe; }

# wait_for_text TEXT [SECONDS]: until a line of the pane holds TEXT.
wait_for_text() {
  local text=$1 tenths=$((${2:-5} * 10))
  for ((i = 0; i < tenths; i++)); do
    pane_text | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# type_line TEXT: types a command line into the shell and runs it.
type_line() {
  tmux_cmd send-keys -t probe -l "$1"
  tmux_cmd send-keys -t probe Enter
}

# run_probe: starts the probe in the pane; the shell reports its exit status afterwards.
run_probe() {
  type_line "clear; '$PROBE'; echo probe-exit=\$?"
  wait_for_text 'tonwick key probe' || fail "the probe did not show its screen"
}

# The process id of the probe: the only child of the pane's shell.
probe_pid() {
  local shell_pid
  shell_pid=$(tmux_cmd display -p -t probe '#{pane_pid}')
  pgrep -P "$shell_pid" | head -1
}

# expect_exit STATUS: the probe has ended with this status.
expect_exit() {
  wait_for_text "probe-exit=$1" || fail "the probe did not end with status $1"
}

# The terminal is as a shell wants it: line editing and echo on, cursor shown, the normal
# screen back, and a command typed now runs.
expect_sane_terminal() {
  local flags
  flags=$(tmux_cmd display -p -t probe '#{cursor_flag} #{alternate_on}')
  [[ "$flags" == "1 0" ]] || fail "cursor shown / alternate screen: expected '1 0', got '$flags'"
  # The marker is split by quotes on the typed line, so only the command's output matches
  # it and the modes are read after the shell has printed them, not while it echoes the line.
  type_line "clear; stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(echo|icanon|icrnl|opost)' | tr '\n' ' '; echo modes-\"END\""
  wait_for_text 'modes-END' || fail "the shell does not answer after the probe"
  local modes
  modes=$(pane_text | grep -F 'modes-END')
  for mode in echo icanon icrnl opost; do
    [[ " $modes " == *" $mode "* ]] || fail "terminal mode $mode is off after the probe: $modes"
  done
}

# The tests of the real program run it in a scratch copy of the data directory, so that
# nothing they do touches the shipped files. TONWICK and DATA_COPY are set by find_tonwick.
find_tonwick() {
  TONWICK=$(realpath -- "$1")
  [[ -x "$TONWICK" ]] || skip "tonwick binary not found at $TONWICK"
  command -v tmux >/dev/null || skip "tmux is not installed"
  DATA_COPY=$(mktemp -d)
  cp -r "$2"/. "$DATA_COPY"
  at_exit remove_data_copy
}

remove_data_copy() { if [[ -n "${DATA_COPY:-}" ]]; then rm -rf "$DATA_COPY"; fi; }

# run_tonwick [OPTIONS...]: starts the program in the data copy; the shell reports its exit
# status afterwards as probe-exit=N, so expect_exit and probe_pid serve it as they serve the
# probe. Without options it runs with --no-sound, so no test needs a sound device.
run_tonwick() {
  local options=${*:---no-sound}
  type_line "clear; cd '$DATA_COPY' && '$TONWICK' $options; echo probe-exit=\$?"
}

# answer TEXT PROMPT: waits until the prompt is on the screen, then types the answer and
# Enter, as a user does who reads the question first.
answer() {
  wait_for_text "$2" || fail "the prompt '$2' did not come"
  tmux_cmd send-keys -t probe -l "$1"
  tmux_cmd send-keys -t probe Enter
}

# The start-up dialogue with its defaults, up to the main menu.
start_with_defaults() {
  answer "" 'Cw speed adjust [ 1 ] ?'
  answer "" 'Do you have a color monitor (y/N) [ Y ] ?'
  wait_for_text 'Enter menu number (1-7)' || fail "the main menu did not come"
}

# The line the text is on, counted from 1 at the top of the pane; empty when not shown.
row_of() { pane_text | grep -nF -- "$1" | head -1 | cut -d: -f1; }

# The pane's lines without the blanks the program's coloured screen leaves at their ends.
screen_lines() { pane_text | sed 's/ *$//'; }
