// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_key_input.h"

#include <algorithm>

namespace tonwick {

// Plays a queue of timed key presses. The scripting calls all append through pressAt, which never
// lets times fall, so the front is the earliest; readKey takes it once its time has come.
SimKeyInput::SimKeyInput(SimClock& clock) : clock_(clock) { clock_.addEventSource(*this); }

std::optional<KeyPress> SimKeyInput::readKey() {
  if (script_.empty() || script_.front().time > clock_.now()) return std::nullopt;
  KeyPress press = std::move(script_.front().press);
  script_.pop_front();
  return press;
}

std::optional<Nanos> SimKeyInput::nextEventAfter(Nanos now) const {
  if (script_.empty()) return std::nullopt;
  // A press that is due but still unread gives now, not a time in the past.
  return std::max(script_.front().time, now);
}

void SimKeyInput::pressAt(Nanos time, KeyPress press) {
  // A time before the last press is moved up to it: 50 after 80 becomes 80.
  time = std::max(time, lastTime_);
  script_.push_back({time, std::move(press)});
  lastTime_ = time;
}

void SimKeyInput::typeAt(Nanos time, std::string_view text) {
  for (char c : text) pressAt(time, KeyPress::character(static_cast<unsigned char>(c)));
}

Nanos SimKeyInput::lastScriptedTime() const { return std::max(lastTime_, clock_.now()); }

void SimKeyInput::type(std::string_view text, Nanos gap) {
  // Each press moves the last time on, so two characters with gap 10 after 100 fall at 110 and
  // 120.
  for (char c : text) pressAt(lastScriptedTime() + gap, KeyPress::character(static_cast<unsigned char>(c)));
}

void SimKeyInput::press(KeyPress press, Nanos gap) { pressAt(lastScriptedTime() + gap, std::move(press)); }

}  // namespace tonwick
