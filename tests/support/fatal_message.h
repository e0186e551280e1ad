// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "platform/errors/fatal_error.h"

namespace tonwick::testing {

// The message of the fatal error the action raises, or "(no fatal error)".
template <class Action>
std::string fatalMessageOf(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const FatalError& error) {
    return error.message();
  }
  return "(no fatal error)";
}

}  // namespace tonwick::testing
