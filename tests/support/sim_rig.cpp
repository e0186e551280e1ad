// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sim_rig.h"

namespace tonwick::testing {

SimRig::SimRig()
    : platform(Devices{&display, &keys, &clock, &audio, &files, &keyLine, &writtenFiles, &calendar}) {
  files.addFile("TW-ELE.DTA", std::string(STANDARD_WEIGHTS));
  // A run that nothing ends (no Esc scripted) stops here instead of sending for ever.
  clock.stopAt(DEFAULT_STOP_TIME);
}

void SimRig::answer(std::string_view text, Nanos after) {
  // The gap comes first: a prompt throws away keys typed before it is shown.
  const std::string line = std::string(text) + "\r";
  keys.type(std::string_view(line).substr(0, 1), after);
  keys.type(std::string_view(line).substr(1));
}

void SimRig::enter(int times) {
  for (int i = 0; i < times; ++i) keys.type("\r", 10 * MS);
}

void SimRig::press(KeyPress key, Nanos after) { keys.press(std::move(key), after); }

SimRig::Outcome SimRig::run() {
  Outcome outcome;
  try {
    outcome.exitStatus = runProgram(state);
  } catch (const SimulationIdle&) {
    outcome.idle = true;
  } catch (const SimulationStopped&) {
    outcome.stopped = true;
  }
  return outcome;
}

std::vector<std::string> SimRig::rows() const {
  std::vector<std::string> result;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string text = platform.console.screen().rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    result.push_back(text);
  }
  return result;
}

std::string SimRig::rowsText(int first, int last) const {
  const std::vector<std::string> all = rows();
  std::string text;
  for (int row = first; row <= last; ++row) {
    text += all[static_cast<std::size_t>(row - 1)];
    if (row < last) text += '\n';
  }
  return text;
}

}  // namespace tonwick::testing
