// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/fatal_error.h"

#include <string_view>

namespace tonwick {
namespace {

// The folder that holds the file: /a/b/c.cpp is "b".
std::string folderOf(std::string_view fileName) {
  const auto slash = fileName.find_last_of('/');
  if (slash == std::string_view::npos) return "tonwick";
  const auto folderStart = fileName.find_last_of('/', slash - 1);
  const auto start = folderStart == std::string_view::npos ? 0 : folderStart + 1;
  return std::string(fileName.substr(start, slash - start));
}

// The path below the project's src/ folder, or nothing when the path has none.
std::string_view belowSourceFolder(std::string_view fileName) {
  if (fileName.starts_with("src/")) return fileName.substr(4);
  const auto top = fileName.rfind("/src/");
  return top == std::string_view::npos ? std::string_view() : fileName.substr(top + 5);
}

// The first folder of a relative path (platform/host/x.cpp: "platform"), or nothing.
std::string_view firstFolder(std::string_view path) {
  const auto slash = path.find('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// The subsystem folder below src/ names the module: src/sender/player.cpp is "sender".
// Every platform service is "platform", in whichever of the platform's folders it lives;
// its backends are modules of their own (src/platform/host/terminal.cpp is "host").
std::string moduleOf(std::string_view fileName) {
  const std::string_view below = belowSourceFolder(fileName);
  const std::string_view subsystem = firstFolder(below);
  if (subsystem.empty()) return folderOf(fileName);
  if (subsystem != "platform") return std::string(subsystem);
  const std::string_view folder = firstFolder(below.substr(subsystem.size() + 1));
  return folder == "host" || folder == "sim" ? std::string(folder) : "platform";
}

}  // namespace

FatalError::FatalError(std::string message, SourcePlace where)
    : std::runtime_error(message),
      message_(std::move(message)),
      line_(where.line),
      module_(moduleOf(where.fileName)) {}

void raiseFatal(const std::string& message, SourcePlace where) { throw FatalError(message, where); }

}  // namespace tonwick
