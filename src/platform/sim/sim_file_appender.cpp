// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_file_appender.h"

namespace tonwick {

// Keeps each file as a string in memory: append builds it up and contents hands back a copy. A
// failure set for a name is returned before files_ is touched, so a failed append creates no
// entry.
std::string SimFileAppender::append(const std::string& name, std::string_view header, std::string_view text) {
  if (const auto failure = failures_.find(name); failure != failures_.end()) return failure->second;
  std::string& file = files_[name];
  // A file added with contents beforehand gets no header.
  if (file.empty()) file += header;
  file += text;
  return {};
}

std::optional<std::string> SimFileAppender::contents(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

LocalDateTime SimCalendar::now() {
  const TimeOfDay time = clock_.timeOfDay();
  return {year_, month_, day_, time.hours, time.minutes, time.seconds};
}

}  // namespace tonwick
