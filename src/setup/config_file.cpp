// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/config_file.h"

#include "setup/option_table.h"

namespace tonwick {
namespace {

// Builds the options of a run from the arguments and the configuration file's text.
// readProgramOptions parses the arguments once to learn whether the file is wanted, reads the file
// into a fresh set of options, then parses the arguments again over that set so that they win.
// readConfigFile cuts off one line at a time, and readLine finds the option's row in the option
// table and lets that row store the value.
constexpr std::string_view BLANKS = " \t\r";

// The early return matters: for a text of blanks alone, first would be npos and substr would
// throw. The result is a view into the caller's text, not a copy.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// Why one line is refused, or "" once its option is stored.
std::string readLine(std::string_view line, const std::string& homeFolder, CommandLine& options) {
  // Only the first '=' splits the line, so "log = a=b" gives the value "a=b". Without one, the
  // whole line is the name.
  const std::size_t equals = line.find('=');
  const std::string_view name = trimmed(line.substr(0, equals));
  const OptionRow* row = findOption(name);
  if (row == nullptr) return "unknown option '" + shownValue(name) + "'";
  if (row->commandLineOnly) return "'" + std::string(name) + "' belongs on the command line only";
  std::string value;
  if (equals == std::string_view::npos) {
    if (!row->argument.empty()) {
      return "'" + std::string(name) + "' needs a value (" + std::string(name) + " = " +
             std::string(row->argument) + ")";
    }
  } else {
    // The '=' itself is refused here, even with nothing behind it: "score =" is an error.
    if (row->argument.empty()) return "'" + std::string(name) + "' takes no value";
    value = trimmed(line.substr(equals + 1));
    // No shell reads this file, so the home folder is put in here as the shell would.
    if (value.starts_with("~/") && !homeFolder.empty()) value = homeFolder + value.substr(1);
  }
  // A refusal starts with its verb so that the name can go in front: "volume takes a whole number
  // from 0 to 100, not '200'".
  const std::string refusal = row->apply(options, value);
  return refusal.empty() ? "" : std::string(name) + " " + refusal;
}

}  // namespace

CommandLineResult readConfigFile(std::string_view text, const std::string& homeFolder,
                                 const CommandLine& defaults) {
  CommandLineResult result{defaults, ""};
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so that the number in an error matches
    // the line in the file.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // The last line may lack its newline. Here npos + 1 would wrap to 0, remove nothing and loop
    // for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::string refusal = readLine(line, homeFolder, result.options);
    if (!refusal.empty()) {
      result.error = "line " + std::to_string(lineNumber) + ": " + refusal;
      return result;
    }
  }
  return result;
}

CommandLineResult readProgramOptions(const std::vector<std::string>& arguments,
                                     const std::function<ConfigFileText()>& readConfig) {
  const CommandLineResult alone = parseCommandLine(arguments);
  const CommandLine& given = alone.options;
  // A conflict may be settled by the file (paddle-swap here, keyer there); any other error
  // is the command line's own.
  if (!alone.error.empty() && alone.error != optionsConflict(given)) return alone;
  // The conflict let through above is still in alone.error, so without a file to settle it the
  // caller gets it. The same holds when no file text is found.
  if (given.noConfig || given.showHelp || given.showVersion) return alone;
  const ConfigFileText file = readConfig();
  if (!file.error.empty()) return {given, file.error};
  if (!file.text) return alone;
  // Read over the plain defaults, not over the arguments' options, which the file would otherwise
  // override.
  const CommandLineResult fromFile = readConfigFile(*file.text, file.homeFolder);
  if (!fromFile.error.empty()) return {given, file.path + " " + fromFile.error};
  return parseCommandLine(arguments, fromFile.options);
}

}  // namespace tonwick
