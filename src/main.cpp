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
// A run whose recording could not be completed.
constexpr int EXIT_RECORDING_FAILED = 1;

void writeLine(int descriptor, const std::string& text) {
  const std::string line = text + "\n";
  [[maybe_unused]] const auto written = write(descriptor, line.data(), line.size());
}

int runOnDevices(const tonwick::CommandLine& options, tonwick::HostClock& clock, tonwick::HostAudio& audio) {
  using namespace tonwick;
  HostFileSystem files;
  SerialKeyLines keyLines(options.keyPort1Device, options.keyPort2Device, clock);
  Terminal terminal(clock);
  Platform platform(Devices{&terminal, &terminal, &clock, &audio.output(), &files, &keyLines});
  ProgramState state(platform);
  return runProgram(state);
}

int runOnHost(const tonwick::CommandLine& options) {
  using namespace tonwick;
  HostClock clock(STDIN_FILENO);
  // Whatever a library still writes to standard error is kept off the terminal while the
  // program runs and shown after the end.
  StderrCapture libraryOutput;
  const int terminal = libraryOutput.originalDescriptor();
  HostAudio audio = openHostAudio(
      AudioOptions{options.noSound, options.audioDevice, options.volumePercent, options.recordPath}, clock);
  // Said before the screen opens and, since the screen hides it, again after the end.
  if (!audio.startNotice().empty()) writeLine(terminal, "tonwick: " + audio.startNotice());
  const auto tellAfterTheEnd = [&] {
    audio.finishRecording();
    for (const std::string& notice : audio.endNotices()) writeLine(terminal, "tonwick: " + notice);
  };
  int status = 0;
  try {
    status = runOnDevices(options, clock, audio);
  } catch (...) {
    tellAfterTheEnd();
    throw;
  }
  tellAfterTheEnd();
  if (audio.recordingFailed() && status == 0) status = EXIT_RECORDING_FAILED;
  return status;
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
