// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/call_sign_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tonwick {
namespace {

// The shapes of real amateur calls, written out independently of the generator's table:
// a prefix (one or two letters, a digit and a letter, or a letter and a digit), the call
// area digit, one to three letters, and at most a portable or mobile suffix.
const std::regex CALL_SHAPE("^([A-Z]{1,2}|[0-9][A-Z]|[A-Z][0-9])[0-9][A-Z]{1,3}(/P|/M)?$");

// Countries whose calls have shapes of their own, with what they allow.
struct CountryShape {
  const char* country;
  std::regex shape;
};
const std::vector<CountryShape> COUNTRY_SHAPES = {
    {"United States", std::regex("^([KNW]|A[A-L]|[KNW][A-Z])[0-9][A-Z]{1,3}$")},
    {"Germany", std::regex("^D[A-R][0-9][A-Z]{2,3}$")},
    {"Switzerland", std::regex("^HB9[A-Z]{2,3}$")},
    {"Japan", std::regex("^(J[A-S]|7[K-N])[0-9][A-Z]{3}$")},
    {"England", std::regex("^([GM][0-9]|2E[01])[A-Z]{2,3}$")},
};

std::vector<std::string> callsOf(std::uint64_t seed, int count) {
  CallSignGenerator generator(seed);
  std::vector<std::string> calls;
  for (int i = 0; i < count; ++i) calls.push_back(generator.nextCall());
  return calls;
}

TEST(CallSignGenerator, EveryCallHasTheShapeOfARealCall) {
  for (const std::string& call : callsOf(7, 5000)) {
    EXPECT_TRUE(std::regex_match(call, CALL_SHAPE)) << call;
  }
}

TEST(CallSignGenerator, CallsComeFromManyCountriesInAllFormsWithOccasionalPortables) {
  const std::vector<std::string> calls = callsOf(11, 2000);
  std::set<std::string> prefixes;
  std::map<std::string, int> countries;
  std::set<std::pair<int, int>> forms;  // prefix letters x suffix letters
  int portableOrMobile = 0;
  for (const std::string& call : calls) {
    std::string base = call.substr(0, call.find('/'));
    if (base.size() != call.size()) ++portableOrMobile;
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(base, parts, std::regex("^(.*?)([0-9])([A-Z]{1,3})$"))) << call;
    prefixes.insert(parts[1]);
    forms.insert({static_cast<int>(parts[1].length()), static_cast<int>(parts[3].length())});
    for (const CountryShape& country : COUNTRY_SHAPES)
      if (std::regex_match(base, country.shape)) ++countries[country.country];
  }
  EXPECT_GE(prefixes.size(), 60u);
  for (const CountryShape& country : COUNTRY_SHAPES) EXPECT_GT(countries[country.country], 0) << country.country;
  for (const auto& form : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}})
    EXPECT_TRUE(forms.count(form)) << form.first << "x" << form.second;
  // About one call in twenty is portable or mobile.
  EXPECT_GT(portableOrMobile, 40);
  EXPECT_LT(portableOrMobile, 200);
}

TEST(CallSignGenerator, NoCallRepeatsInASessionAndASeedGivesTheSameSession) {
  const std::vector<std::string> calls = callsOf(3, 3000);
  EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()).size(), calls.size());
  EXPECT_EQ(callsOf(3, 100), std::vector<std::string>(calls.begin(), calls.begin() + 100));
  EXPECT_NE(callsOf(4, 100), std::vector<std::string>(calls.begin(), calls.begin() + 100));
}

}  // namespace
}  // namespace tonwick
