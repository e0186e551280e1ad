// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/devices.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// Files written in memory, for scenario tests: what the program appended, name by name,
// and a chosen failure for a name.
class SimFileAppender final : public FileAppender {
 public:
  std::string append(const std::string& name, std::string_view header, std::string_view text) override;

  // A file that is there before the program starts.
  void addFile(const std::string& name, std::string contents) { files_[name] = std::move(contents); }
  // Every append to this name fails with the reason and writes nothing.
  void failWith(const std::string& name, std::string reason) { failures_[name] = std::move(reason); }
  // The contents of a file, or nothing when it was never written.
  std::optional<std::string> contents(const std::string& name) const;

 private:
  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> failures_;
};

// The date of a scenario, with its time of day from the virtual clock.
class SimCalendar final : public Calendar {
 public:
  SimCalendar(SimClock& clock, int year, int month, int day)
      : clock_(clock), year_(year), month_(month), day_(day) {}
  LocalDateTime now() override;

 private:
  SimClock& clock_;
  int year_;
  int month_;
  int day_;
};

}  // namespace tonwick
