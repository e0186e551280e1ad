// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/command_line.h"

#include <algorithm>
#include <string_view>

#include "setup/option_table.h"

namespace tonwick {
namespace {

// Turns an argument list into options in one pass from left to right: each argument is split into
// a name and perhaps a value, its row is found in the option table, and the row's apply stores the
// value or returns a refusal. The first error ends the pass, and the checks between options wait
// until it is complete. The usage text is built from the same table.
constexpr std::string_view TRY_HELP = " (try --help)";

// The row of "--name" or "-x", or nullptr.
const OptionRow* optionNamed(std::string_view option) {
  if (option.starts_with("--")) return findOption(option.substr(2));
  // Short options are not bundled: "-xy" is unknown, not -x followed by y.
  if (option.size() != 2) return nullptr;
  for (const OptionRow& row : optionTable()) {
    if (row.shortName != 0 && row.shortName == option[1]) return &row;
  }
  return nullptr;
}

}  // namespace

bool isKeyInput(const std::string& text) {
  constexpr std::string_view INPUT_DEVICES = "/dev/input/";
  return text == "serial" || text == "terminal" ||
         (text.size() > INPUT_DEVICES.size() && text.starts_with(INPUT_DEVICES));
}

std::string optionsConflict(const CommandLine& options) {
  // The weights come from the log: without one there is nothing to focus on.
  if (options.focus && options.logPath.empty()) return "--focus needs --log FILE";
  // A straight key has one contact: there is nothing to swap.
  if (options.handKey.paddleSwap && options.handKey.keyer == KeyerMode::Straight) {
    return "--paddle-swap needs --keyer iambic-a or iambic-b";
  }
  return "";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments, const CommandLine& defaults) {
  // Starting from the defaults leaves every option that is not given at its default.
  CommandLineResult result{defaults, ""};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is consumed; a second one is refused below as an unexpected argument.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The trainer takes no file or other operand.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      result.error = "unexpected argument '" + shownValue(argument) + "'" + std::string(TRY_HELP);
      return result;
    }
    // Only the first equals sign splits, so "--log=a=b" gives the value "a=b"; a short option
    // takes its value from the next argument alone.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string option = argument.substr(0, equals);
    const OptionRow* row = optionNamed(option);
    if (row == nullptr) {
      result.error = "unknown option '" + shownValue(option) + "'" + std::string(TRY_HELP);
      return result;
    }
    const std::string name = "--" + std::string(row->name);
    std::string value;
    if (equals != std::string::npos) {
      if (row->argument.empty()) {
        result.error = "option " + name + " takes no value";
        return result;
      }
      value = argument.substr(equals + 1);
    } else if (!row->argument.empty()) {
      if (i + 1 >= arguments.size()) {
        result.error = "option " + name + " needs a value";
        return result;
      }
      // The next argument is taken as the value even when it begins with a dash, and advancing i
      // keeps it from being read as an option.
      value = arguments[++i];
    }
    const std::string refusal = row->apply(result.options, value);
    if (!refusal.empty()) {
      result.error = name + " " + refusal;
      return result;
    }
  }
  // Checked on the merged result, so the order of options does not matter and a log path from the
  // defaults satisfies --focus.
  result.error = optionsConflict(result.options);
  return result;
}

std::string usageText() {
  std::string text =
      "Usage: tonwick [options]\n"
      "A Morse code trainer for the terminal. It reads TW-ELE.DTA and the sample texts\n"
      "from the current folder, else from its installed copies, and its options from\n"
      "~/.config/tonwick/tonwick.conf (one a line, without dashes) before the command\n"
      "line; see tonwick(1).\n"
      "\n";
  constexpr std::size_t HELP_COLUMN = 25;
  for (const OptionRow& row : optionTable()) {
    std::string names = row.shortName != 0 ? std::string("  -") + row.shortName + ", --" : "  --";
    names += row.name;
    if (!row.argument.empty()) names += " " + std::string(row.argument);
    // Names of 25 characters or more still get one blank before their help.
    names.resize(std::max(names.size() + 1, HELP_COLUMN), ' ');
    std::string_view help = row.help;
    for (std::size_t lineEnd; (lineEnd = help.find('\n')) != std::string_view::npos;) {
      text += names + std::string(help.substr(0, lineEnd)) + "\n";
      names.assign(HELP_COLUMN, ' ');
      help.remove_prefix(lineEnd + 1);
    }
    text += names + std::string(help) + "\n";
  }
  return text;
}

}  // namespace tonwick
