// SPDX-License-Identifier: GPL-3.0-or-later
// CPU and peak memory of a whole random practice run on the host path: the wall clock,
// the sound output the trainer chooses (or the silent wall-clock output), the program's own
// screen model, keyboard, tone service, player, pickers and copy window. Only the terminal
// is left out (a display that shows nothing), so the bench runs without a tty. The run
// lasts 5 minutes at 20 wpm unless told otherwise and ends with an Esc typed into the
// copy window, as a user would.
//
//   practice_run_bench [--seconds N] [--wpm N] [--no-sound] [--audio-device NAME]

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "alphabet/morse_alphabet.h"
#include "bench_support.h"
#include "platform/host/time/sleeping_clock.h"
#include "platform/platform.h"
#include "practice/practice_loop.h"
#include "practice/practice_screen.h"
#include "records/program_state.h"

namespace {

using namespace tonwick;

// Esc once the run has lasted its time; nothing before.
class EscAfter final : public KeyInput {
 public:
  EscAfter(Clock& clock, Nanos at) : clock_(clock), at_(at) {}
  std::optional<KeyPress> readKey() override {
    if (sent_ || clock_.now() < at_) return std::nullopt;
    sent_ = true;
    return KeyPress::character(27);
  }

 private:
  Clock& clock_;
  Nanos at_;
  bool sent_ = false;
};

class NoDisplay final : public Display {
 public:
  void present(const ScreenModel&) override {}
  void beep() override {}
};

}  // namespace

int main(int argc, char** argv) {
  double runSeconds = 300;
  float wpm = 20;
  bool noSound = false;
  std::string deviceName;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      runSeconds = std::stod(argv[++i]);
    } else if (std::strcmp(argv[i], "--wpm") == 0 && i + 1 < argc) {
      wpm = std::stof(argv[++i]);
    } else if (std::strcmp(argv[i], "--no-sound") == 0) {
      noSound = true;
    } else if (std::strcmp(argv[i], "--audio-device") == 0 && i + 1 < argc) {
      deviceName = argv[++i];
    } else {
      std::cerr << "usage: practice_run_bench [--seconds N] [--wpm N] [--no-sound] [--audio-device NAME]\n";
      return 2;
    }
  }

  SleepingClock clock;
  HostAudio bench = bench::openBenchAudio(clock, noSound, deviceName);
  AudioOutput* audio = &bench.output();
  const std::string output = bench.description();

  EscAfter keys(clock, clock.now() + static_cast<Nanos>(runSeconds * 1e9));
  NoDisplay display;
  bench::NoFiles files;
  Platform platform(Devices{&display, &keys, &clock, audio, &files});
  ProgramState state(platform);
  state.weights = ElementWeights{1, 3, 1, 3, 7, 1};
  buildSymbolTable(state.symbols);
  state.settings.overallWpm = wpm;
  state.settings.characterWpm = wpm;
  state.settings.menuChoice = 1;
  state.practice.mode = practiceModeOfMenuChoice(state.settings.menuChoice);
  state.practice.sourceName = "random";
  state.practice.randomSource = 1;
  state.practice.setSize = 43;
  platform.console.resetTextWindow();

  const long memoryBefore = bench::peakResidentKilobytes();
  const double cpuBefore = bench::processCpuSeconds();
  const Nanos start = clock.now();
  setUpPracticeScreen(state);
  runPractice(state);
  const double wallSeconds = static_cast<double>(clock.now() - start) / 1e9;
  const double cpu = bench::processCpuSeconds() - cpuBefore;

  std::printf("output: %s\n", output.c_str());
  std::printf("run: random groups, 43 characters, %g wpm, %.2f s\n", static_cast<double>(wpm), wallSeconds);
  std::printf("cpu, whole process: %.3f s = %.3f %% of one core\n", cpu, 100.0 * cpu / wallSeconds);
  std::printf("peak resident memory: %ld KiB (%ld KiB before the run)\n", bench::peakResidentKilobytes(),
              memoryBefore);
  return 0;
}
