// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_line/key_line_service.h"

#include <algorithm>
#include <utility>

#include "platform/errors/fatal_error.h"

namespace tonwick {

KeyLineService::KeyLineService(KeyLines* lines, Clock& clock, Keyboard& keyboard)
    : lines_(lines), clock_(clock), keyboard_(keyboard) {}

std::string KeyLineService::selectPort(int port) {
  keyboard_.stepBoundary();
  if (port < 1 || port > 2) raiseFatal("Illegal function call");
  selected_ = nullptr;
  std::unique_ptr<KeyLineDevice>& device = open_[static_cast<std::size_t>(port)];
  if (!device) {
    if (lines_ == nullptr) return "Cannot open key port " + std::to_string(port) + ": no serial ports";
    auto opened = lines_->openPort(port);
    if (auto* failure = std::get_if<KeyLineOpenFailure>(&opened)) {
      if (!failure->notice.empty()) return failure->notice;
      return "Cannot open key port " + failure->deviceName + ": " + failure->reason;
    }
    device = std::move(std::get<std::unique_ptr<KeyLineDevice>>(opened));
  }
  selected_ = device.get();
  selectedPort_ = port;
  return selected_->advice();
}

void KeyLineService::raiseRts() {
  keyboard_.stepBoundary();
  if (selected_ == nullptr) return;
  selected_->raiseRts();
  if (!selected_->reportsEdges()) return;
  // Events tell of changes only: the source hands over a key that is down now as a change
  // at this moment, and nothing of an earlier loop counts.
  keyingSince_ = clock_.now();
  pendingEdges_.clear();
  edgesClosed_ = {};
  unreported_ = {};
  reported_ = {};
}

void KeyLineService::release() noexcept {
  if (selected_ != nullptr) selected_->release();
}

KeyLineStatus KeyLineService::readStatus(std::optional<Nanos> longestWait) {
  keyboard_.stepBoundary();
  if (selected_ == nullptr) {
    if (!keyboard_.hasKey())
      clock_.waitUntil(clock_.now() + std::min(NO_LINE_WAIT, longestWait.value_or(NO_LINE_WAIT)));
    return {};
  }
  readDevice();
  if (!changeReportable() && !keyboard_.hasKey() && selected_->stoppedReason().empty()) {
    clock_.waitUntil(waitDeadline(longestWait));
    readDevice();
  }
  if (!selected_->stoppedReason().empty()) {
    // A contact the loop took as closed opens, so that its tone ends.
    const KeyLineStatus report{reported_.ctsOn, false, reported_.dsrOn, false};
    reported_ = {};
    unreported_ = {};
    dropStoppedPort();
    return report;
  }
  if (!changeReportable()) return {false, reported_.ctsOn, false, reported_.dsrOn};
  const KeyLineStatus report = unreported_;
  unreported_.ctsChanged = false;
  unreported_.dsrChanged = false;
  reported_ = report;
  settledAt_ = lastReadAt_ + BOUNCE_SETTLE;
  return report;
}

std::string KeyLineService::takeStopNotice() {
  keyboard_.stepBoundary();
  return std::exchange(stopNotice_, std::string());
}

void KeyLineService::dropStoppedPort() {
  stopNotice_ = "the key port stopped answering: " + selected_->stoppedReason();
  stopNotices_.push_back(stopNotice_);
  selected_->release();
  selected_ = nullptr;
  open_[static_cast<std::size_t>(selectedPort_)].reset();
}

void KeyLineService::readDevice() {
  if (selected_->reportsEdges()) {
    takeDueEdges();
    return;
  }
  const KeyLineStatus status = selected_->readStatus();
  lastReadAt_ = clock_.now();
  unreported_.ctsChanged = unreported_.ctsChanged || status.ctsChanged;
  unreported_.ctsOn = status.ctsOn;
  unreported_.dsrChanged = unreported_.dsrChanged || status.dsrChanged;
  unreported_.dsrOn = status.dsrOn;
}

void KeyLineService::takeDueEdges() {
  const Nanos now = clock_.now();
  lastReadAt_ = now;
  for (KeyEdge edge : selected_->takeEdges()) {
    edge.at = std::clamp(edge.at, keyingSince_, now);
    const Nanos late = now - edge.at;
    if (late > MAX_EDGE_LAG) {
      for (const KeyEdge& earlier : pendingEdges_) apply(earlier);
      pendingEdges_.clear();
      apply(edge);
      continue;
    }
    // A press after the key has been open and still sets how late this burst is heard.
    const bool fromStill = !edgesClosed_[0] && !edgesClosed_[1] && edge.at - lastEdgeAt_ >= KEY_STILL;
    if (edge.closed && fromStill) edgeLag_ = late;
    lastEdgeAt_ = edge.at;
    edgesClosed_[static_cast<std::size_t>(edge.contact)] = edge.closed;
    pendingEdges_.push_back(edge);
  }
  while (!pendingEdges_.empty() && pendingEdges_.front().at + edgeLag_ <= now) {
    apply(pendingEdges_.front());
    pendingEdges_.pop_front();
  }
}

void KeyLineService::apply(const KeyEdge& edge) {
  lastEdgeAt_ = std::max(lastEdgeAt_, edge.at);
  edgesClosed_[static_cast<std::size_t>(edge.contact)] = edge.closed;
  if (edge.contact == KeyContact::Cts) {
    unreported_.ctsChanged = true;
    unreported_.ctsOn = edge.closed;
  } else {
    unreported_.dsrChanged = true;
    unreported_.dsrOn = edge.closed;
  }
}

bool KeyLineService::changeReportable() const { return unreported_.changed() && lastReadAt_ >= settledAt_; }

Nanos KeyLineService::waitDeadline(std::optional<Nanos> longestWait) const {
  Nanos deadline = unreported_.changed() ? settledAt_ : quietDeadline();
  if (!pendingEdges_.empty()) deadline = std::min(deadline, pendingEdges_.front().at + edgeLag_);
  return longestWait ? std::min(deadline, lastReadAt_ + *longestWait) : deadline;
}

// With nothing to report: a port that wakes the clock is only read again once its helper
// has surely been back in its wait since the last read.
Nanos KeyLineService::quietDeadline() const {
  const std::optional<Nanos> watched = selected_->watchedSince();
  if (!watched) return lastReadAt_ + IDLE_WAIT;
  // A source of events hands each one over with the wake-up it causes, and the read
  // before every wait takes up those that came meanwhile (the terminal's among the keys
  // read since): none is missed by waiting long, right after a change as well.
  if (selected_->reportsEdges()) return lastReadAt_ + LONG_WAIT;
  const Nanos surelyWatched = *watched + HELPER_BACK_MARGIN;
  return lastReadAt_ >= surelyWatched ? lastReadAt_ + LONG_WAIT : surelyWatched;
}

}  // namespace tonwick
