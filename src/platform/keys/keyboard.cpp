// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keys/keyboard.h"

#include <algorithm>
#include <limits>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

// How long one idle wait for a key may last before the loop looks again; the backend
// wakes the wait at once on input, so this only bounds a lost wake-up.
constexpr Nanos KEY_WAIT_SLICE = 1'000'000'000;

}  // namespace

Keyboard::Keyboard(KeyInput& input, Clock& clock) : input_(input), clock_(clock) {}

Keyboard::LiveControls::~LiveControls() { keyboard_.liveControls_ = false; }

void Keyboard::armKeyEvent(int n, Handler handler) {
  if (n < 1 || n > 10) raiseFatal("Illegal function call");
  traps_[n].handler = std::move(handler);
}

bool Keyboard::anyArmed() const {
  return std::any_of(traps_.begin(), traps_.end(), [](const KeyTrap& t) { return bool(t.handler); });
}

void Keyboard::take(const KeyPress& press) {
  if (press.ctrlBreak) {
    // Ctrl-Break empties the type-ahead buffer on its way to ending the program.
    buffer_.clear();
    if (breakDeferralDepth_ > 0) {
      breakNoted_ = true;
      return;
    }
    throw BreakRequested();
  }
  if (press.functionKey >= 1 && press.functionKey <= 10 && traps_[press.functionKey].handler) {
    // A key noted several times before it becomes pending counts once.
    if (liveControls_) traps_[press.functionKey].noted = true;
    return;
  }
  if (!press.text.empty()) buffer_.push_back(press.text);
}

void Keyboard::capture() {
  while (auto press = input_.readKey()) take(*press);
}

void Keyboard::throwIfBreakNoted() {
  if (breakNoted_) {
    breakNoted_ = false;
    throw BreakRequested();
  }
}

void Keyboard::promoteNoted() {
  for (int n = 1; n <= 10; ++n) {
    KeyTrap& trap = traps_[n];
    if (!trap.noted) continue;
    // A key whose handler is running stays noted: it becomes pending once more only
    // after that handler has returned.
    if (trap.running) continue;
    if (std::find(pending_.begin(), pending_.end(), n) == pending_.end()) pending_.push_back(n);
    trap.noted = false;
  }
}

void Keyboard::runOnePending() {
  if (holdDepth_ > 0 || pending_.empty()) return;
  const int n = pending_.front();
  pending_.pop_front();
  KeyTrap& trap = traps_[n];
  if (!liveControls_ || !trap.handler) return;
  trap.running = true;
  struct Finish {
    KeyTrap& trap;
    ~Finish() { trap.running = false; }
  } finish{trap};
  trap.handler();
}

void Keyboard::stepBoundary() {
  capture();
  if (!liveControls_) {
    pending_.clear();
    for (auto& trap : traps_) trap.noted = false;
    return;
  }
  promoteNoted();
  runOnePending();
}

std::string Keyboard::takeKey() {
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

std::string Keyboard::waitForKey() {
  capture();
  while (buffer_.empty()) {
    clock_.waitUntil(clock_.now() + KEY_WAIT_SLICE);
    capture();
  }
  return takeKey();
}

bool Keyboard::waitForKeyOrEvent(std::optional<Nanos> pause) {
  const auto woken = [this] {
    return !buffer_.empty() || !pending_.empty() ||
           std::any_of(traps_.begin(), traps_.end(), [](const KeyTrap& t) { return t.noted; });
  };
  const std::optional<Nanos> end = pause ? std::optional<Nanos>(clock_.now() + *pause) : std::nullopt;
  capture();
  while (!woken() && (!end || clock_.now() < *end)) {
    const Nanos slice = clock_.now() + KEY_WAIT_SLICE;
    clock_.waitUntil(end ? std::min(*end, slice) : slice);
    capture();
  }
  return woken();
}

void Keyboard::waitForFreshPress(Nanos pause) {
  // Whatever is typed until the pause ends, armed keys and a Ctrl-Break among them, is
  // not the answer to the closing prompt.
  const Nanos end = clock_.now() + pause;
  for (;;) {
    while (input_.readKey()) {
    }
    if (clock_.now() >= end) break;
    clock_.waitUntil(end);
  }
  buffer_.clear();
  for (;;) {
    if (input_.readKey()) return;
    clock_.waitUntil(clock_.now() + KEY_WAIT_SLICE);
  }
}

}  // namespace tonwick
