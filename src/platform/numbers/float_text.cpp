#include "platform/numbers/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tonwick {
namespace {

// The C library's printf rather than the C++ conversions: the same digits, and the program
// does not carry a second set of tables for them. The program never sets the numeric
// locale, so the point is always a point.
std::string printed(const char* format, int places, float value) {
  const double wide = value;
  const int length = std::snprintf(nullptr, 0, format, places, wide);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, places, wide);  // the NUL lands on the end
  return text;
}

bool readsBackAs(const std::string& text, float value) { return std::strtof(text.c_str(), nullptr) == value; }

}  // namespace

std::string shortestText(float value) {
  // A single needs at most nine significant digits to read back, so the scientific form
  // with eight places always does; the fixed form is tried first, as people write speeds
  // and tones, where it has no more digits than that.
  constexpr float FIXED_BELOW = 1e9f;
  constexpr int MOST_FIXED_PLACES = 9;
  constexpr int MOST_SCIENTIFIC_PLACES = 8;
  if (std::fabs(value) < FIXED_BELOW) {
    for (int places = 0; places <= MOST_FIXED_PLACES; ++places) {
      std::string text = printed("%.*f", places, value);
      if (readsBackAs(text, value)) return text;
    }
  }
  std::string text;
  for (int places = 0; places <= MOST_SCIENTIFIC_PLACES; ++places) {
    text = printed("%.*e", places, value);
    if (readsBackAs(text, value)) break;
  }
  return text;
}

std::string fixedText(float value, int decimals) { return printed("%.*f", decimals, value); }

}  // namespace tonwick
