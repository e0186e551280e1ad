// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/echo_words.h"

#include <cctype>

#include "alphabet/text_lookup.h"

namespace tonwick {

// Supplies words from one of two sources, told apart by whether characters_ is empty: random
// groups without end, or a text split up beforehand and walked once through nextWord_. Given no
// characters, kochGroups therefore yields no word at all.
EchoWords EchoWords::kochGroups(std::string characters, std::uint64_t seed) {
  return EchoWords(std::move(characters), seed);
}

EchoWords EchoWords::fileWords(std::string_view text) {
  EchoWords words("", 0);
  std::string word;
  const auto endWord = [&] {
    if (!word.empty()) words.words_.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      endWord();
      continue;
    }
    const char capital = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A character that cannot be sent drops out without splitting the word: "a[b" becomes "AB".
    if (lookupTextCharacter(std::string_view(&capital, 1)).kind == TextLookupKind::Send) word += capital;
  }
  endWord();
  return words;
}

std::optional<std::string> EchoWords::next() {
  if (characters_.empty()) {
    if (nextWord_ == words_.size()) return std::nullopt;
    return words_[nextWord_++];
  }
  // below(5) gives 0 to 4, so a group has 2 to 6 characters.
  const int length = SHORTEST_GROUP + draws_.below(LONGEST_GROUP - SHORTEST_GROUP + 1);
  std::string group;
  for (int i = 0; i < length; ++i)
    group += characters_[static_cast<std::size_t>(draws_.below(static_cast<int>(characters_.size())))];
  return group;
}

}  // namespace tonwick
