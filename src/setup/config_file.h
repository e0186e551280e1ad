// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/config_file_text.h"
#include "setup/command_line.h"

namespace tonwick {

// The options a configuration file gives, over `defaults`: one long option a line without
// its dashes ("score", "log = ~/morse/log.tsv"), blank lines and lines that begin with '#'
// skipped. A value that begins with "~/" is taken from `homeFolder`. The error names the
// first bad line: "line 3: unknown option 'colour'".
CommandLineResult readConfigFile(std::string_view text, const std::string& homeFolder,
                                 const CommandLine& defaults = {});

// The options the program runs with: the configuration file's, then the command line's
// over them. The file is not read with --no-config, nor for --help or --version. Errors
// name the file: "/home/op/.config/tonwick/tonwick.conf line 3: unknown option 'colour'".
CommandLineResult readProgramOptions(const std::vector<std::string>& arguments,
                                     const std::function<ConfigFileText()>& readConfig);

}  // namespace tonwick
