// SPDX-License-Identifier: GPL-3.0-or-later
// tonwick: command line, the host platform, the program, the exit status.

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors/fatal_error.h"
#include "platform/host/files/host_file_appender.h"
#include "platform/host/files/host_file_system.h"
#include "platform/host/files/installed_data_folder.h"
#include "platform/host/files/regular_file_stream.h"
#include "platform/host/files/user_config_file.h"
#include "platform/host/key_line/input_device_key_line.h"
#include "platform/host/key_line/key_input_listing.h"
#include "platform/host/key_line/serial_key_line.h"
#include "platform/host/key_line/terminal_key_line.h"
#include "platform/host/sound/host_audio.h"
#include "platform/host/terminal/key_event_probe.h"
#include "platform/host/terminal/stderr_capture.h"
#include "platform/host/terminal/terminal.h"
#include "platform/host/terminal/terminal_size.h"
#include "platform/host/time/host_clock.h"
#include "platform/platform.h"
#include "practice/progress_report.h"
#include "practice/run_log.h"
#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/program_loop.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_CANNOT_START = 1;
constexpr int EXIT_LOG_NOT_WRITTEN = 1;
constexpr int EXIT_CANNOT_WRITE = 1;
// A run whose recording could not be completed.
constexpr int EXIT_RECORDING_FAILED = 1;

// Standard output and error through stdio: the C++ streams would set up their locales at
// start-up, which costs the trainer a good part of the C++ runtime's resident memory.
void print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

void writeLine(int descriptor, const std::string& text) {
  const std::string line = text + "\n";
  [[maybe_unused]] const auto written = write(descriptor, line.data(), line.size());
}

// The end of a run that only prints: the output must have been written in full (a full
// disk, a closed pipe), else the status says it was not.
int finishOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int reason = errno;
  print(stderr, std::string("tonwick: cannot write the output") +
                    (reason != 0 ? std::string(": ") + std::strerror(reason) : "") + "\n");
  return EXIT_CANNOT_WRITE;
}

// tonwick --progress FILE: the report on standard output, lines that did not parse on
// standard error; the trainer does not start. The log is read as a stream: memory stays
// bounded by one line, a block and what the report keeps, whatever the file holds.
int showProgress(const std::string& path) {
  using namespace tonwick;
  ProgressTally tally;
  RunLogReader reader([&tally](const RunLogEntry& entry) { tally.add(entry); });
  const std::string failure =
      streamRegularFile(path, [&reader](std::string_view bytes) { reader.read(bytes); });
  if (!failure.empty()) {
    print(stderr, "tonwick: cannot read " + path + ": " + failure + "\n");
    return EXIT_CANNOT_START;
  }
  reader.finish();
  for (const RunLogProblem& problem : reader.problems()) {
    print(stderr, "tonwick: " + path + " line " + std::to_string(problem.lineNumber) + ": " + problem.reason +
                      "; skipped\n");
  }
  if (const long long more = reader.problemsNotNamed(); more > 0) {
    print(stderr, "tonwick: " + path + ": " + std::to_string(more) +
                      (more == 1 ? " more line" : " more lines") + " skipped\n");
  }
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::string(nl_langinfo(CODESET)) == "UTF-8";
  print(stdout, progressReport(tally, utf8 ? BarGlyphs::blockElements() : BarGlyphs::ascii()));
  return finishOutput();
}

// What the devices have to say after the end besides the sound: a key port that stopped
// answering. The log's failure is told last, as it changes the exit status.
struct AfterTheEnd {
  std::vector<std::string> notices;
  std::string logFailure;
};

// Where hand-key practice reads the key, as --key-input names it.
std::unique_ptr<tonwick::KeyLines> openKeyLines(const tonwick::CommandLine& options,
                                                tonwick::HostClock& clock, tonwick::Terminal& terminal) {
  using namespace tonwick;
  const bool eitherCtrlIsTheKey = options.handKey.keyer == KeyerMode::Straight;
  if (options.keyInput == "terminal") return std::make_unique<TerminalKeyLines>(terminal, eitherCtrlIsTheKey);
  if (options.keyInput != "serial")
    return std::make_unique<InputDeviceKeyLines>(options.keyInput, eitherCtrlIsTheKey, clock);
  return std::make_unique<SerialKeyLines>(options.keyPort1Device, options.keyPort2Device, clock);
}

int runOnDevices(const tonwick::CommandLine& options, tonwick::HostClock& clock, tonwick::HostAudio& audio,
                 AfterTheEnd& afterTheEnd) {
  using namespace tonwick;
  HostFileSystem files(clock, installedDataFolder());
  HostFileAppender appender;
  HostCalendar calendar;
  Terminal terminal(clock);
  // After the terminal, so that a source that uses it goes first at the end.
  const std::unique_ptr<KeyLines> keyLines = openKeyLines(options, clock, terminal);
  Platform platform(
      Devices{&terminal, &terminal, &clock, &audio.output(), &files, keyLines.get(), &appender, &calendar});
  ProgramState state(platform);
  state.handKey = options.handKey;
  state.trainer = options.trainer;
  state.band = options.band;
  state.scoring = RunScoringOptions{options.showScore, options.logPath, options.focus, options.hideSent};
  const int status = runProgram(state);
  afterTheEnd.notices = platform.keyLine.stopNotices();
  afterTheEnd.logFailure = state.logFailure;
  return status;
}

int runOnHost(const tonwick::CommandLine& options, AfterTheEnd& afterTheEnd) {
  using namespace tonwick;
  HostClock clock(STDIN_FILENO);
  // Whatever a library still writes to standard error is kept off the terminal while the
  // program runs and shown after the end.
  StderrCapture libraryOutput;
  const int terminal = libraryOutput.originalDescriptor();
  // The terminal first: a sound notice has no place on one that is too small to start on.
  awaitFittingTerminal(clock);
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
    status = runOnDevices(options, clock, audio, afterTheEnd);
  } catch (...) {
    tellAfterTheEnd();
    throw;
  }
  tellAfterTheEnd();
  for (const std::string& notice : afterTheEnd.notices) writeLine(terminal, "tonwick: " + notice);
  if (audio.recordingFailed() && status == 0) status = EXIT_RECORDING_FAILED;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tonwick;
  const CommandLineResult parsed =
      readProgramOptions(std::vector<std::string>(argv + 1, argv + argc), readUserConfigFile);
  if (!parsed.error.empty()) {
    print(stderr, "tonwick: " + parsed.error + "\n");
    return EXIT_USAGE;
  }
  const CommandLine& options = parsed.options;
  if (options.showHelp) {
    print(stdout, usageText());
    return finishOutput();
  }
  if (options.showVersion) {
    print(stdout, "tonwick " TONWICK_VERSION "\n");
    return finishOutput();
  }
  if (options.listAudioDevices) {
    print(stdout, audioDeviceListing());
    return finishOutput();
  }
  if (options.listKeyInputs) {
    const auto terminal = probeTerminalKeyEvents(STDIN_FILENO, STDOUT_FILENO);
    print(stdout, keyInputListing(KeyInputRoots{}, keyEventSupportLine(terminal)));
    return finishOutput();
  }
  if (!options.progressPath.empty()) return showProgress(options.progressPath);
  try {
    // Told once the terminal is back to the shell.
    AfterTheEnd afterTheEnd;
    const int status = runOnHost(options, afterTheEnd);
    if (afterTheEnd.logFailure.empty()) return status;
    print(stderr, "tonwick: " + afterTheEnd.logFailure + "\n");
    return status == 0 ? EXIT_LOG_NOT_WRITTEN : status;
  } catch (const TerminationRequested& request) {
    return 128 + request.signalNumber();
  } catch (const std::exception& error) {
    print(stderr, std::string("tonwick: ") + error.what() + "\n");
    return EXIT_CANNOT_START;
  }
}
