# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests of the hand key heard through a sound server, sourced after
# tmux_helpers.bash, sound_helpers.bash and hand_key_helpers.bash: a keying played while
# the sink's monitor is recorded, and its tones measured on the sink and in the --record
# copy.

# record_sink_stamped PREFIX: the sink's monitor as record_sink takes it (raw samples in
# PREFIX.raw, 10 ms fragments), each fragment stamped as it arrives in PREFIX.frag. Through
# PipeWire the server's graph now and then stalls for a cycle or two under load; the monitor
# then hands on a graph cycle fewer than the time that passed, and whatever played there
# (measured: a 5.3 ms silence inside a press, for the minimal keyed client as for the
# program) is the server's. The stamps tell those stretches apart (tone_lengths --stamps).
record_sink_stamped() {
  local recorder=${TONWICK_STAMPED_RECORDER:-$(dirname "$TONWICK")/tests/tonwick_stamped_monitor_rec}
  [[ -x "$recorder" ]] || skip "stamped recorder not built at $recorder (target tonwick_stamped_monitor_rec)"
  env $PULSE_ENV REC_FRAG_US=10000 "$recorder" "$1" tw.monitor $RECORD_RATE_HZ &
  RECORDER_PID=$!
  sleep 3
  kill -0 "$RECORDER_PID" 2>/dev/null || fail "the stamped recorder did not start on the sink's monitor"
}

# The paces of a learner's straight key: slow presses, fast dits, PARIS at 25 wpm.
# keyed_edges UNIT_MS CODE...: the contact edges of a straight key sending the letters'
# codes (".-" and so on) at that unit, three units between letters.
keyed_edges() {
  local unit=$1 at=0 edges=() code i
  shift
  for code in "$@"; do
    for ((i = 0; i < ${#code}; i++)); do
      local length=$unit
      [[ "${code:i:1}" == - ]] && length=$((3 * unit))
      edges+=("cts+@$at" "cts-@$((at + length))")
      at=$((at + length + unit))
    done
    at=$((at + 2 * unit))
  done
  echo "${edges[@]}"
}

slow_presses() { "$DRIVER" "$1" presses --hold-ms 100 --gap-ms 400 $(printf '0:0 %.0s' {1..30}); }
fast_dits() { "$DRIVER" "$1" presses --hold-ms 60 --gap-ms 60 $(printf '0:0 %.0s' {1..30}); }
paris_at_25wpm() { "$DRIVER" "$1" contacts $(keyed_edges 48 .--. .- .-. .. ...); }

# expect_tones WHAT FILE COUNT TONE_LENGTHS-OPTIONS...: COUNT tones whose marks and gaps fit
# to 5 ms (seven in eight) and to 10 ms (all, unless the options allow some to miss). Where
# the options give the recording's stamps, the marks where it lost samples are not judged;
# with them the count may hold one more tone for each stretch lost (a press split there).
# Under the sanitizers the slowed key loop, beside the whole suite, now and then sees a
# change over 10 ms late (a press heard 17 ms late and as much shorter): there the seven
# in eight and the count are judged, every mark to 10 ms by the plain build.
expect_tones() {
  local what=$1 file=$2 count=$3 report loose tones unjudged lost
  shift 3
  report=$("$TONE_LENGTHS" "$file" --tolerance-ms 5 --period-tolerance-ms 10 --max-disturbed-percent 13 "$@") ||
    fail "$what: a tone or gap is off by more than 5 ms: $report"
  if [[ -z "${TONWICK_SANITIZED:-}" ]]; then
    loose=$("$TONE_LENGTHS" "$file" --tolerance-ms 10 --period-tolerance-ms 10 "$@") ||
      fail "$what: a tone or gap is off by more than 10 ms: $loose"
  fi
  tones=$(echo "$report" | sed -n 's/^marks (ms x count)://p' | tr ' ' '\n' | awk -Fx '{n += $2} END {print n + 0}')
  unjudged=$(echo "$report" | sed -n 's/^unjudged marks: \([0-9]*\).*/\1/p')
  lost=$(echo "$report" | sed -n 's/^lost stretches://p' | grep -o ' ms' | wc -l)
  if ((${unjudged:-0} == 0)); then
    [[ "$tones" == "$count" ]] || fail "$what: $count presses sounded as $tones tones: $report"
  else
    ((tones + unjudged >= count && tones + unjudged <= count + lost)) ||
      fail "$what: $count presses sounded as $tones tones and $unjudged unjudged: $report"
    echo "  $what: $unjudged tones left unjudged where the server handed on less than it played:" \
      "$(echo "$report" | grep '^lost stretches')"
  fi
  echo "  $what: $(echo "$report" | grep -E '^(marks|gaps)' | paste -sd ';' | sed 's/;/; /')"
}

# keyed_heard NAME PLAY COUNT MEASURE [OPTIONS...]: the program with OPTIONS on a fresh key
# line, PLAY keying it while the sink is recorded; COUNT tones measured with the options
# MEASURE names (an array) on the sink and in the recording. COPIED holds the copy window's
# first row as the key left it.
keyed_heard() {
  local name=$1 play=$2 count=$3 measure=$4
  shift 4
  local lines="$DATA_COPY/lines-$name" wav="$DATA_COPY/$name.wav" monitor="$PULSE_DIR/$name"
  local -n lengths=$measure
  "$DRIVER" "$lines" create
  record_sink_stamped "$monitor"
  hand_key_run "$lines" "$wav" "$@"
  "$play" "$lines"
  sleep 0.7
  COPIED=$(screen_lines | sed -n 16p)
  leave_hand_key
  stop_recording
  echo "$name:"
  expect_tones "$name on the sink" "$monitor.raw" "$count" --raw $RECORD_RATE_HZ --stamps "$monitor.frag" \
    --max-unjudged 4 "${lengths[@]}"
  expect_tones "$name in the recording" "$wav" "$count" "${lengths[@]}"
}

# paddles_cq_heard [OPTIONS...]: "CQ" keyed on the dit (CTS) and dah (DSR) contacts through
# the iambic-b keyer, the program run with OPTIONS. Each element must reach the sink as one
# tone of the sender's length at the header's 15 wpm, as paddle_keying.sh finds them with
# --no-sound (the keyer knows their ends, so no fall comes late), and the decoder must read
# CQ. The keyer chooses each element in time for the output to join it to its gap, however
# far ahead of the sound the output takes its samples.
paddles_cq_heard() {
  # The letter gap follows the driver's edge against the keyer's element clock in real
  # time: the two marks on either side of it may miss.
  local keyer=(--marks 79,242 --gaps 79,221 --max-disturbed-percent 25)
  keyed_heard iambic-b-cq cq_on_iambic_paddles 8 keyer --keyer iambic-b --decode "$@"
  [[ "$COPIED" == "CQ" ]] || fail "the paddles' CQ read '$COPIED' with sound, as it does with --no-sound"
  echo "  decoded: $COPIED"
}
cq_on_iambic_paddles() { cq_on_paddles cts dsr "$1"; }
