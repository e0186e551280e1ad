// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/keys/keyboard.h"

namespace tonwick {

// The text file services: files opened for reading under a number, read by number
// items, lines or characters; "con" (any case) is the keyboard device.
class TextFiles {
 public:
  TextFiles(FileSystem& files, Keyboard& keyboard);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void openTextFile(const std::string& name, int number);
  bool atEndOfFile(int number);
  float readNumberItem(int number);
  std::string readTextLine(int number);
  std::string readCharacters(int count, int number);
  // Hands every byte of the file to `take`, a piece at a time, and answers true; answers
  // false, and reads nothing, when the file cannot be opened. For files the program reads
  // whole on its own account (the run log), whose absence is no fault.
  bool readWhole(const std::string& name, const std::function<void(std::string_view)>& take);
  // Closing a number that is not open does nothing.
  void closeTextFile(int number);
  void closeAll();

 private:
  struct OpenFile;
  OpenFile& openFile(int number);

  FileSystem& files_;
  Keyboard& keyboard_;
  std::array<std::unique_ptr<OpenFile>, 16> open_;
};

}  // namespace tonwick
