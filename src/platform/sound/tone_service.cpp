// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_service.h"

#include <algorithm>
#include <optional>

namespace tonwick {
namespace {

// A host's sleep may end late by a thousandth of its length (the kernel's timer slack
// grows with the timeout): a wait over a two-second gap would miss the fast tick it waits
// for. A wait longer than this therefore wakes a little early and then waits the rest.
constexpr Nanos LONG_WAIT = 150'000'000;
constexpr Nanos OVERSHOOT_DIVISOR = 500;
constexpr Nanos OVERSHOOT_MARGIN = 1'000'000;

Nanos firstSleep(Nanos span) {
  return span > LONG_WAIT ? span - span / OVERSHOOT_DIVISOR - OVERSHOOT_MARGIN : span;
}

// While keying, requests run ahead of what is heard by as much as the output renders ahead
// of it: a sound server's period or two. A lead beyond this is no period but a latency the
// output has not yet learnt (a sink still settling on the stream): requests that far ahead
// would take the keyer's choice out of its gap.
constexpr Nanos LONGEST_KEYING_LEAD = 25'000'000;

}  // namespace

ToneService::ToneService(Clock& clock, AudioOutput& audio, Keyboard& keyboard)
    : clock_(clock), audio_(audio), keyboard_(keyboard) {}

void ToneService::setLatencyMode(LatencyMode mode) {
  mode_ = mode;
  audio_.setLatencyMode(mode);
}

Nanos ToneService::requestTimeline() {
  const Nanos heard = audio_.timelineNow();
  if (mode_ != LatencyMode::Keying) return heard;
  return heard + std::clamp<Nanos>(audio_.renderLead(), 0, LONGEST_KEYING_LEAD);
}

// Waits, capturing keys only, until the request timeline reaches the tick that targetTick
// names. The tick is taken once, as the wait begins: nothing changes the queue while the
// caller waits, and a wake-up that comes late, after the tick at which the request could
// go on, goes on at once. Asked afresh it would find the next tone sounding and wait for
// that one too, and the request would come a tone late, too late to join it. The time
// to sleep is asked afresh after every wake-up: the audible timeline follows the sound
// card, which need not keep pace with the clock the wait sleeps on.
template <typename TargetTick>
void ToneService::waitForTick(TargetTick targetTick) {
  std::optional<FastTicks> target;
  for (;;) {
    const Nanos now = requestTimeline();
    const FastTicks nowTick = fastTickAt(now);
    queue_.forgetFinished(nowTick);
    if (!target) target = targetTick(nowTick);
    if (*target <= nowTick) return;
    clock_.waitUntil(clock_.now() + firstSleep(startOfFastTick(*target) - now));
    // Ctrl-Break ends the program from inside the wait; function keys are only noted.
    keyboard_.capture();
  }
}

void ToneService::requestTone(int frequencyHz, float durationUnits) {
  keyboard_.stepBoundary();
  const ToneDuration duration = convertDuration(durationUnits);
  if (duration.kind == ToneDuration::Kind::Cut) {
    silence();
    return;
  }
  if (duration.kind == ToneDuration::Kind::Nothing) return;

  waitForTick([this](FastTicks now) { return queue_.proceedTick(now); });
  checkToneFrequency(frequencyHz);
  const FastTicks nowTick = requestTick();
  audio_.play(queue_.append(frequencyHz, duration.lengthTicks, nowTick, audio_.earliestStartTick()));
}

// No step boundary here: this also ends the sound on the way out of the program, where
// no handler may run and a second Ctrl-Break must not throw.
void ToneService::silence() {
  const FastTicks nowTick = fastTickAt(audio_.timelineNow());
  queue_.forgetFinished(nowTick);
  if (queue_.empty()) return;
  // The tick in progress cannot be taken back, and the output may already have rendered
  // a little beyond it; the cut lands where it can still be heard as a clean stop.
  const FastTicks cutTick = std::max(nowTick + 1, audio_.earliestCutTick());
  queue_.cutFrom(cutTick);
  audio_.cutFrom(cutTick);
}

void ToneService::waitUntilSilent() {
  keyboard_.stepBoundary();
  waitForTick([this](FastTicks now) { return queue_.silentFromTick(now); });
}

Nanos ToneService::heardNow() {
  keyboard_.stepBoundary();
  return audio_.timelineNow();
}

Nanos ToneService::requestNow() {
  keyboard_.stepBoundary();
  return requestTimeline();
}

FastTicks ToneService::silentFromTick() {
  keyboard_.stepBoundary();
  const FastTicks nowTick = requestTick();
  queue_.forgetFinished(nowTick);
  return queue_.silentFromTick(nowTick);
}

}  // namespace tonwick
