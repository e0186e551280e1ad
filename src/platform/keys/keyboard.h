// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/devices.h"

namespace tonwick {

// The keyboard service: the type-ahead buffer, the armed function keys and Ctrl-Break.
//
// Keys are taken from the backend at step boundaries and inside every wait. An armed
// function key never reaches the buffer: it is noted, becomes pending at the next step
// boundary, and its handler runs there as a subroutine call. A wait inside a service call
// only captures (capture()); handlers run at the boundary after the call has returned.
class Keyboard {
 public:
  using Handler = std::function<void()>;

  Keyboard(KeyInput& input, Clock& clock);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Key n (1-10 for F1-F10) becomes an event for the handler from now on.
  void armKeyEvent(int n, Handler handler);

  // A step boundary of the program's own flow: captures keys, then starts the handler of
  // the oldest pending event, unless events are held. Ctrl-Break throws BreakRequested.
  void stepBoundary();
  // Takes waiting key presses from the backend into the buffer or the traps, running no
  // handler. Ctrl-Break throws BreakRequested unless deferred (see BreakDeferral).
  void capture();

  // The oldest key text in the type-ahead buffer, or the empty text. Never waits.
  std::string takeKey();
  // Waits, capturing only, until the buffer holds a key, and takes it.
  std::string waitForKey();
  // Waits, capturing only, until the buffer holds a key or an armed key waits for its
  // handler, or `pause` (when given) has passed; takes nothing and answers whether a key
  // or an event is there. A loop that reads keys at its own step boundaries sleeps here,
  // and F-keys still act the moment they are pressed.
  bool waitForKeyOrEvent(std::optional<Nanos> pause = std::nullopt);
  // Waits for one fresh key press, Ctrl-Break included, after the given pause; keys typed
  // before the pause ends are discarded. The closing prompt of the program uses it.
  void waitForFreshPress(Nanos pause);
  bool hasKey() const { return !buffer_.empty(); }
  void discardTypeAhead() { buffer_.clear(); }

  // While a hold is alive, pending events wait; they run at the first step boundary
  // after the last hold has ended. For areas that must not be interrupted (header,
  // elapsed time, pause, copy window), so that a handler always starts with the send
  // window active.
  class Hold {
   public:
    explicit Hold(Keyboard& keyboard) : keyboard_(keyboard) { ++keyboard_.holdDepth_; }
    ~Hold() { --keyboard_.holdDepth_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    Keyboard& keyboard_;
  };

  // Armed keys act only while live controls are on (a practice or hand-key run); outside
  // it they are taken out of the key stream and dropped.
  class LiveControls {
   public:
    explicit LiveControls(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.liveControls_ = true; }
    ~LiveControls();
    LiveControls(const LiveControls&) = delete;
    LiveControls& operator=(const LiveControls&) = delete;

   private:
    Keyboard& keyboard_;
  };

  // While a read of the keyboard device waits for its key, Ctrl-Break is only noted; the
  // program ends after that read has received its key (throwIfBreakNoted()).
  class BreakDeferral {
   public:
    explicit BreakDeferral(Keyboard& keyboard) : keyboard_(keyboard) { ++keyboard_.breakDeferralDepth_; }
    ~BreakDeferral() { --keyboard_.breakDeferralDepth_; }
    BreakDeferral(const BreakDeferral&) = delete;
    BreakDeferral& operator=(const BreakDeferral&) = delete;

   private:
    Keyboard& keyboard_;
  };
  void throwIfBreakNoted();

  bool anyArmed() const;

 private:
  struct KeyTrap {
    Handler handler;
    bool running = false;
    bool noted = false;
  };

  void take(const KeyPress& press);
  void promoteNoted();
  void runOnePending();

  KeyInput& input_;
  Clock& clock_;
  std::deque<std::string> buffer_;
  std::array<KeyTrap, 11> traps_{};  // index 1-10
  std::deque<int> pending_;          // key numbers, oldest first
  int holdDepth_ = 0;
  int breakDeferralDepth_ = 0;
  bool breakNoted_ = false;
  bool liveControls_ = false;
};

}  // namespace tonwick
