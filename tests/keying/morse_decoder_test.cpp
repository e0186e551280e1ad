// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "alphabet/morse_alphabet.h"

namespace tonwick {
namespace {

constexpr Nanos MS = 1'000'000;

// The dit unit of a speed in words per minute: 1.2 s / wpm.
Nanos unitAt(double wpm) { return static_cast<Nanos>(1200.0 / wpm * MS); }

const std::map<char, std::string> CODES = {
    {'A', ".-"},   {'C', "-.-."}, {'D', "-.."}, {'E', "."}, {'I', ".."},   {'K', "-.-"},   {'P', ".--."},
    {'Q', "--.-"}, {'R', ".-."},  {'S', "..."}, {'T', "-"}, {'V', "...-"}, {'5', "....."}, {'0', "-----"},
};

// A learner keying a text: marks and gaps of 1, 3, 1, 3 and 7 units, each stretched by
// the next factor of a cycle (1 for exact sending). The unit of each character may
// differ, for a speed change part way.
class Sending {
 public:
  explicit Sending(std::vector<double> factors = {1.0}) : factors_(std::move(factors)) {}

  // Keys the text at the unit given; a blank is a word space.
  void key(const std::string& text, Nanos unit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      const std::string& code = CODES.at(text[i]);
      for (std::size_t e = 0; e < code.size(); ++e) {
        changes_.push_back({time_, true});
        time_ += stretched(code[e] == '.' ? unit : 3 * unit);
        changes_.push_back({time_, false});
        const bool lastOfCharacter = e + 1 == code.size();
        const bool beforeWord = i + 1 < text.size() && text[i + 1] == ' ';
        time_ += stretched(!lastOfCharacter ? unit : beforeWord ? 7 * unit : 3 * unit);
      }
    }
  }

  // The text the decoder shows, read every millisecond until two seconds after the end.
  std::string decodedBy(MorseDecoder& decoder) const {
    std::string text;
    std::size_t next = 0;
    for (Nanos now = 0; now <= time_ + 2000 * MS; now += MS) {
      for (; next < changes_.size() && changes_[next].time <= now; ++next) {
        changes_[next].down ? decoder.keyDown(changes_[next].time) : decoder.keyUp(changes_[next].time);
      }
      text += decoder.textBy(now);
    }
    return text;
  }

 private:
  struct Change {
    Nanos time;
    bool down;
  };
  Nanos stretched(Nanos length) {
    const double factor = factors_[used_++ % factors_.size()];
    return static_cast<Nanos>(static_cast<double>(length) * factor);
  }

  std::vector<double> factors_;
  std::size_t used_ = 0;
  Nanos time_ = 100 * MS;
  std::vector<Change> changes_;
};

class MorseDecoderTest : public ::testing::Test {
 protected:
  MorseDecoderTest() { buildSymbolTable(symbols); }
  SymbolTable symbols;
};

TEST_F(MorseDecoderTest, ExactSendingAtTheStartingSpeed) {
  for (bool followsSender : {false, true}) {
    MorseDecoder decoder(symbols, unitAt(15), followsSender);
    Sending sending;
    sending.key("CQ CQ DE TEST K", unitAt(15));
    EXPECT_EQ(sending.decodedBy(decoder), "CQ CQ DE TEST K ") << "followsSender " << followsSender;
  }
}

TEST_F(MorseDecoderTest, FollowsTheSendersSpeed) {
  struct Case {
    double startWpm;
    double sentWpm;
  };
  for (const Case c : {Case{15, 10}, Case{15, 22}, Case{5, 8}, Case{25, 17}}) {
    MorseDecoder decoder(symbols, unitAt(c.startWpm), true);
    Sending sending;
    sending.key("TEST CQ DE", unitAt(c.sentWpm));
    EXPECT_EQ(sending.decodedBy(decoder), "TEST CQ DE ") << c.startWpm << " wpm, sent at " << c.sentWpm;
    EXPECT_NEAR(static_cast<double>(decoder.ditUnit()), static_cast<double>(unitAt(c.sentWpm)),
                0.05 * static_cast<double>(unitAt(c.sentWpm)))
        << "learnt unit, " << c.startWpm << " wpm, sent at " << c.sentWpm;
  }
}

TEST_F(MorseDecoderTest, ReadsSendingThirtyPercentUneven) {
  // Every mark and gap off by up to 30 %, long and short mixed, the worst cases among them.
  const std::vector<double> factors = {1.3, 0.7, 1.1, 0.8, 1.25, 0.75, 1.0, 1.3, 1.3, 0.7, 0.9, 1.2, 0.7};
  MorseDecoder decoder(symbols, unitAt(12), true);
  Sending sending(factors);
  sending.key("CQ CQ DE TEST PSE K VVV 5 0 R", unitAt(12));
  EXPECT_EQ(sending.decodedBy(decoder), "CQ CQ DE TEST PSE K VVV 5 0 R ");
}

TEST_F(MorseDecoderTest, ReadsASpeedChangeInMidWord) {
  struct Case {
    double firstWpm;
    double thenWpm;
  };
  for (const Case c : {Case{18, 12}, Case{12, 18}}) {
    MorseDecoder decoder(symbols, unitAt(c.firstWpm), true);
    Sending sending;
    sending.key("CQ", unitAt(c.firstWpm));
    sending.key("DE TEST", unitAt(c.thenWpm));
    EXPECT_EQ(sending.decodedBy(decoder), "CQDE TEST ") << c.firstWpm << " then " << c.thenWpm << " wpm";
  }
}

TEST_F(MorseDecoderTest, AFixedUnitDoesNotFollowTheSender) {
  // At a fixed 15 wpm unit, sending at 8 wpm has dits of 150 ms: dahs all.
  MorseDecoder decoder(symbols, unitAt(15), false);
  Sending sending;
  sending.key("EEE", unitAt(8));
  EXPECT_EQ(sending.decodedBy(decoder), "TTT ") << "dahs";
  EXPECT_EQ(decoder.ditUnit(), unitAt(15));
}

TEST_F(MorseDecoderTest, UnknownPatternsAsAnAsterisk) {
  MorseDecoder decoder(symbols, 100 * MS, false);
  // Seven dits, no sign of the table; then ten elements, longer than any.
  const std::vector<std::pair<int, int>> marks = {{7, 1}, {10, 3}};
  Nanos time = 0;
  std::string text;
  for (const auto& [count, units] : marks) {
    for (int i = 0; i < count; ++i) {
      decoder.keyDown(time);
      time += units * 100 * MS;
      decoder.keyUp(time);
      time += 100 * MS;
    }
    time += 600 * MS;
    text += decoder.textBy(time);
  }
  EXPECT_EQ(text, "**");
}

TEST_F(MorseDecoderTest, CharactersAppearAsTheirGapPassesAndOneBlankPerWordSpace) {
  MorseDecoder decoder(symbols, 100 * MS, false);
  EXPECT_EQ(decoder.textBy(10'000 * MS), "") << "no blank before the first character";
  decoder.keyDown(10'000 * MS);
  decoder.keyUp(10'100 * MS);
  EXPECT_EQ(decoder.textBy(10'200 * MS), "") << "one unit of gap: the character goes on";
  EXPECT_EQ(decoder.textBy(10'275 * MS), "E");
  EXPECT_EQ(decoder.textBy(10'560 * MS), "") << "a word space shows when the next word begins";
  // Before any gap between letters is known, the key must rest 24 units.
  EXPECT_EQ(decoder.textBy(12'400 * MS), "");
  EXPECT_EQ(decoder.textBy(12'500 * MS), " ") << "or when the key has rested long";
  EXPECT_EQ(decoder.textBy(60'000 * MS), "") << "a long pause is still one word space";
  // A key-down after a character gap that nobody read completes the character first.
  decoder.keyDown(60'100 * MS);
  decoder.keyUp(60'400 * MS);
  decoder.keyDown(60'800 * MS);
  EXPECT_EQ(decoder.textBy(60'900 * MS), "T");
}

TEST_F(MorseDecoderTest, SaysWhenItsNextTextIsDue) {
  MorseDecoder decoder(symbols, 100 * MS, false);
  EXPECT_EQ(decoder.nextTextAt(), std::nullopt) << "nothing keyed";
  decoder.keyDown(1000 * MS);
  EXPECT_EQ(decoder.nextTextAt(), std::nullopt) << "key down";
  decoder.keyUp(1100 * MS);
  EXPECT_EQ(decoder.nextTextAt(), 1275 * MS) << "the letter";
  EXPECT_EQ(decoder.textBy(1275 * MS), "E");
  EXPECT_EQ(decoder.nextTextAt(), 3500 * MS) << "the word space, at rest";
  decoder.keyDown(1400 * MS);
  EXPECT_EQ(decoder.nextTextAt(), std::nullopt) << "a second letter begun";
  decoder.keyUp(1500 * MS);
  decoder.keyDown(1900 * MS);
  EXPECT_EQ(decoder.nextTextAt(), 1900 * MS) << "a letter completed at the key-down, not yet shown";
}

TEST_F(MorseDecoderTest, MarksAheadOfThePresentCountFromTheirEnd) {
  // A keyer queues its element before it sounds: nothing completes before the mark ends.
  MorseDecoder decoder(symbols, 100 * MS, false);
  decoder.keyDown(1000 * MS);
  decoder.keyUp(1300 * MS);
  EXPECT_EQ(decoder.textBy(900 * MS), "");
  EXPECT_EQ(decoder.textBy(1400 * MS), "");
  EXPECT_EQ(decoder.textBy(1500 * MS), "T");
}

}  // namespace
}  // namespace tonwick

namespace tonwick {
namespace {

// How much of a text the decoder got right: the characters and the words in order that
// the decoded text shares with it (a longest common subsequence), of all of it.
template <typename Items>
double sharedShare(const Items& expected, const Items& decoded) {
  std::vector<std::vector<int>> table(expected.size() + 1, std::vector<int>(decoded.size() + 1, 0));
  for (std::size_t i = 1; i <= expected.size(); ++i) {
    for (std::size_t j = 1; j <= decoded.size(); ++j) {
      table[i][j] = expected[i - 1] == decoded[j - 1] ? table[i - 1][j - 1] + 1
                                                      : std::max(table[i - 1][j], table[i][j - 1]);
    }
  }
  return expected.empty() ? 1 : static_cast<double>(table[expected.size()][decoded.size()]) / expected.size();
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::string lettersOf(const std::string& text) {
  std::string letters;
  for (char c : text)
    if (c != ' ') letters += c;
  return letters;
}

// A learner's fist: a dit unit for the marks and the gaps within characters, the gaps
// between letters and between words in units of it, and how far each length strays
// (uniformly, either way).
struct Fist {
  const char* name;
  double headerWpm;
  double ditMs;
  double letterGapUnits;
  double wordGapUnits;
  double jitter;
};

// Keys a text with a fist, as key changes in time, through the symbol table's codes.
std::string keyedWith(const Fist& fist, const std::string& text, const SymbolTable& symbols,
                      std::uint32_t seed, Nanos* lastUnit = nullptr) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> stray(1 - fist.jitter, 1 + fist.jitter);
  MorseDecoder decoder(symbols, unitAt(fist.headerWpm), true);
  struct Change {
    Nanos time;
    bool down;
  };
  std::vector<Change> changes;
  double timeMs = 100;
  const auto length = [&](double units) { return units * fist.ditMs * stray(random); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const auto entry =
        std::find_if(symbols.entries.begin(), symbols.entries.end(),
                     [&](const SymbolEntry& e) { return e.symbol == std::string(1, text[i]); });
    const std::string code = entry->code;
    for (std::size_t e = 0; e < code.size(); ++e) {
      changes.push_back({static_cast<Nanos>(timeMs * MS), true});
      timeMs += length(code[e] == '.' ? 1 : 3);
      changes.push_back({static_cast<Nanos>(timeMs * MS), false});
      const bool last = e + 1 == code.size();
      const bool beforeWord = i + 1 < text.size() && text[i + 1] == ' ';
      timeMs += length(!last ? 1 : beforeWord ? fist.wordGapUnits : fist.letterGapUnits);
    }
  }
  std::string decoded;
  std::size_t next = 0;
  for (Nanos now = 0; now <= static_cast<Nanos>((timeMs + 10000) * MS); now += MS) {
    for (; next < changes.size() && changes[next].time <= now; ++next) {
      changes[next].down ? decoder.keyDown(changes[next].time) : decoder.keyUp(changes[next].time);
    }
    decoded += decoder.textBy(now);
  }
  if (lastUnit != nullptr) *lastUnit = decoder.ditUnit();
  return decoded;
}

TEST_F(MorseDecoderTest, ReadsSlowAndSpacedSendingAsWellAsSteadySending) {
  // Farnsworth 18/8 as the trainer spaces it: 5.43 s of spacing per PARIS word
  // ((60 x 18 - 37.2 x 8) / (18 x 8)), 3/19 of it between letters and 7/19 between
  // words, in units of the 66.7 ms dit: 12.9 and 30.
  const double farnsworthSpacing = (60.0 * 18 - 37.2 * 8) / (18.0 * 8) * 1000 / (1200.0 / 18);
  const Fist fists[] = {
      {"steady 15 wpm", 15, 80, 3, 7, 0.1},
      {"6 wpm against a 15 wpm header", 15, 200, 3, 7, 0.1},
      {"8 wpm against a 15 wpm header", 15, 150, 3, 7, 0.1},
      {"5.5 wpm against a 20 wpm header", 20, 1200 / 5.5, 3, 7, 0.1},
      {"8 wpm against a 20 wpm header", 20, 150, 3, 7, 0.1},
      {"Farnsworth 18/8", 18, 1200.0 / 18, farnsworthSpacing * 3 / 19, farnsworthSpacing * 7 / 19, 0.05},
      {"5.5-unit letter gaps, 25 % astray", 15, 80, 5.5, 12, 0.25},
  };
  const std::string texts[] = {
      "SEE HIS ISLE HI HI ES TU 73 SK",
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 CQ DE TEST PSE K",
  };
  for (const Fist& fist : fists) {
    for (const std::string& text : texts) {
      for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string decoded = keyedWith(fist, text, symbols, seed);
        const double characters = sharedShare(lettersOf(text), lettersOf(decoded));
        const double words = sharedShare(wordsOf(text), wordsOf(decoded));
        EXPECT_GE(characters, 0.95) << fist.name << ", seed " << seed << ": " << decoded;
        EXPECT_GE(words, 0.95) << fist.name << ", seed " << seed << ": " << decoded;
      }
    }
  }
}

// A dit read as a dah at the start does not drive the unit away: it settles on the
// learner's.
TEST_F(MorseDecoderTest, SettlesOnTheLearnersUnit) {
  Nanos unit = 0;
  keyedWith({"6 wpm", 15, 200, 3, 7, 0}, "SEE HIS ISLE HI HI ES TU 73 SK", symbols, 1, &unit);
  EXPECT_NEAR(static_cast<double>(unit), 200.0 * MS, 10.0 * MS);
}

}  // namespace
}  // namespace tonwick
