// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_file_appender.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sim/sim_key_line.h"
#include "records/program_state.h"
#include "setup/program_loop.h"

namespace tonwick::testing {

inline constexpr Nanos MS = 1'000'000;
inline constexpr Nanos SECOND = 1'000'000'000;

// A whole program on simulated devices in virtual time: scripted keys, in-memory files,
// recorded tones, a scripted hand key. A scenario types its answers, runs the program and
// looks at the screen.
class SimRig {
 public:
  SimRig();

  SimClock clock;
  SimKeyInput keys{clock};
  SimDisplay display;
  SimAudioOutput audio{clock};
  SimFileSystem files{clock};
  SimKeyLine keyLine{clock};
  SimFileAppender writtenFiles;
  SimCalendar calendar{clock, 2024, 3, 9};
  Platform platform;
  ProgramState state{platform};

  // Virtual time at which a scenario stops unless it sets its own stop time.
  static constexpr Nanos DEFAULT_STOP_TIME = 2 * 3600 * SECOND;

  // The weights file of the shipped sample: marks 1 and 3, spaces 1, 3 and 7, port 1.
  static constexpr std::string_view STANDARD_WEIGHTS = "1,3\r\n1,3,7\r\n1\r\n";

  // Types the text and Enter, after everything scripted so far.
  void answer(std::string_view text, Nanos after = 10 * MS);
  // Each prompt's default taken, n times.
  void enter(int times = 1);
  void press(KeyPress key, Nanos after = 10 * MS);

  struct Outcome {
    std::optional<int> exitStatus;  // set when the program ended by itself
    bool idle = false;              // it waited with nothing scripted left
    bool stopped = false;           // virtual time reached stopAt
  };
  // Runs the program until it ends, waits with nothing left to happen, or reaches the
  // stop time given to clock.stopAt.
  Outcome run();

  // The 25 rows of the screen, blanks at the end of each row dropped.
  std::vector<std::string> rows() const;
  // Rows first to last (1-based, inclusive), joined with line feeds.
  std::string rowsText(int first, int last) const;
};

}  // namespace tonwick::testing
