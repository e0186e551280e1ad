#include "setup/command_line.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tonwick {
namespace {

// An argument as an error message quotes it: control characters as \xNN, so that the
// message stays one line and nothing typed reaches the terminal as a control sequence.
std::string shown(const std::string& argument) {
  std::string text;
  for (unsigned char c : argument) {
    if (c < 0x20 || c == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      text += escape;
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

bool parseVolume(const std::string& text, int& volume) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 100) return false;
  volume = value;
  return true;
}

bool parseKeyer(const std::string& text, KeyerMode& keyer) {
  if (text == "straight") {
    keyer = KeyerMode::Straight;
  } else if (text == "iambic-a") {
    keyer = KeyerMode::IambicA;
  } else if (text == "iambic-b") {
    keyer = KeyerMode::IambicB;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool isKeyInput(const std::string& text) {
  constexpr std::string_view INPUT_DEVICES = "/dev/input/";
  return text == "serial" || text == "terminal" ||
         (text.size() > INPUT_DEVICES.size() && text.compare(0, INPUT_DEVICES.size(), INPUT_DEVICES) == 0);
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineResult result;
  CommandLine& options = result.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= arguments.size()) {
        result.error = "option " + argument + " needs a value";
        return false;
      }
      into = arguments[++i];
      return true;
    };
    if (argument == "--help" || argument == "-h") {
      options.showHelp = true;
    } else if (argument == "--version") {
      options.showVersion = true;
    } else if (argument == "--list-audio-devices") {
      options.listAudioDevices = true;
    } else if (argument == "--no-sound") {
      options.noSound = true;
    } else if (argument == "--calls") {
      options.trainer = trainerOfRun(ModeRun::CallsTest);
    } else if (argument == "--focus") {
      options.focus = true;
    } else if (argument == "--echo") {
      options.trainer = trainerOfRun(ModeRun::EchoTest);
    } else if (argument == "--score") {
      options.showScore = true;
    } else if (argument == "--log") {
      if (!value(options.logPath)) return result;
      if (options.logPath.empty()) {
        result.error = "--log needs a file name";
        return result;
      }
    } else if (argument == "--progress") {
      if (!value(options.progressPath)) return result;
    } else if (argument == "--record") {
      if (!value(options.recordPath)) return result;
    } else if (argument == "--audio-device") {
      if (!value(options.audioDevice)) return result;
    } else if (argument == "--key-port1") {
      if (!value(options.keyPort1Device)) return result;
    } else if (argument == "--key-port2") {
      if (!value(options.keyPort2Device)) return result;
    } else if (argument == "--key-input") {
      if (!value(options.keyInput)) return result;
      if (!isKeyInput(options.keyInput)) {
        result.error = "--key-input takes serial, terminal or a device under /dev/input/, not '" +
                       shown(options.keyInput) + "'";
        return result;
      }
    } else if (argument == "--list-key-inputs") {
      options.listKeyInputs = true;
    } else if (argument == "--keyer") {
      std::string text;
      if (!value(text)) return result;
      if (!parseKeyer(text, options.handKey.keyer)) {
        result.error = "--keyer takes straight, iambic-a or iambic-b, not '" + shown(text) + "'";
        return result;
      }
    } else if (argument == "--paddle-swap") {
      options.handKey.paddleSwap = true;
    } else if (argument == "--decode") {
      options.handKey.decode = true;
    } else if (argument == "--volume") {
      std::string text;
      if (!value(text)) return result;
      if (!parseVolume(text, options.volumePercent)) {
        result.error = "--volume takes a whole number from 0 to 100, not '" + shown(text) + "'";
        return result;
      }
    } else {
      result.error = "unknown option '" + shown(argument) + "' (try --help)";
      return result;
    }
  }
  // The weights come from the log: without one there is nothing to focus on.
  if (options.focus && options.logPath.empty()) {
    result.error = "--focus needs --log FILE";
    return result;
  }
  // A straight key has one contact: there is nothing to swap.
  if (options.handKey.paddleSwap && options.handKey.keyer == KeyerMode::Straight) {
    result.error = "--paddle-swap needs --keyer iambic-a or iambic-b";
  }
  return result;
}

std::string usageText() {
  return "Usage: tonwick [options]\n"
         "A Morse code trainer for the terminal. It reads TW-ELE.DTA and the sample texts from\n"
         "the current folder, else from its installed copies; see tonwick(1).\n"
         "\n"
         "  --help                 show this help and end\n"
         "  --version              show the version and end\n"
         "  --record FILE          also write everything played to FILE (.wav, .flac or .ogg)\n"
         "  --no-sound             keep the timing, play nothing\n"
         "  --audio-device NAME    play on the output device whose name contains NAME\n"
         "  --list-audio-devices   list the output devices and end\n"
         "  --volume 0-100         loudness of the tone (default 80)\n"
         "  --key-port1 DEV        serial device of key port 1 (default /dev/ttyS0)\n"
         "  --key-port2 DEV        serial device of key port 2 (default /dev/ttyS1)\n"
         "  --key-input SOURCE     where hand-key practice reads the key: serial (default, the\n"
         "                         key port), terminal (Left/Right Ctrl in a terminal with the\n"
         "                         kitty keyboard protocol) or an input device such as\n"
         "                         /dev/input/by-id/...-event-kbd (a USB key adapter)\n"
         "  --list-key-inputs      list what --key-input can take on this machine and end\n"
         "  --keyer MODE           hand key: straight (default), or paddles with iambic-a or\n"
         "                         iambic-b (dit contact RTS-CTS, dah contact RTS-DSR)\n"
         "  --paddle-swap          dit contact on RTS-DSR, dah contact on RTS-CTS\n"
         "  --decode               show what you key as text in the copy window\n"
         "  --calls                the call sign speed test instead of the menu\n"
         "  --echo                 echo training on the hand key instead of the menu\n"
         "  --score                score the copy: a result screen after each practice run\n"
         "  --log FILE             append each scored run to FILE (tab-separated)\n"
         "  --progress FILE        show the progress kept in such a log and end\n"
         "  --focus                with --log: random and Koch groups favour the characters\n"
         "                         the log's latest runs missed\n";
}

}  // namespace tonwick
