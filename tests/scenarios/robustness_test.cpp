// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input and long runs: a binary practice file is shown, never crashes the run, and
// is read to its end; eight hours of sending keep the tone timeline on the clock.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <set>
#include <string>

#include "alphabet/text_lookup.h"
#include "platform/screen/screen_model.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;
using testing::SECOND;

// Every byte a file can hold, except the two that end a run on purpose: Ctrl-Z (the end
// of the file) and Esc (the end of the run).
std::string everyByteButTheEnds(int repeats) {
  std::string bytes;
  for (int r = 0; r < repeats; ++r) {
    // A different order each time, so that every byte also follows every kind of byte.
    for (int i = 0; i < 256; ++i) {
      const int value = (i * (2 * r + 1) + 7 * r) & 0xff;
      if (value != 26 && value != 27) bytes.push_back(static_cast<char>(value));
    }
  }
  return bytes;
}

TEST(BinaryFile, ControlBytesShowAsBackslashesAndSendNothing) {
  PracticeRig rig;
  rig.useFile("\x01\x02\x03\x07\x08\x0b\x0c\x7f\xff");
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  EXPECT_EQ(rig.rows()[4], "\\\\\\\\\\\\\\\\\\");
  EXPECT_TRUE(rig.audio.audibleTones().empty());
}

TEST(BinaryFile, EveryByteIsReadToTheEndAndOnlyKnownSignsReachTheScreen) {
  PracticeRig rig;
  rig.useFile(everyByteButTheEnds(4));
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  EXPECT_TRUE(rig.platform.files.atEndOfFile(1));

  std::set<std::uint8_t> shown = {' ', '\\'};
  for (const SymbolEntry& entry : rig.state.symbols.entries) {
    for (char c : entry.symbol) shown.insert(static_cast<std::uint8_t>(c));
  }
  int backslashes = 0;
  for (int row = 5; row <= 14; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t c = rig.cell(row, column).character;
      EXPECT_TRUE(shown.count(c)) << "byte " << int{c} << " on the screen at " << row << "," << column;
      backslashes += c == '\\';
    }
  }
  EXPECT_GT(backslashes, 0);
  EXPECT_FALSE(rig.audio.audibleTones().empty());
}

// Each character of a file run appears in the send window only once its last mark has
// been heard: at every present, the last mark of every character shown is in its last
// fast tick or over. (The queueing rule lets the program go on, and print, while the
// sounding tone is in its last fast tick, so a character may show up to 1.7 ms before
// its last mark ends; never earlier.)
TEST(PrintTiming, NoCharacterIsShownBeforeItsLastMarkHasSounded) {
  PracticeRig rig;
  rig.state.settings.overallWpm = 20;
  rig.state.settings.characterWpm = 20;
  const std::string text = "PARIS CQ DE TONWICK 73";
  rig.useFile(text);
  int checks = 0;
  rig.display.onPresent = [&](const ScreenModel& screen) {
    int shown = 0;
    for (int column = 1; column <= 80; ++column) shown += screen.cell(5, column).character > ' ';
    const std::vector<ScheduledTone> marks = rig.audio.audibleTones();
    const FastTicks heardTick = fastTickAt(rig.audio.timelineNow());
    // Characters shown: count the marks they own, from the Morse lengths of the text.
    std::size_t marksOwned = 0;
    int counted = 0;
    for (char c : text) {
      if (c == ' ') continue;
      if (counted++ == shown) break;
      marksOwned += rig.state.symbols.entries[lookupTextCharacter(std::string(1, c)).index].code.size();
    }
    if (marksOwned == 0) return;
    ASSERT_GE(marks.size(), marksOwned);
    EXPECT_GE(heardTick, marks[marksOwned - 1].endTick() - 1) << "character " << shown << " shown early";
    ++checks;
  };
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  rig.display.onPresent = nullptr;
  EXPECT_EQ(rig.rows()[4], text);
  EXPECT_GT(checks, 18);
}

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Eight hours of random groups at 20 wpm in virtual time. The tone timeline must stay
// gapless and on the clock: every tone starts where the one before it ended, and when
// the run is stopped the last queued tone ends no more than one request ahead of now.
// Memory must not grow beyond the record the simulated output keeps of every tone.
TEST(Soak, EightHoursOfSendingNeitherDriftNorGrow) {
  constexpr Nanos EIGHT_HOURS = 8LL * 3600 * SECOND;
  PracticeRig rig;
  rig.state.settings.overallWpm = 20;
  rig.state.settings.characterWpm = 20;
  rig.useRandomSource(43);
  rig.clock.setIdleLimit(EIGHT_HOURS + SECOND);
  rig.clock.stopAt(EIGHT_HOURS);
  const long peakBeforeKilobytes = peakResidentKilobytes();
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);
  const long growthKilobytes = peakResidentKilobytes() - peakBeforeKilobytes;

  const std::vector<ScheduledTone>& tones = rig.audio.tones();
  ASSERT_FALSE(tones.empty());
  for (std::size_t i = 1; i < tones.size(); ++i) {
    ASSERT_EQ(tones[i].startTick, tones[i - 1].endTick()) << "tone " << i << " of " << tones.size();
  }
  const FastTicks nowTick = fastTickAt(rig.clock.now());
  const FastTicks longestTicks = 245;  // a word gap at 20 wpm, the longest request
  EXPECT_GE(tones.back().endTick(), nowTick);
  EXPECT_LE(tones.back().endTick(), nowTick + 2 * longestTicks);
  // The header's elapsed time has followed the clock to the end.
  EXPECT_NE(rig.rowsText(1, 4).find("479:"), std::string::npos) << rig.rowsText(1, 4);

  const long toneRecordKilobytes = static_cast<long>(tones.capacity() * sizeof(ScheduledTone) / 1024);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed blocks in quarantine (the tone record's earlier buffers
  // among them), so resident size says nothing there; its leak check covers that build.
  (void)growthKilobytes;
  (void)toneRecordKilobytes;
#else
  EXPECT_LT(growthKilobytes, toneRecordKilobytes + 2048)
      << "peak resident size grew by " << growthKilobytes << " kB, the tone record takes "
      << toneRecordKilobytes << " kB for " << tones.size() << " tones";
#endif
}

}  // namespace
}  // namespace tonwick
