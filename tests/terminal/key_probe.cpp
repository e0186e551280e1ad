// SPDX-License-Identifier: GPL-3.0-or-later
// The key probe: opens the terminal as the program does and lists every key press, counted,
// as the bytes of its key text ("key 3: 0,59 F1" for F1 as the third key), so the terminal tests can check
// what each key becomes. q ends it, Ctrl-C (a Ctrl-Break) ends it too, and A aborts, to check that a crash
// leaves the terminal usable.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/errors/fatal_error.h"
#include "platform/host/time/host_clock.h"
#include "platform/host/terminal/terminal.h"
#include "platform/screen/screen_model.h"

namespace {

using tonwick::KeyPress;
using tonwick::ScreenModel;

constexpr int EXIT_AFTER_BREAK = 2;
constexpr int EXIT_AFTER_SIGNAL_BASE = 128;
constexpr tonwick::Nanos IDLE_WAIT = 1'000'000'000;

void printText(ScreenModel& screen, const std::string& text) {
  for (const char character : text) screen.writeCharacter(static_cast<std::uint8_t>(character));
}

void printLine(ScreenModel& screen, const std::string& text) {
  printText(screen, text);
  screen.endLine();
}

std::string describe(const KeyPress& press) {
  if (press.ctrlBreak) return "break";
  std::string text;
  for (const char byte : press.text) {
    if (!text.empty()) text += ',';
    text += std::to_string(static_cast<unsigned char>(byte));
  }
  if (press.functionKey != 0) text += " F" + std::to_string(press.functionKey);
  return text;
}

int runProbe() {
  tonwick::HostClock clock(STDIN_FILENO);
  tonwick::Terminal terminal(clock);
  // Caught while the screen is up, shown after it has closed.
  std::fputs("key probe: a line on standard error\n", stderr);

  ScreenModel screen;
  printLine(screen, "tonwick key probe: q ends, A aborts");
  // Arrows and a-umlaut, the glyphs the program needs from code page 437.
  printLine(screen, "glyphs: \x18\x19\x84");
  // Yellow on blue, then blinking black on light grey.
  printText(screen, "colours: ");
  screen.setColours(14, 1);
  printText(screen, "YB");
  screen.setColours(16, 7);
  printText(screen, "K");
  screen.setColours(7, 0);
  screen.endLine();
  terminal.present(screen);
  int keysRead = 0;
  while (true) {
    const auto press = terminal.readKey();
    if (!press) {
      clock.waitUntil(clock.now() + IDLE_WAIT);
      continue;
    }
    printLine(screen, "key " + std::to_string(++keysRead) + ": " + describe(*press));
    terminal.present(screen);
    if (press->ctrlBreak) return EXIT_AFTER_BREAK;
    if (press->text == "q") return EXIT_SUCCESS;
    if (press->text == "A") {
      // Last words, as a failed check leaves them: the crash must not swallow them.
      std::fputs("tonwick key probe: aborting as asked\n", stderr);
      std::abort();
    }
  }
}

}  // namespace

int main() {
  try {
    return runProbe();
  } catch (const tonwick::TerminationRequested& request) {
    return EXIT_AFTER_SIGNAL_BASE + request.signalNumber();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_FAILURE;
  }
}
