# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the sound tests, sourced after tmux_helpers.bash: a private sound server
# (PulseAudio, or PipeWire's pulse server) with a null sink that the program plays into
# through libpulse, a recorder on the sink's monitor, and the tools that read a recording
# back.

RECORD_RATE_HZ=22050

# The tools live beside the tests of the build tree that made the tonwick binary.
find_sound_tools() {
  TONE_LENGTHS=${TONWICK_TONE_LENGTHS:-$(dirname "$TONWICK")/tests/tonwick_tone_lengths}
  [[ -x "$TONE_LENGTHS" ]] || skip "tone length tool not built at $TONE_LENGTHS (target tonwick_tone_lengths)"
  command -v multimon-ng >/dev/null || skip "multimon-ng is not installed"
  command -v sox >/dev/null || skip "sox is not installed"
}

# The sound server the tests start, as TONWICK_SOUND_SERVER names it: "pulseaudio" or
# "pipewire" (PipeWire with its pulse server and session manager). Unset, the one this
# machine has: PulseAudio where it is installed, else PipeWire, which is what a Debian
# desktop whose sound PipeWire serves has (pipewire-audio conflicts with pulseaudio).
# Either way the trainer reaches it through the PulseAudio protocol.
sound_server() {
  if [[ -n "${TONWICK_SOUND_SERVER:-}" ]]; then
    echo "$TONWICK_SOUND_SERVER"
  elif command -v pulseaudio >/dev/null || ! command -v pipewire-pulse >/dev/null; then
    echo pulseaudio
  else
    echo pipewire
  fi
}

# start_pulse: a private server that speaks PulseAudio's protocol, with a null sink "tw",
# in a directory of its own (home, runtime directory, configuration, socket), so that it
# meets no other sound server and leaves nothing behind. Sets SOUND_SERVER, PULSE_DIR,
# PULSE_ENV (the environment a client needs to reach it) and PULSE_PID (the process whose
# end takes the server away from its clients).
start_pulse() {
  SOUND_SERVER=$(sound_server)
  command -v parec >/dev/null || skip "parec (pulseaudio-utils) is not installed"
  command -v pactl >/dev/null || skip "pactl (pulseaudio-utils) is not installed"
  PULSE_DIR=$(mktemp -d)
  mkdir -p "$PULSE_DIR/home" "$PULSE_DIR/runtime"
  chmod 700 "$PULSE_DIR/runtime"
  SERVER_PIDS=()
  at_exit stop_pulse
  case $SOUND_SERVER in
    pulseaudio) start_private_pulseaudio ;;
    pipewire) start_private_pipewire ;;
    *) fail "TONWICK_SOUND_SERVER is '$SOUND_SERVER': pulseaudio or pipewire" ;;
  esac
  echo "sound server: a private $SOUND_SERVER"
}

start_private_pulseaudio() {
  command -v pulseaudio >/dev/null || skip "pulseaudio is not installed: no PulseAudio can run here"
  PULSE_ENV="HOME=$PULSE_DIR/home XDG_RUNTIME_DIR=$PULSE_DIR/runtime PULSE_SERVER=unix:$PULSE_DIR/pulse.sock"
  launch_pulseaudio
  await_pulse_sink || skip "the user-mode PulseAudio did not start here: $(server_errors '^E:')"
}

launch_pulseaudio() {
  # The null sink keeps every sample only with norewinds=1; without it a recording loses
  # its first milliseconds when a client starts.
  env $PULSE_ENV pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=false \
    -L "module-null-sink sink_name=tw norewinds=1" \
    -L "module-native-protocol-unix socket=$PULSE_DIR/pulse.sock" >>"$PULSE_DIR/daemon.log" 2>&1 &
  PULSE_PID=$!
  SERVER_PIDS+=("$PULSE_PID")
}

# PipeWire as a desktop runs it (the daemon, WirePlumber, the pulse server), reading a
# configuration of our own beside the stock one: a null sink, and no device monitors, so
# that it never opens the machine's sound cards, cameras or Bluetooth. No D-Bus: the
# desktop's session bus stays out of it, and so do the portal's permissions that need it.
start_private_pipewire() {
  local tool
  for tool in pipewire pipewire-pulse wireplumber; do
    command -v $tool >/dev/null || skip "$tool is not installed: no PipeWire can run here"
  done
  local config=$PULSE_DIR/config
  mkdir -p "$config/pipewire/pipewire.conf.d" "$config/wireplumber/main.lua.d" "$config/wireplumber/bluetooth.lua.d"
  cat >"$config/pipewire/pipewire.conf.d/tonwick-null-sink.conf" <<'CONF'
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = tw
      node.description = "tonwick test sink"
      media.class = Audio/Sink
      audio.position = [ MONO ]
      monitor.channel-volumes = true
    }
  }
]
CONF
  cat >"$config/wireplumber/main.lua.d/51-tonwick-private.lua" <<'CONF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
CONF
  echo 'bluez_monitor.enabled = false' >"$config/wireplumber/bluetooth.lua.d/51-tonwick-private.lua"
  PULSE_ENV="HOME=$PULSE_DIR/home XDG_RUNTIME_DIR=$PULSE_DIR/runtime XDG_CONFIG_HOME=$config"
  PULSE_ENV+=" PULSE_SERVER=unix:$PULSE_DIR/runtime/pulse/native"
  launch_pipewire
  await_pulse_sink || skip "the private PipeWire did not start here: $(server_errors '^\[E\]|rror')"
}

# The daemons of start_private_pipewire, started (again) in PULSE_DIR.
launch_pipewire() {
  local daemon_env=(env -u DBUS_SESSION_BUS_ADDRESS -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR $PULSE_ENV)
  "${daemon_env[@]}" pipewire >>"$PULSE_DIR/daemon.log" 2>&1 &
  SERVER_PIDS+=($!)
  for ((i = 0; i < 50; i++)); do
    [[ -S "$PULSE_DIR/runtime/pipewire-0" ]] && break
    sleep 0.1
  done
  "${daemon_env[@]}" wireplumber >>"$PULSE_DIR/daemon.log" 2>&1 &
  SERVER_PIDS+=($!)
  "${daemon_env[@]}" pipewire-pulse >>"$PULSE_DIR/daemon.log" 2>&1 &
  PULSE_PID=$!
  SERVER_PIDS+=("$PULSE_PID")
}

# alsa_route: after start_pulse, the ALSA PCM that reaches the private server, in ALSA_PCM:
# ALSA's pulse plugin for PulseAudio, PipeWire's own for PipeWire (not its pulse server;
# the package of that plugin conflicts with pulseaudio). Skips where the plugin is not
# installed. TONWICK_ALSA_CONF names an ALSA configuration the private home reads as its
# .asoundrc instead, for a plugin unpacked outside ALSA's own directories.
alsa_route() {
  local package
  case $SOUND_SERVER in
    pulseaudio) ALSA_PCM=pulse package=libasound2-plugins ;;
    pipewire) ALSA_PCM=pipewire package=pipewire-alsa ;;
  esac
  if [[ -n "${TONWICK_ALSA_CONF:-}" ]]; then
    cp "$TONWICK_ALSA_CONF" "$PULSE_DIR/home/.asoundrc"
    return
  fi
  compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_$ALSA_PCM.so" >/dev/null ||
    skip "ALSA's $ALSA_PCM plugin is not installed ($package)"
}

# kill_pulse: the server's PulseAudio side dies at once, as one that crashes does.
kill_pulse() {
  kill -KILL "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null
  local kept=() pid
  for pid in "${SERVER_PIDS[@]}"; do [[ $pid != "$PULSE_PID" ]] && kept+=("$pid"); done
  SERVER_PIDS=("${kept[@]}")
  PULSE_PID=
}

# restart_pulse: after kill_pulse, the same server back on the same socket, as a user
# starts it again (PipeWire's daemons all together); fails when it does not answer.
restart_pulse() {
  local pid
  for pid in "${SERVER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  SERVER_PIDS=()
  case $SOUND_SERVER in
    pulseaudio) launch_pulseaudio ;;
    pipewire) launch_pipewire ;;
  esac
  await_pulse_sink
}

# Until the server answers with the null sink as its default; false when it does not.
await_pulse_sink() {
  for ((i = 0; i < 50; i++)); do
    env $PULSE_ENV pactl info 2>/dev/null | grep -qx 'Default Sink: tw' && return 0
    local pid
    for pid in "${SERVER_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
    sleep 0.1
  done
  return 1
}

# server_errors PATTERN: the first lines of the daemons' log that match, or why there are none.
server_errors() {
  local reason
  reason=$(grep -E "$1" "$PULSE_DIR/daemon.log" | head -3)
  echo "${reason:-no answer on its socket}"
}

stop_pulse() {
  [[ -n "${RECORDER_PID:-}" ]] && kill "$RECORDER_PID" 2>/dev/null && wait "$RECORDER_PID" 2>/dev/null
  RECORDER_PID=
  local pid
  for pid in "${SERVER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  SERVER_PIDS=()
  PULSE_PID=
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

# decode_raw FILE [OPTION...]: the text multimon-ng reads from 22050 Hz raw samples, on one
# line, blanks between words as it prints them; the options go to its Morse decoder.
decode_raw() {
  local file=$1
  shift
  multimon-ng -q -c -a MORSE_CW "$@" -t raw "$file" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# decode_raw_held FILE: the same with multimon-ng's mark threshold held from the first
# sample at the level it settles on over the recording. Left to itself it starts low and
# raises the threshold on what it hears, so band noise before the first mark reads as
# marks that run into the first letter; held, it judges the first letter as the rest.
decode_raw_held() {
  local threshold
  threshold=$(multimon-ng -q -v1 -c -a MORSE_CW -t raw "$1" 2>/dev/null | sed -n 's/.*THRESHOLD: \([0-9]*\).*/\1/p')
  [[ -n "$threshold" ]] || { echo "(multimon-ng named no threshold)"; return 1; }
  decode_raw "$1" -x -o "$threshold"
}

# raw_of_sound_file FILE RAW [EFFECT...]: any file sox reads (the recorder's WAV) as the
# 22050 Hz raw samples the decoder takes, through sox's effects, with a second of silence
# after its end: the decoder prints a character only once a gap has followed it.
raw_of_sound_file() {
  local file=$1 raw=$2
  shift 2
  sox -V1 "$file" -t raw -e signed-integer -b 16 -c 1 -r $RECORD_RATE_HZ "$raw" "$@" pad 0 1
}

# decode_sound_file FILE [DECODER]: the text decode_raw (or the decoder named) reads from
# any file sox reads.
decode_sound_file() {
  local raw
  raw=$(mktemp)
  raw_of_sound_file "$1" "$raw"
  "${2:-decode_raw}" "$raw"
  rm -f "$raw"
}

# expect_heard_at_20wpm FILE TEXT MAX-DISTURBED-PERCENT: the sink's recording decodes to
# the text, and its marks and gaps have the lengths of 20 wpm (those of sound_record.sh).
# The server hands the stream on in periods of a few milliseconds and resamples it, so the
# periods are held to a quarter of a millisecond; a mark whose period is off (a gap
# stretched by a late wake-up, the next shortened as it catches up) counts as disturbed.
expect_heard_at_20wpm() {
  local decoded
  decoded=$(decode_raw "$1")
  echo "decoded from the sink: $decoded"
  [[ "$decoded" == "$2" ]] || fail "the sink's recording decodes as '$decoded', not '$2'"
  "$TONE_LENGTHS" "$1" --raw $RECORD_RATE_HZ --marks 58.4,180.2 --gaps 58.4,178.5,420.5,662.5 \
    --tolerance-ms 2.5 --period-tolerance-ms 0.25 --max-disturbed-percent "$3" ||
    fail "marks or gaps from the sink have the wrong lengths"
}

# The text as the decoder should read it: upper case, words separated by one blank.
normalised_words() { tr -s ' \r\n' ' ' | sed 's/^ //; s/ $//'; }

# file_run_to_its_end FILE: after the start-up questions, the file run at 20 wpm, which ends
# by itself at the file's end, back at the menu; then the end of the program, with the
# terminal as it was.
file_run_to_its_end() {
  start_with_defaults
  file_run_at_20wpm "$1"
  wait_for_text 'Enter menu number (1-7) [ 4 ] ?' 90 || fail "the file run did not end at the file's end"
  answer 7 'Enter menu number (1-7) [ 4 ] ?'
  expect_exit 0
  expect_sane_terminal
}

# file_run_at_20wpm FILE: the practice file run, answered from the main menu, at 20 wpm,
# once its screen is up: until then the menu's prompt may still be showing from the last
# run, and a wait for the run's end would take it for the new one.
file_run_at_20wpm() {
  answer 4 'Enter menu number (1-7)'
  answer "$1" 'Enter file name  ['
  answer 20 'Overall wpm  ['
  answer 20 'Character wpm  ['
  wait_for_text 'freq:  750' || fail "the run of $1 did not start"
}
