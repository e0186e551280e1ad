// tonwick: command line, the host platform, the program, the exit status.

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/host/host_audio.h"
#include "platform/host/host_clock.h"
#include "platform/host/host_file_system.h"
#include "platform/host/serial_key_line.h"
#include "platform/host/stderr_capture.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"
#include "setup/command_line.h"
#include "setup/program_loop.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_CANNOT_START = 1;

void writeLine(int descriptor, const std::string& text) {
  const std::string line = text + "\n";
  [[maybe_unused]] const auto written = write(descriptor, line.data(), line.size());
}

int runOnHost(const tonwick::CommandLine& options) {
  using namespace tonwick;
  HostClock clock(STDIN_FILENO);
  // The sound libraries talk on standard error while they start (a machine without a
  // device gets a hundred lines); keep that off the terminal and show it after the end.
  StderrCapture startUpNoise;
  std::string notice;
  const std::unique_ptr<AudioOutput> audio = openHostAudio(
      AudioOptions{options.noSound, options.audioDevice, options.volumePercent, options.recordPath}, clock,
      notice);
  if (!notice.empty()) writeLine(startUpNoise.originalDescriptor(), "tonwick: " + notice);
  HostFileSystem files;
  SerialKeyLines keyLines(options.keyPort1Device, options.keyPort2Device, clock);
  Terminal terminal(clock);
  Platform platform(Devices{&terminal, &terminal, &clock, audio.get(), &files, &keyLines});
  ProgramState state(platform);
  state.handKey = options.handKey;
  return runProgram(state);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tonwick;
  const CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "tonwick: " << parsed.error << "\n";
    return EXIT_USAGE;
  }
  const CommandLine& options = parsed.options;
  if (options.showHelp) {
    std::cout << usageText();
    return 0;
  }
  if (options.showVersion) {
    std::cout << "tonwick 1.0.0\n";
    return 0;
  }
  if (options.listAudioDevices) {
    listAudioDevices(std::cout);
    return 0;
  }
  try {
    return runOnHost(options);
  } catch (const TerminationRequested& request) {
    return 128 + request.signalNumber();
  } catch (const std::exception& error) {
    std::cerr << "tonwick: " << error.what() << "\n";
    return EXIT_CANNOT_START;
  }
}
