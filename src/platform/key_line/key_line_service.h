// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/key_line.h"
#include "platform/keys/keyboard.h"

namespace tonwick {

// The hand key's serial port as the program uses it. Every entry begins with a step
// boundary. A port once opened stays open for the rest of the program, so RTS stays up
// between runs as it would on a port that is never touched again; only a port that has
// stopped answering is closed, to be opened again by the next selectPort (an adapter
// plugged in again).
class KeyLineService {
 public:
  // The longest a status read waits for a change where only polling can see one: the
  // hand-key loop then still reacts within a millisecond without spinning.
  static constexpr Nanos IDLE_WAIT = 1'000'000;
  // The longest a status read waits where the port wakes the clock at every change: the
  // idle loop, and a key between two changes, then cost nothing.
  static constexpr Nanos LONG_WAIT = 1'000'000'000;
  // A helper thread that has just gone back into its wait may not be in the driver yet: an
  // edge just then would wake nobody. So the read that allows a long wait comes this long
  // after the helper went back, and sees such an edge itself.
  static constexpr Nanos HELPER_BACK_MARGIN = 1'000'000;
  // After a change is reported, further changes wait this long and are then reported as
  // one, with the state of that moment: the contacts of a key bounce for a few ms when it
  // closes or opens, and each edge would otherwise cut and start the tone again. Only a
  // press shorter than this sounds longer than it was.
  static constexpr Nanos BOUNCE_SETTLE = 10'000'000;
  // Without a port nothing can change: only a key, which ends any wait at once, matters.
  static constexpr Nanos NO_LINE_WAIT = 1'000'000'000;
  // A source that stamps its changes may hand them over late (the program busy elsewhere
  // for a moment): each change is then reported as long after its stamp as the first one
  // of the burst was, so every mark keeps the length it was keyed with. Changes handed over
  // later than this (after a pause, when nothing was read) are taken at once, as a read of
  // the lines would find them: merged into one change with the state of that moment.
  static constexpr Nanos MAX_EDGE_LAG = 100'000'000;
  // A key left open this long is still: a press after that sets how late a burst of
  // stamped changes is heard.
  static constexpr Nanos KEY_STILL = 100'000'000;

  // lines may be null on a platform without serial ports: every open then fails.
  KeyLineService(KeyLines* lines, Clock& clock, Keyboard& keyboard);
  KeyLineService(const KeyLineService&) = delete;
  KeyLineService& operator=(const KeyLineService&) = delete;

  // Makes port 1 or 2 the key line. Answers the line the user should see: why the port
  // could not be opened, or advice about it; the empty text when there is nothing to say.
  // Without an open port the loop still runs; its reads then never report a change and
  // wait up to NO_LINE_WAIT.
  std::string selectPort(int port);
  // RTS on, DTR off, on the selected port; another source is taken for the program.
  void raiseRts();
  // What raiseRts took is given back (nothing on a serial port). Never throws.
  void release() noexcept;

  // The hand-key loop's hold on the key: raiseRts() now, release() on every way out.
  class Keying {
   public:
    explicit Keying(KeyLineService& service) : service_(service) { service_.raiseRts(); }
    ~Keying() { service_.release(); }
    Keying(const Keying&) = delete;
    Keying& operator=(const Keying&) = delete;

   private:
    KeyLineService& service_;
  };
  // The CTS and DSR states and their changes since the previous read. When there is no
  // change to report it first waits for one (see the waits above, never longer than
  // longestWait: a keyer's next element may be due), a key or a wake-up, and reads again.
  KeyLineStatus readStatus(std::optional<Nanos> longestWait = std::nullopt);
  // Once the selected port has stopped answering: the line to show, once; else the empty
  // text. The read that found it reports both contacts open, and the port is closed.
  std::string takeStopNotice();
  // Every such line of the program so far, for after the end.
  const std::vector<std::string>& stopNotices() const { return stopNotices_; }

 private:
  // Reads the port into the change not yet reported.
  void readDevice();
  // The same for a source of stamped changes: those that are due by now.
  void takeDueEdges();
  void apply(const KeyEdge& edge);
  bool changeReportable() const;
  Nanos waitDeadline(std::optional<Nanos> longestWait) const;
  Nanos quietDeadline() const;

  KeyLines* lines_;
  Clock& clock_;
  Keyboard& keyboard_;
  // Closes the selected port, which has stopped answering, and notes why.
  void dropStoppedPort();

  std::array<std::unique_ptr<KeyLineDevice>, 3> open_;  // index 1 and 2
  KeyLineDevice* selected_ = nullptr;
  int selectedPort_ = 0;
  std::string stopNotice_;  // not yet taken
  std::vector<std::string> stopNotices_;

  KeyLineStatus unreported_;  // changes seen since the last report, with the latest state
  KeyLineStatus reported_;    // the states the last report gave
  Nanos lastReadAt_ = 0;
  Nanos settledAt_ = 0;  // no change is reported before this
  // Stamped changes not yet due, and how late their burst was handed over.
  std::deque<KeyEdge> pendingEdges_;
  Nanos edgeLag_ = 0;
  Nanos lastEdgeAt_ = -KEY_STILL;
  std::array<bool, 2> edgesClosed_{};  // the contacts as the changes taken so far leave them
  Nanos keyingSince_ = 0;              // changes stamped earlier count from here
};

}  // namespace tonwick
