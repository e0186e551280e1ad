#pragma once

#include <cstddef>
#include <string>
#include <thread>

namespace tonwick {

// While alive, standard error (descriptor 2) goes into a pipe that a small thread empties
// into memory, so that library messages (the sound system's above all) neither scribble
// over the screen nor block their writers. On destruction descriptor 2 is put back and
// what was caught is written to it.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // The original standard error, for writing past the capture (crash messages).
  int originalDescriptor() const { return savedDescriptor_; }

  // Beyond this much, further text is counted but not kept: a library repeating itself for
  // hours must not take the memory with it.
  static constexpr std::size_t KEPT_BYTES = 1 << 20;

 private:
  void drain();
  void append(const char* bytes, std::size_t count);

  int savedDescriptor_ = -1;
  int pipeReadDescriptor_ = -1;
  int stopReadDescriptor_ = -1;
  int stopWriteDescriptor_ = -1;
  std::string caught_;  // written by the drainer only, read after it has been joined
  std::size_t droppedBytes_ = 0;
  std::thread drainer_;
};

}  // namespace tonwick
