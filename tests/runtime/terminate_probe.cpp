// SPDX-License-Identifier: GPL-3.0-or-later
// Ends in std::terminate the way the program would if an exception escaped a thread, or
// without an exception at all, as asked by its argument.
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "";
  if (how == "thread") std::thread([] { throw std::runtime_error("no sound thread left"); }).join();
  if (how == "other") throw 7;
  std::terminate();
}
