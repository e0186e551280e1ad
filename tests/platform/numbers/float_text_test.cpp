// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace tonwick {
namespace {

// Checks the conversions between single-precision numbers and text: shortestText, fixedText and
// floatOfText. Fixed tables pin down known texts and refused input, while a random run over bit
// patterns sends each finite value through shortestText and back through floatOfText. That run
// also measures the text against std::to_chars, so a text that reads back correctly but is longer
// than needed fails too.
TEST(FloatText, ShortestTextOfTheValuesTheProgramWrites) {
  // The rows show the shorter notation winning: 3e9 is "3e+09", five characters against ten in
  // plain digits, while 100 stays plain, three against five.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},           {-0.0f, "-0"},          {15.0f, "15"},       {14.5f, "14.5"},
      {0.1f, "0.1"},         {750.0f, "750"},        {100.0f, "100"},     {13.333333f, "13.333333"},
      {2.0f / 3.0f, "0.6666667"}, {1e-12f, "1e-12"}, {1.5e-10f, "1.5e-10"},
      {16777216.0f, "16777216"},  {3e9f, "3e+09"}, {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortestText(c.value), c.text) << c.text;
}

// Whatever the single, its text reads back as it, with no more significant digits than the
// C++ library's shortest form (a whole number's trailing zeros aside).
TEST(FloatText, EverySingleReadsBackFromItsShortestText) {
  // Counts digits from the first nonzero to the last nonzero one and leaves out sign, point and
  // exponent: "0.0120" gives 2 and "3e+09" gives 1. A text without an 'e' is taken whole.
  const auto significantDigits = [](const std::string& text) {
    std::string digits;
    for (char c : text.substr(0, text.find('e'))) {
      if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits.push_back(c);
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits.size();
  };
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 bits(20261224);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    // Infinities and NaNs are passed over: floatOfText refuses their texts, and a NaN is not equal
    // even to itself.
    if (!std::isfinite(value)) continue;
    const std::string text = shortestText(value);
    ASSERT_EQ(floatOfText(text), value) << text;
    char buffer[64];
    // to_chars writes no terminating NUL, so the string is built from the start of the buffer and
    // the end pointer it returns.
    const std::string reference(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    ASSERT_LE(significantDigits(text), significantDigits(reference)) << text << " against " << reference;
  }
}

// 87.25 and 87.75 are exact in binary and so real ties, which go to the even digits 2 and 8. In
// 99.96 the rounding carries through to a third digit before the point.
TEST(FloatText, FixedTextRoundsAsTheCLibraryPrints) {
  EXPECT_EQ(fixedText(87.3f, 1), "87.3");
  EXPECT_EQ(fixedText(87.25f, 1), "87.2") << "an exact tie goes to the even digit";
  EXPECT_EQ(fixedText(87.75f, 1), "87.8");
  EXPECT_EQ(fixedText(100.0f, 1), "100.0");
  EXPECT_EQ(fixedText(0.0f, 1), "0.0");
  EXPECT_EQ(fixedText(99.96f, 1), "100.0");
  EXPECT_EQ(fixedText(3.4028235e38f, 2), "340282346638528859811704183484516925440.00");
}

// The same texts std::from_chars takes, and only those.
TEST(FloatText, FloatOfTextTakesPlainDecimalsOnly) {
  // The range limits are part of the table: 1e-45 rounds to the smallest single and is taken, but
  // 1e-60 would vanish to zero and 1e39 exceeds the largest single, so both are refused.
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"14.5", 14.5f},   {"0", 0.0f},       {"-0", -0.0f},     {"100", 100.0f},   {"1.", 1.0f},
      {".5", 0.5f},      {"1e-12", 1e-12f}, {"3e+09", 3e9f},   {"2E3", 2000.0f},  {"-7.25", -7.25f},
      {"1e-45", 1e-45f}, {"0.1", 0.1f},     {"3.4028235e+38", 3.4028235e38f},
      {"", std::nullopt},      {".", std::nullopt},     {"-", std::nullopt},    {"+1", std::nullopt},
      {" 1", std::nullopt},    {"1 ", std::nullopt},    {"1e", std::nullopt},   {"1e+", std::nullopt},
      {"e5", std::nullopt},    {"0x10", std::nullopt},  {"inf", std::nullopt},  {"nan", std::nullopt},
      {"1.2.3", std::nullopt}, {"1,5", std::nullopt},   {"1e39", std::nullopt}, {"1e-60", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<float> read = floatOfText(c.text);
    // Stops the test on a mismatch, so the values below are read only when both exist.
    ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (read) {
      EXPECT_EQ(*read, *c.value) << c.text;
      // -0 and 0 compare equal, so only the sign bit shows that "-0" kept its sign.
      EXPECT_EQ(std::signbit(*read), std::signbit(*c.value)) << c.text;
    }
  }
}

}  // namespace
}  // namespace tonwick
