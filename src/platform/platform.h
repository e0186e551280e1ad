// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/devices.h"
#include "platform/files/text_files.h"
#include "platform/key_line.h"
#include "platform/key_line/key_line_service.h"
#include "platform/keys/keyboard.h"
#include "platform/numbers/random_service.h"
#include "platform/screen/console.h"
#include "platform/sound/tone_service.h"
#include "platform/time/clock_service.h"

namespace tonwick {

// The devices a platform runs on. main.cpp fills it with host backends, test fixtures
// with simulated ones.
struct Devices {
  Display* display = nullptr;
  KeyInput* keys = nullptr;
  Clock* clock = nullptr;
  AudioOutput* audio = nullptr;
  FileSystem* files = nullptr;
  KeyLines* keyLines = nullptr;      // none: the hand key's port cannot be opened
  FileAppender* appender = nullptr;  // none: no file can be written
  Calendar* calendar = nullptr;      // none: no date for a time stamp
};

// The services the program talks to, built on one set of devices.
class Platform {
 public:
  explicit Platform(const Devices& devices);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Keyboard keyboard;
  ToneService tone;
  Console console;
  TextFiles files;
  ClockService clock;
  RandomService random;
  KeyLineService keyLine;
  // Used only by the run log, which the user asks for by name.
  FileAppender* const appender;
  Calendar* const calendar;
};

}  // namespace tonwick
