// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/second_station.h"

#include <array>
#include <string_view>

#include "alphabet/text_lookup.h"
#include "platform/numbers/seeded_draws.h"
#include "training/call_sign_generator.h"

namespace tonwick {
namespace {

// One cycle of the neighbour's traffic: long enough that a run rarely hears it again.
constexpr double CYCLE_SECONDS = 600;
constexpr double SHORTEST_PAUSE_SECONDS = 2;
constexpr double LONGEST_PAUSE_SECONDS = 8;

constexpr std::array<std::string_view, 10> NAMES = {"JOHN", "ANNA", "PETE", "MARIA", "KEN",
                                                     "OLE",  "JAN",  "IVO",  "RON",   "EVA"};
constexpr std::array<std::string_view, 10> TOWNS = {"BERN", "OSLO", "LYON", "GRAZ", "PORTO",
                                                     "KIEL", "BARI", "TURKU", "GENT", "BRNO"};

template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& words, SeededDraws& draws) {
  return std::string(words[static_cast<std::size_t>(draws.below(static_cast<int>(N)))]);
}

// One over of a contact, as operators send it.
std::string over(SeededDraws& draws, CallSignGenerator& calls) {
  // Both calls and the report are drawn before the form is chosen, so each over uses them up even
  // where its text leaves one out.
  const std::string me = calls.nextCall();
  const std::string you = calls.nextCall();
  // The middle digit runs from 3 to 9, which gives reports from 539 to 599.
  const std::string report = "5" + std::to_string(3 + draws.below(7)) + "9";
  switch (draws.below(5)) {
    case 0:
      return "CQ CQ CQ DE " + me + " " + me + " K";
    case 1:
      return you + " DE " + me + " GM UR RST " + report + " " + report + " NAME " + pick(NAMES, draws) + " HW? " +
             you + " DE " + me + " K";
    case 2:
      // Here the roles are swapped: the station called you is sending, so its call stands after
      // DE.
      return "R R " + me + " DE " + you + " TNX FER CALL UR " + report + " QTH " + pick(TOWNS, draws) + " BK";
    case 3:
      return you + " DE " + me + " TU 73 SK";
    default:
      return "QRZ? DE " + me + " K";
  }
}

}  // namespace

// Lays the overs out along one time line. now is the second within the cycle at which the next
// element would start; marks takes the key-down stretches and text the characters behind them. The
// plan depends on the order of the draws, so a draw added or moved changes what a given seed
// yields.
SecondStationPlan planSecondStation(const SymbolTable& symbols, std::uint64_t seed) {
  SeededDraws draws(seed);
  CallSignGenerator calls(draws.next());
  SecondStationPlan plan;
  plan.wpm = 14 + draws.below(15);
  plan.station.offsetHz = (100 + draws.below(501)) * (draws.below(2) == 0 ? 1 : -1);
  plan.station.level = 0.7 + 0.3 * draws.below(1001) / 1000.0;
  plan.station.cycleSeconds = CYCLE_SECONDS;
  // The length of a dit in seconds by the PARIS standard: at 20 wpm it is 0.06, and a dah 0.18.
  const double dit = 1.2 / plan.wpm;
  double now = 1 + draws.below(3001) / 1000.0;
  // Checked only before an over begins, so the last one may run beyond the end of the cycle.
  while (now < CYCLE_SECONDS) {
    const std::string text = over(draws, calls);
    if (!plan.text.empty()) plan.text += " / ";
    plan.text += text;
    for (const char character : text) {
      if (character == ' ') {
        now += 4 * dit;  // a word space of seven, three of them already after the letter
        continue;
      }
      const TextLookup lookup = lookupTextCharacter(std::string_view(&character, 1));
      if (lookup.kind != TextLookupKind::Send) continue;
      for (const char element : symbols.entries[static_cast<std::size_t>(lookup.index)].code) {
        const double length = element == '.' ? dit : 3 * dit;
        // Marks that would reach the end of the cycle are dropped, though the text still holds the
        // whole over.
        if (now + length < CYCLE_SECONDS) plan.station.marks.push_back(QrmMark{now, now + length});
        now += length + dit;
      }
      // With the dit already added after the last element, this makes the letter space of three.
      now += 2 * dit;
    }
    // Between 2 and 8 seconds in steps of 6 milliseconds, on top of the letter space that closed
    // the over.
    now += SHORTEST_PAUSE_SECONDS + (LONGEST_PAUSE_SECONDS - SHORTEST_PAUSE_SECONDS) * draws.below(1001) / 1000.0;
  }
  return plan;
}

// A stream of its own, apart from the noise's, the fading's and the fist's.
SecondStationPlan secondStationOfRun(const SymbolTable& symbols, std::uint64_t runSeed) {
  return planSecondStation(symbols, runSeed ^ 0x93ULL);
}

}  // namespace tonwick
