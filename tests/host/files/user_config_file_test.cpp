// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/user_config_file.h"

#include <gtest/gtest.h>

namespace tonwick {
namespace {

// Checks which configuration path results from the two environment values: an absolute first one
// wins, otherwise ".config" under the home folder is used, and the path is empty when neither
// value serves.
TEST(UserConfigFile, PathFollowsTheXdgRules) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    const char* path;
  };
  const Case cases[] = {
      {"/home/op/cfg", "/home/op", "/home/op/cfg/tonwick/tonwick.conf"},
      {nullptr, "/home/op", "/home/op/.config/tonwick/tonwick.conf"},
      {"", "/home/op", "/home/op/.config/tonwick/tonwick.conf"},
      {"cfg", "/home/op", "/home/op/.config/tonwick/tonwick.conf"},  // not absolute: ignored
      {"/etc/xdg", nullptr, "/etc/xdg/tonwick/tonwick.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(userConfigPath(c.xdgConfigHome, c.home), c.path)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace tonwick
