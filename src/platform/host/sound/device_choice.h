// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tonwick {

// The device that the name a user gave (--audio-device NAME) means, among the sound
// server's sinks or ALSA's PCMs alike: the one of exactly that name, else the first whose
// name or description holds it in any case; nullptr when none does.
template <typename Device>
const Device* deviceNamed(const std::vector<Device>& devices, const std::string& wanted) {
  const auto lowerCase = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  for (const Device& device : devices) {
    if (device.name == wanted) return &device;
  }
  const std::string text = lowerCase(wanted);
  for (const Device& device : devices) {
    if (lowerCase(device.name).find(text) != std::string::npos ||
        lowerCase(device.description).find(text) != std::string::npos) {
      return &device;
    }
  }
  return nullptr;
}

}  // namespace tonwick
