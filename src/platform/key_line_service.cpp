/*
 * Opens a port on its first selection, keeps it in open_ for reuse, and polls it for contact
 * changes. selectPort sets selected_, which raiseRts and readStatus then work on. While it is
 * null, both still pass the step boundary but touch no device.
 */
#include "platform/key_line_service.h"

#include <algorithm>

#include "platform/fatal_error.h"

namespace tonwick {

KeyLineService::KeyLineService(KeyLines* lines, Clock& clock, Keyboard& keyboard)
    : lines_(lines), clock_(clock), keyboard_(keyboard) {}

std::string KeyLineService::selectPort(int port) {
  keyboard_.stepBoundary();
  if (port < 1 || port > 2) raiseFatal("Illegal function call");
  // Cleared first, so a failed open leaves no port selected instead of the previous one, which
  // stays open in its slot.
  selected_ = nullptr;
  std::unique_ptr<KeyLineDevice>& device = open_[static_cast<std::size_t>(port)];
  if (!device) {
    if (lines_ == nullptr) return "Cannot open key port " + std::to_string(port) + ": no serial ports";
    auto opened = lines_->openPort(port);
    if (auto* failure = std::get_if<KeyLineOpenFailure>(&opened)) {
      return "Cannot open key port " + failure->deviceName + ": " + failure->reason;
    }
    device = std::move(std::get<std::unique_ptr<KeyLineDevice>>(opened));
  }
  selected_ = device.get();
  return selected_->advice();
}

void KeyLineService::raiseRts() {
  keyboard_.stepBoundary();
  if (selected_ != nullptr) selected_->raiseRts();
}

KeyLineStatus KeyLineService::readStatus(std::optional<Nanos> longestWait) {
  keyboard_.stepBoundary();
  if (selected_ == nullptr) {
    if (!keyboard_.hasKey())
      clock_.waitUntil(clock_.now() + std::min(NO_LINE_WAIT, longestWait.value_or(NO_LINE_WAIT)));
    return {};
  }
  const KeyLineStatus status = selected_->readStatus();
  if (status.changed() || keyboard_.hasKey()) return status;
  // A longestWait of 400'000 waits that long; 5'000'000 is cut to 1'000'000. The first read found
  // no change, so returning only the second loses none.
  clock_.waitUntil(clock_.now() + std::min(IDLE_WAIT, longestWait.value_or(IDLE_WAIT)));
  return selected_->readStatus();
}

}  // namespace tonwick
