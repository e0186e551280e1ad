// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The narrow interfaces through which the platform services reach real or simulated
// devices. Host implementations live in platform/host, simulated ones in platform/sim;
// only main.cpp and test fixtures choose between them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/keys/key_press.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

class ScreenModel;

// Presents the screen model to the user.
class Display {
 public:
  virtual ~Display() = default;
  // Shows the model as it stands now; called after every printing or screen call.
  virtual void present(const ScreenModel& screen) = 0;
  virtual void beep() = 0;
};

// Key presses as they arrive, never waiting.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // The oldest key press not yet taken, or nothing. May throw TerminationRequested when
  // the process has been asked to end (SIGTERM, SIGHUP).
  virtual std::optional<KeyPress> readKey() = 0;
};

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

// Monotonic time, the time of day, and the one waiting primitive of the program.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Nanos now() = 0;
  virtual TimeOfDay timeOfDay() = 0;
  // Blocks until the deadline, or earlier when input, a key-line change or a wake()
  // arrives. Never spins; callers re-check their condition after it returns.
  virtual void waitUntil(Nanos deadline) = 0;
  // Ends a waitUntil early; may be called from any thread.
  virtual void wake() = 0;
};

// One tone on the tone timeline, in whole fast ticks from the timeline's start.
struct ScheduledTone {
  int frequencyHz = 0;
  FastTicks startTick = 0;
  FastTicks lengthTicks = 0;

  FastTicks endTick() const { return startTick + lengthTicks; }
  bool operator==(const ScheduledTone&) const = default;
};

class BandConditions;

// How far ahead an output buffers. Practice runs know every tone ahead and want a deep
// buffer that never runs dry; the hand key wants its tone heard the moment it is keyed.
enum class LatencyMode { WriteAhead, Keying };

// Sounds the tone timeline.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Where the sound heard at this moment stands on the tone timeline.
  virtual Nanos timelineNow() = 0;
  // The first fast tick the output can still render in time: a tone started from
  // silence begins no earlier, and a tone that ends there or later can still be followed
  // back to back, even when the request for the next one comes late.
  virtual FastTicks earliestStartTick() = 0;
  // The first fast tick at which the output can still silence what it plays.
  virtual FastTicks earliestCutTick() { return earliestStartTick(); }
  // How far ahead of what is heard the output takes the samples it plays: a tone started
  // from silence now is heard no sooner. Steady while a stream plays, unlike
  // earliestStartTick, which also follows where the tones written so far end.
  virtual Nanos renderLead() { return 0; }
  // Appends a tone; tones arrive in timeline order and back to back.
  virtual void play(const ScheduledTone& tone) = 0;
  // Silences everything from the given tick on, dropping tones that start later.
  virtual void cutFrom(FastTicks tick) = 0;
  // Switches between the deep practice-run buffer and the smallest one that plays without
  // dropouts; an output with one fixed buffer ignores it.
  virtual void setLatencyMode(LatencyMode) {}
  // A practice run begins: an output whose device has stopped may try it again here,
  // between runs, where a pause for the attempt is not heard.
  virtual void startOfRun() {}
  // Renders what it plays from now on through the band's conditions, or clean with none.
  // The conditions outlive the output's use of them.
  virtual void setBandConditions(const BandConditions*) {}
};

// Why a file could not be opened.
enum class FileOpenError {
  NotFound,
  PathNotFound,
  PermissionDenied,
  AccessError,
  BadFileName,
  BadFileNameOrNumber,
};

// The bytes of an open file, read in order.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to buffer.size() bytes and answers how many; 0 at the end of the file, and
  // nothing when no byte has arrived yet (a pipe whose writer has not written): the
  // reader then waits with waitForData() and asks again. Never blocks.
  // A failing device raises the fatal "Device I/O error".
  virtual std::optional<std::size_t> read(std::span<std::uint8_t> buffer) = 0;
  // Blocks until bytes may have arrived, or earlier on terminal input, a wake-up or a
  // signal, and for about a second at most; the reader looks at the keyboard between two
  // waits, so Ctrl-Break and a request to end the program act while a file is waited for.
  virtual void waitForData() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(
      const std::string& name) = 0;
};

// Appends text to a named file, creating it when it is missing. The only writing of files
// the program does (the run log); abstract so that tests see what was written.
class FileAppender {
 public:
  virtual ~FileAppender() = default;
  // Appends `text`, with `header` (a line whose fields are tab-separated) first when the
  // file is new or empty. A file that holds text already must start with a line of the
  // header's kind (the same first field), else it is not written to; when the last such
  // line in it is not `header` itself (another version's columns), `header` goes first
  // again. The text starts on a line of its own. All of it is written or none. Answers the
  // empty text when it was written, otherwise why not.
  virtual std::string append(const std::string& name, std::string_view header, std::string_view text) = 0;
};

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hours = 0;
  int minutes = 0;
  int seconds = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// The local date and time, for the time stamps of the run log.
class Calendar {
 public:
  virtual ~Calendar() = default;
  virtual LocalDateTime now() = 0;
};

}  // namespace tonwick
