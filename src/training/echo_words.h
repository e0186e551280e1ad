// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numbers/seeded_draws.h"

namespace tonwick {

// What the echo trainer sends, one word at a time: groups of random length drawn from
// the Koch characters, or the words of a text file in their order.
class EchoWords {
 public:
  static constexpr int SHORTEST_GROUP = 2;
  static constexpr int LONGEST_GROUP = 6;

  // Groups from these characters, without end.
  static EchoWords kochGroups(std::string characters, std::uint64_t seed);
  // The words of the text: blank- and line-separated, in capitals, each character one the
  // trainer can send (others are left out, and a word of none of them is skipped).
  static EchoWords fileWords(std::string_view text);

  // The next word; none once a file's words are used up.
  std::optional<std::string> next();

 private:
  EchoWords(std::string characters, std::uint64_t seed) : characters_(std::move(characters)), draws_(seed) {}

  std::string characters_;  // Koch groups: the characters drawn from
  SeededDraws draws_;
  std::vector<std::string> words_;  // a file's words
  std::size_t nextWord_ = 0;
};

}  // namespace tonwick
