// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "platform/devices.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// Keys typed by a script at virtual times.
class SimKeyInput final : public KeyInput, public SimEventSource {
 public:
  explicit SimKeyInput(SimClock& clock);

  std::optional<KeyPress> readKey() override;
  std::optional<Nanos> nextEventAfter(Nanos now) const override;

  // A key press at a virtual time; presses must be scripted in time order.
  void pressAt(Nanos time, KeyPress press);
  // Each character of the text as a key press at the given time.
  void typeAt(Nanos time, std::string_view text);
  // After the last scripted press (or now), with `gap` between presses.
  void type(std::string_view text, Nanos gap = 0);
  void press(KeyPress press, Nanos gap = 0);
  Nanos lastScriptedTime() const;
  bool exhausted() const { return script_.empty(); }

 private:
  struct Scripted {
    Nanos time;
    KeyPress press;
  };
  SimClock& clock_;
  std::deque<Scripted> script_;
  Nanos lastTime_ = 0;
};

// Counts what a display was asked to do; tests read the screen model itself, or look at
// it at every present through onPresent to see what was shown when.
class SimDisplay final : public Display {
 public:
  void present(const ScreenModel& screen) override {
    ++presents_;
    if (onPresent) onPresent(screen);
  }
  void beep() override { ++beeps_; }
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }

  std::function<void(const ScreenModel&)> onPresent;

 private:
  int presents_ = 0;
  int beeps_ = 0;
};

}  // namespace tonwick
