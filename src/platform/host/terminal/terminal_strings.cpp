// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal_strings.h"

#include <curses.h>
#include <term.h>

namespace tonwick {
namespace {

// Where tputs() puts the bytes it writes.
std::string* tputsOutput = nullptr;

int takeTputsByte(int byte) {
  tputsOutput->push_back(static_cast<char>(byte));
  return byte;
}

// The bytes to write for a capability text whose parameters are in place.
std::string padded(const std::string& text) {
  if (text.empty()) return {};
  std::string bytes;
  tputsOutput = &bytes;
  tputs(text.c_str(), 1, takeTputsByte);
  tputsOutput = nullptr;
  return bytes;
}

}  // namespace

std::string capabilityText(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string capability(const char* name) { return padded(capabilityText(name)); }

std::string cursorToRow(int row) {
  const std::string address = capabilityText("cup");
  if (address.empty()) return {};
  return padded(tiparm(address.c_str(), row, 0));
}

std::string scrollingRegion(int rows) {
  const std::string region = capabilityText("csr");
  if (region.empty()) return {};
  return padded(tiparm(region.c_str(), 0, rows - 1));
}

}  // namespace tonwick
