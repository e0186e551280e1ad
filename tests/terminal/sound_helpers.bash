# Shared by the sound tests, sourced after tmux_helpers.bash: a private user-mode PulseAudio
# with a null sink that the program plays into through libpulse, a recorder on the sink's
# monitor, and the tools that read a recording back.

RECORD_RATE_HZ=22050

# The tools live beside the tests of the build tree that made the tonwick binary.
find_sound_tools() {
  TONE_LENGTHS=${TONWICK_TONE_LENGTHS:-$(dirname "$TONWICK")/tests/tonwick_tone_lengths}
  [[ -x "$TONE_LENGTHS" ]] || skip "tone length tool not built at $TONE_LENGTHS (target tonwick_tone_lengths)"
  command -v multimon-ng >/dev/null || skip "multimon-ng is not installed"
  command -v sox >/dev/null || skip "sox is not installed"
}

# start_pulse: the daemon in a private directory of its own (home, runtime directory,
# socket), so that it meets no other sound server and leaves nothing behind. Sets
# PULSE_DIR and PULSE_ENV (the environment a client needs to reach it).
start_pulse() {
  command -v pulseaudio >/dev/null || skip "pulseaudio is not installed: no sound server can run here"
  command -v parec >/dev/null || skip "parec (pulseaudio-utils) is not installed"
  PULSE_DIR=$(mktemp -d)
  mkdir -p "$PULSE_DIR/home" "$PULSE_DIR/runtime"
  chmod 700 "$PULSE_DIR/runtime"
  PULSE_ENV="HOME=$PULSE_DIR/home XDG_RUNTIME_DIR=$PULSE_DIR/runtime PULSE_SERVER=unix:$PULSE_DIR/pulse.sock"
  at_exit stop_pulse
  run_pulse_daemon && return 0
  local reason
  reason=$(grep -E '^E:' "$PULSE_DIR/daemon.log" | head -3)
  skip "the user-mode PulseAudio did not start here: ${reason:-no answer on its socket}"
}

# run_pulse_daemon: the daemon of start_pulse, started (again) in PULSE_DIR on its socket;
# fails when it does not answer there within 5 s.
run_pulse_daemon() {
  # The null sink keeps every sample only with norewinds=1; without it a recording loses
  # its first milliseconds when a client starts.
  env $PULSE_ENV pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=false \
    -L "module-null-sink sink_name=tw norewinds=1" \
    -L "module-native-protocol-unix socket=$PULSE_DIR/pulse.sock" >"$PULSE_DIR/daemon.log" 2>&1 &
  PULSE_PID=$!
  for ((i = 0; i < 50; i++)); do
    env $PULSE_ENV pactl info >/dev/null 2>&1 && return 0
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# kill_pulse: the sound server dies at once, as one that crashes does.
kill_pulse() {
  kill -KILL "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null
  PULSE_PID=
}

stop_pulse() {
  [[ -n "${RECORDER_PID:-}" ]] && kill "$RECORDER_PID" 2>/dev/null && wait "$RECORDER_PID" 2>/dev/null
  RECORDER_PID=
  if [[ -n "${PULSE_PID:-}" ]]; then
    kill "$PULSE_PID" 2>/dev/null && wait "$PULSE_PID" 2>/dev/null
    PULSE_PID=
  fi
  [[ -n "${PULSE_DIR:-}" ]] && rm -rf "$PULSE_DIR"
  PULSE_DIR=
}

# record_sink FILE: raw 16-bit mono samples of everything the sink plays. The null sink
# starts with a long latency, so the recorder attaches and settles before anything plays.
record_sink() {
  env $PULSE_ENV parec --latency-msec=10 -d tw.monitor --raw --format=s16le --rate=$RECORD_RATE_HZ \
    --channels=1 "$1" &
  RECORDER_PID=$!
  sleep 3
  kill -0 "$RECORDER_PID" 2>/dev/null || fail "parec did not start on the sink's monitor"
}

stop_recording() {
  sleep 0.5
  kill "$RECORDER_PID" 2>/dev/null
  wait "$RECORDER_PID" 2>/dev/null
  RECORDER_PID=
}

# decode_raw FILE: the text multimon-ng reads from 22050 Hz raw samples, on one line,
# blanks between words as it prints them.
decode_raw() {
  multimon-ng -q -c -a MORSE_CW -t raw "$1" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# decode_sound_file FILE: the same for any file sox reads (the recorder's WAV). The
# decoder prints a character only once a gap has followed it, so a second of silence goes
# after the recording's end.
decode_sound_file() {
  local raw
  raw=$(mktemp)
  sox -V1 "$1" -t raw -e signed-integer -b 16 -c 1 -r $RECORD_RATE_HZ "$raw" pad 0 1
  decode_raw "$raw"
  rm -f "$raw"
}

# The text as the decoder should read it: upper case, words separated by one blank.
normalised_words() { tr -s ' \r\n' ' ' | sed 's/^ //; s/ $//'; }

# file_run_at_20wpm FILE: the practice file run, answered from the main menu, at 20 wpm.
file_run_at_20wpm() {
  answer 4 'Enter menu number (1-7)'
  answer "$1" 'Enter file name  ['
  answer 20 'Overall wpm  ['
  answer 20 'Character wpm  ['
}
