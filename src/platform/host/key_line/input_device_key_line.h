// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices.h"
#include "platform/key_line.h"
#include "platform/key_line/ctrl_key_contacts.h"

namespace tonwick {

// The kernel's key numbers of the two keys a USB key adapter sends.
inline constexpr int LEFT_CTRL_KEY = 29;
inline constexpr int RIGHT_CTRL_KEY = 97;
// Bytes of a key bitmap as EVIOCGKEY and EVIOCGBIT(EV_KEY) fill it (KEY_MAX is 0x2ff).
inline constexpr std::size_t KEY_BITMAP_BYTES = 0x300 / 8;
using KeyBitmap = std::array<std::uint8_t, KEY_BITMAP_BYTES>;

inline bool keyBit(const KeyBitmap& bits, int key) {
  return (bits[static_cast<std::size_t>(key / 8)] >> (key % 8) & 1) != 0;
}

// The requests on an open event device. The real ones are ioctl(2); the seam lets the
// reader be tested on any descriptor that delivers input events (a pipe). Each answers 0
// or the errno of the failure.
class InputDeviceCalls {
 public:
  virtual ~InputDeviceCalls() = default;
  // EVIOCSCLOCKID with CLOCK_MONOTONIC: event times on the program's clock.
  virtual int useMonotonicClock(int descriptor) = 0;
  // EVIOCGRAB: the device's events for this descriptor alone, or for everyone again.
  virtual int grab(int descriptor, bool take) = 0;
  // EVIOCGKEY: the keys down now.
  virtual int keysDown(int descriptor, KeyBitmap& bits) = 0;
  // EVIOCGBIT(EV_KEY): the keys the device has.
  virtual int keysPresent(int descriptor, KeyBitmap& bits) = 0;
};

InputDeviceCalls& systemInputDeviceCalls();

// One struct input_event as the reader takes it.
struct InputEvent {
  Nanos at = 0;  // the kernel's stamp (meaningful once the clock is monotonic)
  int type = 0;
  int code = 0;
  int value = 0;
};

// A USB key adapter (or any keyboard) read through its event device: Left Ctrl is the
// straight key or the dit contact, Right Ctrl the dah contact; with a straight key either
// Ctrl is the key. A helper thread sleeps on the descriptor and wakes the clock at each
// event, so a still key costs nothing. Each change carries the kernel's time of it. The
// device is grabbed while the hand-key loop runs, so the adapter's Ctrl does not reach the
// desktop or the terminal as a held Ctrl. A device that goes away (unplugged) opens the
// key; the program goes on.
class InputDeviceKeyLine final : public KeyLineDevice {
 public:
  // Takes over an open descriptor.
  InputDeviceKeyLine(int descriptor, bool eitherCtrlIsTheKey, InputDeviceCalls& calls, Clock& clock);
  ~InputDeviceKeyLine() override;

  void raiseRts() override;
  void release() override;
  bool reportsEdges() const override { return true; }
  std::vector<KeyEdge> takeEdges() override;
  // An event that arrives during a wait wakes it.
  std::optional<Nanos> watchedSince() const override { return WATCHED_ALWAYS; }

  // Whether the device has gone away (read failed, end of file).
  bool gone() const { return gone_; }

 private:
  void readEvents();
  void take(const InputEvent& event, Nanos readAt);
  // The state after a SYN_DROPPED: the keys down now, as changes at readAt.
  void resynchronise(Nanos readAt);
  void setKey(int key, bool down, Nanos at);

  int descriptor_;
  InputDeviceCalls& calls_;
  Clock& clock_;
  bool stampsOnProgramClock_ = false;
  int stopReadDescriptor_ = -1;
  int stopWriteDescriptor_ = -1;

  std::mutex mutex_;  // guards what follows, shared with the helper thread
  bool taken_ = false;
  bool dropping_ = false;  // events after a SYN_DROPPED, until its SYN_REPORT
  CtrlKeyContacts contacts_;
  std::vector<KeyEdge> edges_;

  std::atomic<bool> gone_{false};
  std::thread reader_;
};

// A key source at an event device path (/dev/input/event*, or a /dev/input/by-id link),
// opened on the first hand-key loop and kept open.
class InputDeviceKeyLines final : public KeyLines {
 public:
  InputDeviceKeyLines(std::string path, bool eitherCtrlIsTheKey, Clock& clock,
                      InputDeviceCalls& calls = systemInputDeviceCalls());

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) override;

 private:
  std::string path_;
  bool eitherCtrlIsTheKey_;
  Clock& clock_;
  InputDeviceCalls& calls_;
};

// What a user is told when the device at path cannot be used: why, and what to do.
std::string inputDeviceNotice(const std::string& path, int error);
// The same for a device that opens but has no Ctrl key.
std::string inputDeviceWithoutCtrlNotice(const std::string& path);

}  // namespace tonwick
