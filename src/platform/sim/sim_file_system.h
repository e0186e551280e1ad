// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// Files in memory, found by their exact name, for scenario tests. A test can make the
// opening of a name fail with a chosen error, or a read fail part way, and can see which
// names the program opened. A pipe delivers its bytes at virtual times, as a named pipe
// whose writer is slow does.
class SimFileSystem final : public FileSystem, public SimEventSource {
 public:
  explicit SimFileSystem(SimClock& clock);

  void addFile(const std::string& name, std::string contents);
  // Opening this name gives the error, whether or not a file of that name exists.
  void failOpen(const std::string& name, FileOpenError error);
  // Reads of this file fail with "Device I/O error" once they reach the byte offset.
  void failReadAt(const std::string& name, std::size_t offset);

  struct PipePiece {
    Nanos arrival = 0;
    std::string bytes;
  };
  // Until a piece's arrival, reads find nothing yet. After the last piece the writer
  // closes the pipe (it ends) if `writerCloses`; otherwise it stays open for ever.
  void addPipe(const std::string& name, std::vector<PipePiece> pieces, bool writerCloses);

  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string& name) override;
  std::optional<Nanos> nextEventAfter(Nanos now) const override;

  // Every name the program asked to open, in order, failed attempts included.
  const std::vector<std::string>& openedNames() const { return openedNames_; }

 private:
  struct SimFile {
    std::vector<PipePiece> pieces;
    bool ends = true;
    std::optional<std::size_t> failReadOffset;
  };
  SimClock& clock_;
  std::map<std::string, SimFile> files_;
  std::map<std::string, FileOpenError> openErrors_;
  std::vector<std::string> openedNames_;
};

}  // namespace tonwick
