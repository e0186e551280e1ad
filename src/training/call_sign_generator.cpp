// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/call_sign_generator.h"

#include <string_view>
#include <vector>

namespace tonwick {
namespace {

// One country's calls: its prefixes (blank-separated), the call area digits it uses and the
// suffix lengths it issues. `weight` is how often its calls come up; the busy contest
// countries come up more often, as they do on the air.
struct PrefixShape {
  std::string_view prefixes;
  std::string_view digits;
  int shortestSuffix = 2;
  int longestSuffix = 3;
  int weight = 2;
};

constexpr std::string_view ALL_DIGITS = "0123456789";

constexpr PrefixShape SHAPES[] = {
    // United States: 1x1 special event calls up to 2x3.
    {"K W N", ALL_DIGITS, 1, 3, 8},
    {"AA AB AC AD AE AF AG AI AJ AK AL KA KB KC KD KE KF KG KI KJ KK KM KN KO KQ KR KS KT KU KV KW KX KY KZ "
     "WA WB WC WD WE WF WG WI WJ WK WM WN WO WQ WR WS WT WU WV WW WX WY WZ NA NB NC ND NE NF NG NI NJ NK NM "
     "NN NO NQ NR NS NT NU NV NW NX NY NZ",
     ALL_DIGITS, 1, 3, 8},
    {"VE VA VO VY", "123456789", 2, 3, 3},                 // Canada
    {"DL DJ DK DF DG DH DM DO DB DC DD", ALL_DIGITS, 2, 3, 6},  // Germany
    {"G M", "012345678", 2, 3, 3},                        // England
    {"2E", "01", 3, 3, 1},                                // England, intermediate licences
    {"GM MM GW MW GI MI", ALL_DIGITS, 2, 3, 2},           // Scotland, Wales, Northern Ireland
    {"F", "1245689", 2, 3, 3},                            // France
    {"I", ALL_DIGITS, 2, 3, 2},                           // Italy
    {"IK IZ IW IU", ALL_DIGITS, 3, 3, 3},                 // Italy
    {"EA EB EC", "123456789", 2, 3, 3},                   // Spain
    {"CT CS", "1234", 2, 3, 1},                           // Portugal
    {"PA PB PD PE PH", ALL_DIGITS, 2, 3, 2},              // Netherlands
    {"ON OO OQ OT", "123456789", 2, 3, 2},                // Belgium
    {"HB", "9", 2, 3, 2},                                 // Switzerland
    {"OE", "123456789", 2, 3, 2},                         // Austria
    {"SP SQ SO SN", "123456789", 2, 3, 3},                // Poland
    {"OK OL", "12", 2, 3, 2},                             // Czech Republic
    {"OM", "1234568", 2, 3, 1},                           // Slovakia
    {"HA HG", "12345678", 2, 3, 2},                       // Hungary
    {"S5", ALL_DIGITS, 2, 3, 1},                          // Slovenia
    {"9A", "123456789", 2, 3, 1},                         // Croatia
    {"OZ OU", "123456789", 2, 3, 2},                      // Denmark
    {"SM SA SK", "01234567", 2, 3, 2},                    // Sweden
    {"LA LB", "123456789", 2, 3, 1},                      // Norway
    {"OH OG", "0123456789", 2, 3, 2},                     // Finland
    {"EI", "23456789", 2, 3, 1},                          // Ireland
    {"UA RA RK RN RU RW RZ", ALL_DIGITS, 2, 3, 5},        // Russia
    {"UR UT UX US", "0123456789", 2, 3, 2},               // Ukraine
    {"EW EU", "12345678", 2, 3, 1},                       // Belarus
    {"LY", "12345", 2, 3, 1},                             // Lithuania
    {"YL", "23", 2, 3, 1},                                // Latvia
    {"ES", "123456789", 2, 3, 1},                         // Estonia
    {"YO", "23456789", 2, 3, 2},                          // Romania
    {"LZ", "12345", 2, 3, 2},                             // Bulgaria
    {"SV SW", "123456789", 2, 3, 1},                      // Greece
    {"YU YT", "1234567", 2, 3, 1},                        // Serbia
    {"TA TB TC", "123456789", 2, 3, 1},                   // Turkey
    {"4X 4Z", "123456789", 2, 3, 1},                      // Israel
    {"JA JE JF JG JH JI JJ JK JL JM JN JO JP JQ JR JS", ALL_DIGITS, 3, 3, 6},  // Japan
    {"7K 7L 7M 7N", "1234", 3, 3, 1},                     // Japan
    {"HL DS", "12345", 2, 3, 2},                          // Korea
    {"BA BD BG BH BI BY", "123456789", 2, 3, 2},          // China
    {"VU", "23", 2, 3, 1},                                // India
    {"VK", "12345678", 2, 3, 3},                          // Australia
    {"ZL", "1234", 2, 3, 2},                              // New Zealand
    {"ZS ZR", "123456", 2, 3, 1},                         // South Africa
    {"PY PU PP PT", "123456789", 2, 3, 2},                // Brazil
    {"LU LW", "123456789", 2, 3, 2},                      // Argentina
    {"CE CA XQ", "12345678", 2, 3, 1},                    // Chile
    {"XE", "123", 2, 3, 1},                               // Mexico
    {"CO CM", "2345678", 2, 3, 1},                        // Cuba
};

// The suffix lengths in one to three letters, where a country issues them all: short
// suffixes are rare, as they are on the air.
constexpr int SUFFIX_LENGTH_WEIGHTS[] = {1, 8, 11};

constexpr double PORTABLE_CHANCE = 0.03;
constexpr double MOBILE_CHANCE = 0.02;

// After this many draws without a new call the shapes are used up; a session is far shorter.
constexpr int DRAWS_BEFORE_GIVING_UP = 1000;

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

const PrefixShape& pickShape(SeededDraws& draws) {
  int total = 0;
  for (const PrefixShape& shape : SHAPES) total += shape.weight;
  int pick = draws.below(total);
  for (const PrefixShape& shape : SHAPES) {
    if (pick < shape.weight) return shape;
    pick -= shape.weight;
  }
  return SHAPES[0];
}

int pickSuffixLength(SeededDraws& draws, const PrefixShape& shape) {
  int total = 0;
  for (int length = shape.shortestSuffix; length <= shape.longestSuffix; ++length)
    total += SUFFIX_LENGTH_WEIGHTS[length - 1];
  int pick = draws.below(total);
  for (int length = shape.shortestSuffix; length <= shape.longestSuffix; ++length) {
    if (pick < SUFFIX_LENGTH_WEIGHTS[length - 1]) return length;
    pick -= SUFFIX_LENGTH_WEIGHTS[length - 1];
  }
  return shape.longestSuffix;
}

}  // namespace

std::string CallSignGenerator::drawCall() {
  const PrefixShape& shape = pickShape(draws_);
  const std::vector<std::string_view> prefixes = splitWords(shape.prefixes);
  std::string call(prefixes[static_cast<std::size_t>(draws_.below(static_cast<int>(prefixes.size())))]);
  call += shape.digits[static_cast<std::size_t>(draws_.below(static_cast<int>(shape.digits.size())))];
  const int suffixLength = pickSuffixLength(draws_, shape);
  for (int i = 0; i < suffixLength; ++i) call += static_cast<char>('A' + draws_.below(26));
  if (draws_.chance(PORTABLE_CHANCE)) {
    call += "/P";
  } else if (draws_.chance(MOBILE_CHANCE)) {
    call += "/M";
  }
  return call;
}

std::string CallSignGenerator::nextCall() {
  for (int attempt = 0; attempt < DRAWS_BEFORE_GIVING_UP; ++attempt) {
    std::string call = drawCall();
    if (sent_.insert(call).second) return call;
  }
  // Millions of calls fit the shapes: this is never reached in a session of any length.
  sent_.clear();
  return nextCall();
}

}  // namespace tonwick
