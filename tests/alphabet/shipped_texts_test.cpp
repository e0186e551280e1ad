// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "alphabet/text_lookup.h"

namespace tonwick {
namespace {

std::string shippedFile(const std::string& name) {
  std::ifstream in(std::string(TONWICK_SHIPPED_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The sample texts are practice material: every character is sent or spaces the text, and
// lines end in carriage return and line feed, so nothing prints as a backslash.
TEST(ShippedTexts, HoldOnlyCharactersTheAlphabetSends) {
  for (const char* name : {"PARIS.TXT", "SEND1.TXT"}) {
    const std::string text = shippedFile(name);
    ASSERT_FALSE(text.empty()) << name;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const TextLookupKind kind = lookupTextCharacter(text.substr(i, 1)).kind;
      EXPECT_TRUE(kind == TextLookupKind::Send || kind == TextLookupKind::WordGap ||
                  kind == TextLookupKind::LineEnd || kind == TextLookupKind::Ignore)
          << name << " byte " << i << " code " << int(static_cast<unsigned char>(text[i]));
      if (text[i] == '\r') {
        EXPECT_EQ(text.substr(i, 2), "\r\n") << name << " byte " << i;
      }
      if (text[i] == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " byte " << i;
      }
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name << " ends its last line";
  }
}

}  // namespace
}  // namespace tonwick
