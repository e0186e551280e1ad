// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/installed_data_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tonwick {
namespace {

// Checks that the data folder is found from the program's own path by text alone: the program's
// name is dropped, the relative install path is applied, and "..", "." and doubled slashes are
// resolved.
TEST(InstalledDataFolder, StandsBesideTheProgramsFolderWithTheStepsTaken) {
  // Another install layout gives other folders, so the expected paths would not match.
  if (std::string(TONWICK_DATA_FROM_PROGRAM_FOLDER) != "../share/tonwick") {
    GTEST_SKIP() << "the cases are written for the default install layout";
  }
  const struct {
    const char* program;
    const char* folder;
  } cases[] = {
      {"/usr/bin/tonwick", "/usr/share/tonwick"},
      {"/opt/ham/bin/tonwick", "/opt/ham/share/tonwick"},
      {"/home/al/.local/bin/tonwick", "/home/al/.local/share/tonwick"},
      {"/srv//tw/./bin/tonwick", "/srv/tw/share/tonwick"},
      {"/tonwick", "/share/tonwick"},  // no folder above the root
  };
  for (const auto& c : cases) EXPECT_EQ(dataFolderBesideProgram(c.program), c.folder) << c.program;
}

}  // namespace
}  // namespace tonwick
