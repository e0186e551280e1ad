// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own default for the C++ runtime's terminate handler, linked only where the
// program carries its own copy of the runtime. The runtime's verbose handler names the
// exception's type through its demangler, 40 KB of code the trainer would otherwise hold in
// memory for a message it never means to show; this one says what the exception says, and
// aborts as that one does (the abort handler then restores the terminal).

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

void writeText(const char* text) {
  [[maybe_unused]] const auto written = write(STDERR_FILENO, text, std::strlen(text));
}

[[noreturn]] void reportAndAbort() {
  writeText("tonwick: terminate called");
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::exception& exception) {
      writeText(" after an exception: ");
      writeText(exception.what());
    } catch (...) {
      writeText(" after an exception");
    }
  }
  writeText("\n");
  std::abort();
}

}  // namespace

// Where the runtime looks for its handler before std::set_terminate is called; defining it
// here keeps the runtime's own definition, and the demangler behind it, out of the link.
namespace __cxxabiv1 {
extern std::terminate_handler __terminate_handler;
std::terminate_handler __terminate_handler = reportAndAbort;
}  // namespace __cxxabiv1
