// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/host/sound/host_audio_output.h"

namespace tonwick {
namespace {

constexpr const char* LIBRARY_FILE = "libasound.so.2";

// ALSA prints its own complaints on stderr, which is the user's screen.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Answers the loaded table, or why there is none.
std::optional<AlsaLibrary> load(std::string& problem) {
  void* handle = ::dlopen(LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    problem = std::string("the ALSA library did not load (") + (reason != nullptr ? reason : LIBRARY_FILE) + ")";
    return std::nullopt;
  }
  // The library stays loaded to the end: the table points into it.
  AlsaLibrary library{};
#define TONWICK_ALSA_LOOKUP(call)                                                   \
  library.call = reinterpret_cast<decltype(library.call)>(::dlsym(handle, #call)); \
  if (library.call == nullptr) {                                                    \
    problem = "the ALSA library lacks " #call;                                      \
    return std::nullopt;                                                            \
  }
  TONWICK_ALSA_CALLS(TONWICK_ALSA_LOOKUP)
#undef TONWICK_ALSA_LOOKUP
  library.snd_lib_error_set_handler(&ignoreAlsaMessage);
  return library;
}

}  // namespace

const AlsaLibrary& alsaLibrary() {
  static std::once_flag once;
  static std::optional<AlsaLibrary> library;
  static std::string problem;
  std::call_once(once, [] { library = load(problem); });
  if (!library) throw AudioUnavailable(problem);
  return *library;
}

}  // namespace tonwick
