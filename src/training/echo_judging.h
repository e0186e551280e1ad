// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonwick {

// A word is sent again after a wrong echo, until it has been tried this often.
inline constexpr int ECHO_TRIES = 3;

// Whether what was keyed echoes the word: the same signs, as the copy is judged.
bool echoMatches(std::string_view sent, std::string_view keyed);

// One word of an echo session: what was sent and what was keyed at each try.
struct EchoWord {
  std::string sent;
  std::vector<std::string> keyed;

  bool right() const { return !keyed.empty() && echoMatches(sent, keyed.back()); }
  bool rightAtFirstTry() const { return !keyed.empty() && echoMatches(sent, keyed.front()); }
};

struct EchoTally {
  int words = 0;  // words keyed at least once
  int rightAtFirstTry = 0;
  int rightInTheEnd = 0;
  // The characters sent that were keyed wrong or left out, most often first, with how often.
  std::vector<std::pair<char, int>> keyedWrong;
};

EchoTally tallyEcho(const std::vector<EchoWord>& words);

}  // namespace tonwick
