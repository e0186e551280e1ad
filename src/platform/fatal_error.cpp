/*
 * Turns a message and a source place into a thrown FatalError, whose module is cut from the file
 * path at construction.
 */
#include "platform/fatal_error.h"

#include <string_view>

namespace tonwick {
namespace {

// The folder that holds the source file names the module: src/sender/player.cpp is "sender".
std::string moduleOf(std::string_view fileName) {
  const auto slash = fileName.find_last_of('/');
  if (slash == std::string_view::npos) return "tonwick";
  const auto folderEnd = slash;
  const auto folderStart = fileName.find_last_of('/', folderEnd - 1);
  // With a single slash the folder starts at 0: "sender/player.cpp" gives start 0, length 6.
  const auto start = folderStart == std::string_view::npos ? 0 : folderStart + 1;
  return std::string(fileName.substr(start, folderEnd - start));
}

}  // namespace

// The base is initialised first, so it copies the message before message_ moves from it.
FatalError::FatalError(std::string message, SourcePlace where)
    : std::runtime_error(message), message_(std::move(message)), line_(where.line),
      module_(moduleOf(where.fileName)) {}

void raiseFatal(const std::string& message, SourcePlace where) {
  throw FatalError(message, where);
}

}  // namespace tonwick
