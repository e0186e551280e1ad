// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/devices.h"
#include "platform/keys/keyboard.h"
#include "platform/sound/tone_queue.h"

namespace tonwick {

// SILENT_HZ: every silence is a tone request at this inaudible frequency.
inline constexpr int SILENT_HZ = 32767;

// The tone service: requests checked and converted, the queueing rule applied on the
// audible timeline, tones handed to the audio output.
class ToneService {
 public:
  ToneService(Clock& clock, AudioOutput& audio, Keyboard& keyboard);
  ToneService(const ToneService&) = delete;
  ToneService& operator=(const ToneService&) = delete;

  // A tone of frequencyHz for durationUnits ToneUnits (33 fast ticks each): zero cuts
  // everything at once, below 1/44 unit does nothing, otherwise waits as the queueing
  // rule says (capturing keys only) and queues the tone.
  void requestTone(int frequencyHz, float durationUnits);
  // What the band does to the sound from the next tone on; none for a clean signal.
  void setBandConditions(const BandConditions* conditions) { audio_.setBandConditions(conditions); }
  // Silences the tone and drops every waiting one (the end of the program).
  void silence();
  // A practice run begins: an audio output that has stopped is tried again.
  void startOfRun() { audio_.startOfRun(); }
  // Waits until nothing sounds (the bell character).
  void waitUntilSilent();
  // Where the sound heard now stands on the tone timeline.
  Nanos heardNow();
  // Where requests stand on the tone timeline, and the fast tick from which nothing more is
  // queued to sound: what a keyer needs to place its elements back to back. In a practice
  // run requests go by what is heard, as the printing of each character does. While keying
  // they go by what the output renders, which a sound server takes some milliseconds before
  // it is heard: an element chosen in the last tick of a gap is then still in time to join it.
  Nanos requestNow();
  FastTicks silentFromTick();
  // How far ahead the output buffers from now on. No step boundary: the way out of the
  // hand key switches back, and no handler may run or throw there.
  void setLatencyMode(LatencyMode mode);

 private:
  Nanos requestTimeline();
  FastTicks requestTick() { return fastTickAt(requestTimeline()); }
  template <typename TargetTick>
  void waitForTick(TargetTick targetTick);

  Clock& clock_;
  AudioOutput& audio_;
  Keyboard& keyboard_;
  ToneQueue queue_;
  LatencyMode mode_ = LatencyMode::WriteAhead;
};

// The output's smallest buffer for as long as the scope lasts, so a hand key is heard
// the moment it closes; the practice runs' deep buffer again on every way out of it.
class KeyingLatency {
 public:
  explicit KeyingLatency(ToneService& tone) : tone_(tone) { tone_.setLatencyMode(LatencyMode::Keying); }
  ~KeyingLatency() { tone_.setLatencyMode(LatencyMode::WriteAhead); }
  KeyingLatency(const KeyingLatency&) = delete;
  KeyingLatency& operator=(const KeyingLatency&) = delete;

 private:
  ToneService& tone_;
};

}  // namespace tonwick
