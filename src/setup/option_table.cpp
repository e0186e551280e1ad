// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/option_table.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/numbers/float_text.h"

namespace tonwick {
namespace {

// Holds the options as one table and turns the text given for each into a field of CommandLine. A
// row carries the option's name, what argument it takes, whether the configuration file may use
// it, its help text and a function that checks and stores the value. That function returns an
// empty string on success or a refusal worded to follow the option's name. Options whose text
// needs real parsing have a function of their own above the table; callers reach the rows through
// findOption or optionTable.
std::string parseVolume(CommandLine& options, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached because from_chars stops quietly at the first character it cannot use:
  // "80%" would otherwise pass as 80. An empty text and a number too large for int come back as
  // errors, and -5 parses but fails the range.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 100) {
    return "takes a whole number from 0 to 100, not '" + shownValue(text) + "'";
  }
  options.volumePercent = value;
  return "";
}

// The refusal in parseSnr and the help text of the snr row spell these limits out and must change
// with them.
constexpr float LOWEST_SNR_DB = -10;
constexpr float HIGHEST_SNR_DB = 40;

std::string parseSnr(CommandLine& options, const std::string& text) {
  const std::optional<float> snr = floatOfText(text);
  // The empty case is tested first, since the comparisons read the value. Both limits are
  // themselves allowed.
  if (!snr || *snr < LOWEST_SNR_DB || *snr > HIGHEST_SNR_DB) {
    return "takes a number of dB from -10 to 40, not '" + shownValue(text) + "'";
  }
  options.band.snrDb = *snr;
  return "";
}

std::string parseBandSeed(CommandLine& options, const std::string& text) {
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // For an unsigned type from_chars accepts no minus sign, so "-1" is refused rather than wrapped
  // round to a huge seed. One more than the largest value overflows and is refused too.
  if (error != std::errc() || end != text.data() + text.size()) {
    return "takes a whole number from 0 to 18446744073709551615, not '" + shownValue(text) + "'";
  }
  options.band.seed = seed;
  return "";
}

// The words must match exactly, capitals included. A refused word leaves the keyer as it was.
std::string parseKeyer(CommandLine& options, const std::string& text) {
  if (text == "straight") {
    options.handKey.keyer = KeyerMode::Straight;
  } else if (text == "iambic-a") {
    options.handKey.keyer = KeyerMode::IambicA;
  } else if (text == "iambic-b") {
    options.handKey.keyer = KeyerMode::IambicB;
  } else {
    return "takes straight, iambic-a or iambic-b, not '" + shownValue(text) + "'";
  }
  return "";
}

// The fields of a row are the long name, the short letter or 0, the argument's name or "" for a
// plain switch, whether it belongs on the command line only, the help text and the function that
// stores it. The lambda of a switch ignores its text, so the caller has to refuse a value for it,
// as readLine does.
const OptionRow OPTIONS[] = {
    {"help", 'h', "", true, "show this help and end",
     [](CommandLine& o, const std::string&) {
       o.showHelp = true;
       return std::string();
     }},
    {"version", 'V', "", true, "show the version and end",
     [](CommandLine& o, const std::string&) {
       o.showVersion = true;
       return std::string();
     }},
    {"record", 0, "FILE", false, "also write everything played to FILE (.wav .flac .ogg)",
     [](CommandLine& o, const std::string& v) {
       o.recordPath = v;
       return std::string();
     }},
    {"no-sound", 0, "", false, "keep the timing, play nothing",
     [](CommandLine& o, const std::string&) {
       // No row stores false, so a switch turned on in the configuration file cannot be turned off
       // by an argument; --no-config leaves out the file as a whole.
       o.noSound = true;
       return std::string();
     }},
    {"audio-device", 0, "NAME", false, "play on the output device whose name contains NAME",
     [](CommandLine& o, const std::string& v) {
       o.audioDevice = v;
       return std::string();
     }},
    {"list-audio-devices", 0, "", true, "list the output devices and end",
     [](CommandLine& o, const std::string&) {
       o.listAudioDevices = true;
       return std::string();
     }},
    {"volume", 0, "0-100", false, "loudness of the tone (default 80)", parseVolume},
    {"key-port1", 0, "DEV", false, "serial device of key port 1 (default /dev/ttyS0)",
     [](CommandLine& o, const std::string& v) {
       o.keyPort1Device = v;
       return std::string();
     }},
    {"key-port2", 0, "DEV", false, "serial device of key port 2 (default /dev/ttyS1)",
     [](CommandLine& o, const std::string& v) {
       o.keyPort2Device = v;
       return std::string();
     }},
    {"key-input", 0, "SOURCE", false,
     "where hand-key practice reads the key: serial\n"
     "(default, the key port), terminal (Left/Right Ctrl\n"
     "in a terminal with the kitty keyboard protocol) or an\n"
     "input device such as /dev/input/by-id/...-event-kbd\n"
     "(a USB key adapter)",
     [](CommandLine& o, const std::string& v) {
       // Checked before it is stored, so that a refused source leaves the earlier one in place.
       if (!isKeyInput(v))
         return "takes serial, terminal or a device under /dev/input/, not '" + shownValue(v) + "'";
       o.keyInput = v;
       return std::string();
     }},
    {"list-key-inputs", 0, "", true, "list what --key-input can take on this machine and end",
     [](CommandLine& o, const std::string&) {
       o.listKeyInputs = true;
       return std::string();
     }},
    {"keyer", 0, "MODE", false,
     "hand key: straight (default), or paddles with\n"
     "iambic-a or iambic-b (dit contact RTS-CTS, dah RTS-DSR)",
     parseKeyer},
    {"paddle-swap", 0, "", false, "dit contact on RTS-DSR, dah contact on RTS-CTS",
     [](CommandLine& o, const std::string&) {
       o.handKey.paddleSwap = true;
       return std::string();
     }},
    {"decode", 0, "", false, "show what you key as text in the copy window",
     [](CommandLine& o, const std::string&) {
       o.handKey.decode = true;
       return std::string();
     }},
    {"calls", 0, "", true, "the call sign speed test instead of the menu",
     [](CommandLine& o, const std::string&) {
       // The calls and echo rows set the same pointer, so only one trainer can be chosen: the one
       // applied later replaces the other.
       o.trainer = trainerOfRun(ModeRun::CallsTest);
       return std::string();
     }},
    {"echo", 0, "", true, "echo training on the hand key instead of the menu",
     [](CommandLine& o, const std::string&) {
       o.trainer = trainerOfRun(ModeRun::EchoTest);
       return std::string();
     }},
    {"score", 0, "", false, "score the copy: a result screen after each practice run",
     [](CommandLine& o, const std::string&) {
       o.showScore = true;
       return std::string();
     }},
    {"hide", 0, "", false,
     "with --score: nothing shown as it is sent; the\nresult lines up what was sent and what was copied",
     [](CommandLine& o, const std::string&) {
       o.hideSent = true;
       return std::string();
     }},
    {"log", 0, "FILE", false, "append each scored run to FILE (tab-separated)",
     [](CommandLine& o, const std::string& v) {
       // An empty path means that no log is kept, so an empty name would switch logging off
       // without a word.
       if (v.empty()) return std::string("needs a file name");
       o.logPath = v;
       return std::string();
     }},
    {"focus", 0, "", false,
     "with --log: random and Koch groups favour the\n"
     "characters the log's latest runs missed",
     [](CommandLine& o, const std::string&) {
       o.focus = true;
       return std::string();
     }},
    {"snr", 0, "DB", false,
     "band noise around the tone, the signal DB dB above\n"
     "it in 500 Hz (-10 to 40)",
     parseSnr},
    {"qsb", 0, "", false, "fading: the signal drifts slowly by up to 20 dB",
     [](CommandLine& o, const std::string&) {
       o.band.fading = true;
       return std::string();
     }},
    {"qrm", 0, "", false, "a second station 100-600 Hz away, coming and going",
     [](CommandLine& o, const std::string&) {
       o.band.secondStation = true;
       return std::string();
     }},
    {"qrn", 0, "", false, "static crashes",
     [](CommandLine& o, const std::string&) {
       o.band.staticCrashes = true;
       return std::string();
     }},
    {"fist", 0, "", false, "the sending sounds hand-keyed",
     [](CommandLine& o, const std::string&) {
       o.band.humanFist = true;
       return std::string();
     }},
    {"band-seed", 0, "N", false,
     "draw the band conditions from N, not the clock:\n"
     "the same second station and fist in every run", parseBandSeed},
    {"progress", 0, "FILE", true, "show the progress kept in such a log and end",
     [](CommandLine& o, const std::string& v) {
       o.progressPath = v;
       return std::string();
     }},
    {"no-config", 0, "", true, "do not read the configuration file",
     [](CommandLine& o, const std::string&) {
       // Marked for the command line only, because by the time a line of the file could say this
       // the file has already been read.
       o.noConfig = true;
       return std::string();
     }},
};

}  // namespace

// The span refers to the static array itself, so it and the row pointers from findOption stay
// valid while the program runs.
std::span<const OptionRow> optionTable() { return OPTIONS; }

const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : OPTIONS) {
    // Whole long names are compared, without dashes and with capitals counting; short letters are
    // not looked at. An unknown name gives a null pointer, which callers must test.
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Makes a user's text fit to print inside a message: control characters are written out as codes,
// so a tab shows as \x09 and an escape sequence cannot act on the terminal.
std::string shownValue(std::string_view value) {
  std::string text;
  // Unsigned on purpose: where char is signed, the bytes of UTF-8 letters would be negative, count
  // as below 0x20 and be escaped. This way they pass through unchanged.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      text += escape;
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

}  // namespace tonwick
