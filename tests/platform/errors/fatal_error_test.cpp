// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/fatal_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sender/compute_timing_plan.h"
#include "support/sim_rig.h"

namespace tonwick {
namespace {

std::string moduleOf(const char* fileName) { return FatalError("Overflow", {fileName, 1}).module(); }

TEST(FatalErrorModule, IsTheSubsystemFolderBelowSrc) {
  struct Case {
    const char* fileName;
    const char* module;
  };
  const Case cases[] = {
      {"/home/ann/tonwick/src/sender/player.cpp", "sender"},
      {"src/setup/element_weights_file.cpp", "setup"},
      {"/home/ann/src/tonwick/src/setup/start_up.cpp", "setup"},  // the last src/ counts
      // Every platform service is "platform", also from a folder of its own.
      {"/w/src/platform/platform.cpp", "platform"},
      {"/w/src/platform/files/text_files.cpp", "platform"},
      {"/w/src/platform/numbers/deeper/digits.h", "platform"},
      // The backends name themselves.
      {"/w/src/platform/host/host_file_system.cpp", "host"},
      {"/w/src/platform/sim/sim_file_system.cpp", "sim"},
      // Outside src/: the folder that holds the file.
      {"/w/src/main.cpp", "src"},
      {"/w/tests/support/sim_rig.cpp", "support"},
      {"player.cpp", "tonwick"},
  };
  for (const Case& c : cases) EXPECT_EQ(moduleOf(c.fileName), c.module) << c.fileName;
}

std::string moduleOfFault(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error.module();
  }
  return "(no fatal error)";
}

// The program's own reports name the module they have always named, wherever their
// source file sits.
TEST(FatalErrorModule, ReportsOfTheProgramKeepTheirModules) {
  testing::SimRig rig;
  EXPECT_EQ(moduleOfFault([&] { rig.platform.files.openTextFile("PARIS.TXT", 0); }), "platform");
  EXPECT_EQ(moduleOfFault([&] { rig.platform.console.printWithTemplate("", {1}); }), "platform");
  EXPECT_EQ(moduleOfFault([&] {
              TrainerSettings settings;
              settings.overallWpm = 0;
              settings.characterWpm = 0;
              TimingPlan plan;
              computeTimingPlan(settings, ElementWeights{}, plan);
            }),
            "sender");
  rig.files.addFile("BROKEN.TXT", "AB");
  rig.files.failReadAt("BROKEN.TXT", 0);
  EXPECT_EQ(moduleOfFault([&] {
              rig.platform.files.openTextFile("BROKEN.TXT", 1);
              rig.platform.files.readTextLine(1);
            }),
            "sim");
}

}  // namespace
}  // namespace tonwick
