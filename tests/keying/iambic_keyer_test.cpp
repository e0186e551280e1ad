// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/iambic_keyer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/tone_queue.h"

namespace tonwick {
namespace {

// Element lengths of this bench, in fast ticks; the keyer itself knows none of them.
constexpr FastTicks DIT = 10;
constexpr FastTicks DAH = 30;
constexpr FastTicks GAP = 10;
constexpr int TONE_HZ = 750;
constexpr int SILENT_HZ = 32767;

// From this tick on the paddles are as given (d: dit closed, a: dah closed, both, or
// neither for "-").
struct PaddleChange {
  FastTicks tick;
  const char* closed;
};

Paddles paddlesFrom(const char* closed) {
  const std::string text(closed);
  return {text.find('d') != std::string::npos, text.find('a') != std::string::npos};
}

// How often the keyer is asked: every fast tick, or as the hand-key loop asks it, only
// when a paddle changes and in the last tick of an element gap.
enum class Polling { EveryTick, AsTheLoop };

// Polls the keyer over a paddle script, sounding each element it chooses as the hand-key
// loop does: a mark and an element gap on a tone queue, joined back to back with what
// still sounds. Answers the marks heard.
std::vector<ScheduledTone> keyedMarks(KeyerMode mode, const std::vector<PaddleChange>& script,
                                      Polling polling = Polling::EveryTick) {
  IambicKeyer keyer(mode);
  ToneQueue queue;
  std::vector<ScheduledTone> marks;
  Paddles paddles;
  std::size_t next = 0;
  for (FastTicks tick = 0; tick < 1000; ++tick) {
    bool changed = false;
    while (next < script.size() && script[next].tick <= tick) {
      paddles = paddlesFrom(script[next++].closed);
      changed = true;
    }
    queue.forgetFinished(tick);
    const FastTicks silentFrom = queue.silentFromTick(tick);
    if (polling == Polling::AsTheLoop && !changed && tick + 1 != silentFrom) continue;
    const auto element = keyer.poll(tick, paddles, silentFrom);
    if (!element) continue;
    EXPECT_LE(queue.proceedTick(tick), tick) << "a request at tick " << tick << " would wait";
    const FastTicks mark = *element == KeyedElement::Dit ? DIT : DAH;
    marks.push_back(queue.append(TONE_HZ, mark, tick, tick + 1));
    queue.append(SILENT_HZ, GAP, tick, tick + 1);
  }
  return marks;
}

std::string keyed(KeyerMode mode, const std::vector<PaddleChange>& script,
                  Polling polling = Polling::EveryTick) {
  std::string elements;
  for (const ScheduledTone& mark : keyedMarks(mode, script, polling))
    elements += mark.lengthTicks == DIT ? '.' : '-';
  return elements;
}

TEST(IambicKeyer, PaddleScriptsInBothModes) {
  // One dit slot is 20 ticks (mark and gap), a dah slot 40; the first element starts at
  // tick 1 and the next is chosen in the last tick of each gap (ticks 20, 40, 60, ...
  // after dits).
  struct Case {
    const char* name;
    std::vector<PaddleChange> script;
    const char* modeA;
    const char* modeB;
  };
  const std::vector<Case> cases = {
      {"a dit tapped", {{0, "d"}, {3, "-"}}, ".", "."},
      {"dit held repeats", {{0, "d"}, {58, "-"}}, "...", "..."},
      {"dah held repeats", {{0, "a"}, {100, "-"}}, "---", "---"},
      {"held dit released mid-element: that one ends, no more", {{0, "d"}, {45, "-"}}, "...", "..."},
      {"squeeze from dit alternates", {{0, "d"}, {5, "da"}, {130, "-"}}, ".-.-.", ".-.-.-"},
      {"squeeze from dah alternates", {{0, "a"}, {5, "da"}, {85, "-"}}, "-.-", "-.-."},
      {"both closed at one read begin with the dit", {{0, "da"}, {50, "-"}}, ".-", ".-."},
      {"squeeze released during a dah", {{0, "d"}, {5, "da"}, {30, "-"}}, ".-", ".-."},
      {"squeeze released in the gap of a dit", {{0, "d"}, {5, "da"}, {64, "-"}}, ".-.", ".-.-"},
      {"squeeze left as dah held", {{0, "d"}, {5, "da"}, {15, "a"}, {110, "-"}}, ".---", ".---"},
      {"dah tapped during a dit, gone before the gap ends",
       {{0, "d"}, {3, "-"}, {8, "a"}, {12, "-"}},
       ".",
       ".-"},
      {"nothing closed", {}, "", ""},
  };
  for (const Case& c : cases) {
    for (const Polling polling : {Polling::EveryTick, Polling::AsTheLoop}) {
      const char* how = polling == Polling::EveryTick ? ", polled every tick" : ", polled as the loop does";
      EXPECT_EQ(keyed(KeyerMode::IambicA, c.script, polling), c.modeA) << "mode A: " << c.name << how;
      EXPECT_EQ(keyed(KeyerMode::IambicB, c.script, polling), c.modeB) << "mode B: " << c.name << how;
    }
  }
}

// Squeezes held steady and let go inside an element, the paddles 0 to 5 ticks apart
// (about 8 ms at 1.7 ms a tick), either first: mode B adds exactly the opposite element,
// mode A none. A dah-first squeeze let go in its third element (the dah from tick 61,
// its gap to 101) is C or K; a dit-first one let go in its second (the dah from tick 21,
// its gap to 61) is R or A.
TEST(IambicKeyer, ASqueezeLetGoInsideAnElement) {
  struct Squeeze {
    const char* first;
    FastTicks elementStart, choiceTick;
    const char* modeA;
    const char* modeB;
  };
  for (const Squeeze squeeze : {Squeeze{"a", 61, 100, "-.-", "-.-."}, Squeeze{"d", 21, 60, ".-", ".-."}}) {
    for (FastTicks release = squeeze.elementStart + 1; release + 5 < squeeze.choiceTick; release += 3) {
      for (FastTicks apart = 0; apart <= 5; ++apart) {
        for (const char* firstLetGo : {"d", "a"}) {
          const char* stillClosed = std::string(firstLetGo) == "d" ? "a" : "d";
          const std::vector<PaddleChange> script = {{0, squeeze.first},
                                                    {2, "da"},
                                                    {release, apart == 0 ? "-" : stillClosed},
                                                    {release + apart, "-"}};
          for (const Polling polling : {Polling::EveryTick, Polling::AsTheLoop}) {
            const std::string name = std::string(squeeze.first) + " first, let go at " +
                                     std::to_string(release) + ", " + firstLetGo + " " +
                                     std::to_string(apart) + " ticks earlier" +
                                     (polling == Polling::AsTheLoop ? ", polled as the loop does" : "");
            EXPECT_EQ(keyed(KeyerMode::IambicA, script, polling), squeeze.modeA) << name;
            EXPECT_EQ(keyed(KeyerMode::IambicB, script, polling), squeeze.modeB) << name;
          }
        }
      }
    }
  }
}

TEST(IambicKeyer, ElementsFollowEachOtherBackToBackAfterTheirGaps) {
  // A squeeze: dit at tick 1, its gap, the dah at 21, its gap, the dit at 61.
  EXPECT_EQ(keyedMarks(KeyerMode::IambicA, {{0, "d"}, {5, "da"}, {70, "-"}}),
            (std::vector<ScheduledTone>{{TONE_HZ, 1, DIT}, {TONE_HZ, 21, DAH}, {TONE_HZ, 61, DIT}}));
}

TEST(IambicKeyer, AfterSilenceThePaddleStartsAnElementAtOnce) {
  // The last element's gap ends at tick 21; a paddle closed later starts from its tick.
  EXPECT_EQ(keyedMarks(KeyerMode::IambicB, {{0, "d"}, {3, "-"}, {50, "a"}, {52, "-"}}),
            (std::vector<ScheduledTone>{{TONE_HZ, 1, DIT}, {TONE_HZ, 51, DAH}}));
}

}  // namespace
}  // namespace tonwick
