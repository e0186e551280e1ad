// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_line/cts_change_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tonwick {
namespace {

// Feeds scripted reads, each a time, a transition count and a CTS level, to a tracker and compares
// the status it returns with the expected one. Count and level may move at different moments, so a
// change first seen in one must not be reported again when the other catches up. The reads of a
// sequence build on each other: the tracker keeps what earlier updates showed, so their order and
// times matter.
constexpr Nanos MS = 1'000'000;

// One call of update and its result. Times rise from 0 within a sequence, because a count that the
// level never matches is accepted only after MAX_DRIVER_LAG.
struct Read {
  Nanos time;
  std::optional<long> transitions;  // none: the driver keeps no counter
  bool ctsOn;
  KeyLineStatus expected;
  const char* what;
};

struct Sequence {
  const char* name;
  // The count the tracker starts from: 40 here and 40 in the first read add no change. A level
  // already on at the open is different, as the first update reports it.
  std::optional<long> transitionsAtOpen;
  bool ctsOnAtOpen;
  std::vector<Read> reads;
};

// The first value says whether CTS changed since the last update, the second gives its level now.
// TO_OFF therefore also stands for a press and release between two reads, where the count goes
// from 42 to 44 and the level is off both times.
constexpr KeyLineStatus NO_CHANGE_OFF{false, false};
constexpr KeyLineStatus NO_CHANGE_ON{false, true};
constexpr KeyLineStatus TO_ON{true, true};
constexpr KeyLineStatus TO_OFF{true, false};

TEST(CtsChangeTracker, ReportsEachChangeOnceWhateverOrderCounterAndStateMoveIn) {
  // An edge the level shows is owed one count. In the short press of the second sequence the level
  // goes on and off while the count stays 42, so 43 and 44 pay for those two edges and bring no
  // report.
  const Sequence sequences[] = {
      {"counter and state together (a UART)",
       40,
       false,
       {{0, 40, false, NO_CHANGE_OFF, "nothing yet"},
        {1 * MS, 41, true, TO_ON, "pressed"},
        {2 * MS, 41, true, NO_CHANGE_ON, "held"},
        {300 * MS, 42, false, TO_OFF, "released"},
        {301 * MS, 44, false, TO_OFF, "pressed and released between two reads"},
        {302 * MS, 46, true, TO_ON, "a new state comes at once, whatever the count"},
        {303 * MS, 47, true, NO_CHANGE_ON, "the count it was ahead by"}}},
      {"the state leads the counter by 16 ms (a USB adapter)",
       40,
       false,
       {{0, 40, true, TO_ON, "the state shows the press"},
        {1 * MS, 40, true, NO_CHANGE_ON, "counter not yet moved"},
        {16 * MS, 41, true, NO_CHANGE_ON, "the counter catches up: no second report"},
        {300 * MS, 41, false, TO_OFF, "released"},
        {316 * MS, 42, false, NO_CHANGE_OFF, "caught up again"},
        {400 * MS, 42, true, TO_ON, "a short press"},
        {410 * MS, 42, false, TO_OFF, "released before the counter counted the press"},
        {420 * MS, 43, false, NO_CHANGE_OFF, "one of the two counted"},
        {426 * MS, 44, false, NO_CHANGE_OFF, "both counted: nothing more"}}},
      {"the counter leads the state",
       40,
       false,
       {{0, 41, false, NO_CHANGE_OFF, "counted, not yet shown: waits for the state"},
        {1 * MS, 41, true, TO_ON, "the state shows it: one report"},
        {2 * MS, 41, true, NO_CHANGE_ON, "held"},
        {3 * MS, 42, true, NO_CHANGE_ON, "counted release, state not yet shown"},
        {4 * MS, 42, false, TO_OFF, "released"}}},
      {"3 ms of bounce at the press with the counter 16 ms behind",
       0,
       false,
       {{0, 0, true, TO_ON, "first edge"},
        {1 * MS, 0, false, TO_OFF, "bounced open"},
        {2 * MS, 0, true, TO_ON, "closed again"},
        {16 * MS, 1, true, NO_CHANGE_ON, "counts arrive"},
        {17 * MS, 3, true, NO_CHANGE_ON, "the three edges the state showed"},
        {18 * MS, 5, true, TO_ON, "two more edges no read saw: a change, the key still down"},
        {300 * MS, 5, false, TO_OFF, "released"},
        {316 * MS, 6, false, NO_CHANGE_OFF, "its count"}}},
      {"a count taken at the open that the state never matches",
       40,
       false,
       {{0, 41, false, NO_CHANGE_OFF, "a stray count"},
        {CtsChangeTracker::MAX_DRIVER_LAG, 41, false, NO_CHANGE_OFF, "taken as it is from now on"},
        {CtsChangeTracker::MAX_DRIVER_LAG + 1 * MS, 43, false, TO_OFF,
         "a press and release between two reads is seen again"}}},
      {"no counter (state compared with the last read)",
       std::nullopt,
       false,
       {{0, std::nullopt, false, NO_CHANGE_OFF, "nothing yet"},
        {1 * MS, std::nullopt, true, TO_ON, "pressed"},
        {2 * MS, std::nullopt, true, NO_CHANGE_ON, "held"},
        {3 * MS, std::nullopt, false, TO_OFF, "released"},
        {4 * MS, std::nullopt, false, NO_CHANGE_OFF, "a press and release between two reads is lost"}}},
      {"a key closed at the open",
       7,
       true,
       {{0, 7, true, TO_ON, "CTS rose with RTS"}, {1 * MS, 7, true, NO_CHANGE_ON, "held"}}},
      {"a key closed at the open, no counter",
       std::nullopt,
       true,
       {{0, std::nullopt, true, TO_ON, "CTS rose with RTS"},
        {1 * MS, std::nullopt, true, NO_CHANGE_ON, "held"}}},
  };
  for (const Sequence& sequence : sequences) {
    // Built anew for each sequence, or edges still owed a count by the one before would distort
    // the first reads of the next.
    CtsChangeTracker tracker(sequence.transitionsAtOpen, sequence.ctsOnAtOpen);
    for (const Read& read : sequence.reads) {
      EXPECT_EQ(tracker.update(read.time, read.transitions, read.ctsOn), read.expected)
          << sequence.name << ": " << read.what;
    }
  }
}

}  // namespace
}  // namespace tonwick
