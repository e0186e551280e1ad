# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the hand key's benches, sourced once they have set here (the bench folder) and
# build (the build tree): the terminal tests' helpers, the tools they find, and what each
# of the program's threads has used.
source "$here/../tests/terminal/tmux_helpers.bash"
source "$here/../tests/terminal/sound_helpers.bash"
source "$here/../tests/terminal/hand_key_helpers.bash"
find_tonwick "$build/tonwick" "$here/../data"
find_sound_tools
find_key_standin

# thread_ns PID: per thread, its id, name, time on a CPU in ns and times it was put on a CPU.
thread_ns() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm" 2>/dev/null)" \
      "$(cut -d' ' -f1,3 --output-delimiter=' ' "$task/schedstat" 2>/dev/null)"
  done
}
