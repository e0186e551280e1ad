// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/fatal_report.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

namespace tonwick {
namespace {

// The closing prompt waits a moment before it takes a key, so that keys typed in the
// instant of the fault do not dismiss the report unread.
constexpr Nanos CLOSING_PROMPT_PAUSE = 500'000'000;

std::string moduleName(const std::string& module) {
  std::string name = module.substr(0, 8);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  name.resize(8, ' ');
  return name;
}

void closingPrompt(Platform& platform) {
  platform.files.closeAll();
  platform.tone.silence();
  platform.console.endLine();
  platform.console.writeCharacters("Hit any key to return to system");
  platform.keyboard.waitForFreshPress(CLOSING_PROMPT_PAUSE);
  platform.console.endLine();
}

}  // namespace

std::string codeAddress(const std::string& module, unsigned line) {
  // FNV-1a folded to 16 bits names the segment; four bytes of code per line the offset.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : module) hash = (hash ^ c) * 16777619u;
  const unsigned segment = ((hash >> 16) ^ hash) & 0xFFFF;
  const unsigned offset = (line * 4) & 0xFFFF;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

void reportFatal(Platform& platform, const FatalError& error) {
  Console& console = platform.console;
  console.endLine();
  console.writeCharacters(error.message());
  console.writeCharacters(" in line " + std::to_string(error.line()) + " of module " +
                          moduleName(error.module()) + " at address " +
                          codeAddress(error.module(), error.line()));
  console.endLine();
  closingPrompt(platform);
}

void reportBreak(Platform& platform) {
  platform.keyboard.discardTypeAhead();
  platform.console.writeCharacters("*Break*");
  closingPrompt(platform);
}

}  // namespace tonwick
