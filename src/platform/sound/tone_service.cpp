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

// Waits, capturing keys only, until the tone heard reaches the tick that targetTick
// names. The tick is taken once, as the wait begins: nothing changes the queue while the
// caller waits, and a wake-up that comes late, after the tick at which the request could
// go on, goes on at once. Asked afresh it would find the next tone sounding and wait for
// that one too, and the request would come a tone late, too late to join it. The time
// to sleep is asked afresh after every wake-up: the audible timeline follows the sound
// card, which need not keep pace with the clock the wait sleeps on.
template <typename TargetTick>
void waitForTick(Clock& clock, AudioOutput& audio, Keyboard& keyboard, ToneQueue& queue,
                 TargetTick targetTick) {
  std::optional<FastTicks> target;
  for (;;) {
    const Nanos heard = audio.timelineNow();
    const FastTicks nowTick = fastTickAt(heard);
    queue.forgetFinished(nowTick);
    if (!target) target = targetTick(nowTick);
    if (*target <= nowTick) return;
    clock.waitUntil(clock.now() + firstSleep(startOfFastTick(*target) - heard));
    // Ctrl-Break ends the program from inside the wait; function keys are only noted.
    keyboard.capture();
  }
}

}  // namespace

ToneService::ToneService(Clock& clock, AudioOutput& audio, Keyboard& keyboard)
    : clock_(clock), audio_(audio), keyboard_(keyboard) {}

void ToneService::requestTone(int frequencyHz, float durationUnits) {
  keyboard_.stepBoundary();
  const ToneDuration duration = convertDuration(durationUnits);
  if (duration.kind == ToneDuration::Kind::Cut) {
    silence();
    return;
  }
  if (duration.kind == ToneDuration::Kind::Nothing) return;

  waitForTick(clock_, audio_, keyboard_, queue_, [this](FastTicks now) { return queue_.proceedTick(now); });
  checkToneFrequency(frequencyHz);
  const FastTicks nowTick = fastTickAt(audio_.timelineNow());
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
  waitForTick(clock_, audio_, keyboard_, queue_,
              [this](FastTicks now) { return queue_.silentFromTick(now); });
}

Nanos ToneService::heardNow() {
  keyboard_.stepBoundary();
  return audio_.timelineNow();
}

FastTicks ToneService::silentFromTick() {
  keyboard_.stepBoundary();
  const FastTicks nowTick = fastTickAt(audio_.timelineNow());
  queue_.forgetFinished(nowTick);
  return queue_.silentFromTick(nowTick);
}

}  // namespace tonwick
