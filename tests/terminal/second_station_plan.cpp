// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the second station that a run with --qrm --band-seed SEED hears, one a line: its
// offset from the wanted tone in Hz, its speed in wpm and its traffic (overs separated by
// " / "), so that a sound test can tune to it and read it back.
//
//   tonwick_second_station_plan SEED

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "alphabet/morse_alphabet.h"
#include "training/second_station.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tonwick_second_station_plan SEED\n";
    return 2;
  }
  std::uint64_t seed = 0;
  try {
    seed = std::stoull(argv[1]);
  } catch (const std::exception&) {
    std::cerr << "not a seed: " << argv[1] << '\n';
    return 2;
  }
  tonwick::SymbolTable symbols;
  tonwick::buildSymbolTable(symbols);
  const tonwick::SecondStationPlan plan = tonwick::secondStationOfRun(symbols, seed);
  std::cout << plan.station.offsetHz << '\n' << plan.wpm << '\n' << plan.text << '\n';
  return 0;
}
