// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "records/program_state.h"
#include "training/call_answers.h"

namespace tonwick {

// What the call-sign speed test's set-up asked.
struct CallsSetUp {
  float startWpm = 20;
  int callCount = 50;
};

// The call-sign speed test on the practice screen: one call at a time, sent at the current
// speed with Farnsworth spacing off, typed back and judged; a right answer speeds the next
// call up, a wrong one slows it down. Ends after the last call or on Esc, with the answers
// given so far.
std::vector<CallAnswer> runCallsTest(ProgramState& state, const CallsSetUp& setUp, std::uint64_t seed);

// The result of the test on the whole screen; waits for a key.
void showCallsResult(ProgramState& state, const CallsResult& result, int callCount, const std::string& logFailure);

}  // namespace tonwick
