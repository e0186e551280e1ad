// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_files.h"

#include <algorithm>
#include <cctype>

#include "platform/errors/fatal_error.h"
#include "platform/files/character_reader.h"
#include "platform/files/disk_file_reader.h"
#include "platform/files/keyboard_device_reader.h"
#include "platform/files/text_items.h"

namespace tonwick {

// Keeps text files open under numbers and turns each request into calls on the reader behind that
// number. Opening puts a keyboard reader or a buffered disk reader into a slot of `open_`; reads
// look the slot up through `openFile` and leave the splitting into items and lines to the collect
// functions. The read position lives in the reader, so different kinds of read on one number
// continue from each other. `readWhole` stands apart: it uses no slot and hands on raw, undecoded
// bytes.
struct TextFiles::OpenFile {
  std::unique_ptr<CharacterReader> reader;
  // A character device has no end, and asking whether it is at its end must not wait.
  bool isDevice = false;
};

namespace {

const char* openErrorMessage(FileOpenError error) {
  switch (error) {
    case FileOpenError::NotFound:
      return "File not found";
    case FileOpenError::PathNotFound:
      return "Path not found";
    case FileOpenError::PermissionDenied:
      return "Permission denied";
    case FileOpenError::AccessError:
      return "Path/File access error";
    case FileOpenError::BadFileName:
      return "Bad file name";
    case FileOpenError::BadFileNameOrNumber:
      return "Bad file name or number";
  }
  return "File not found";
}

// The whole name must match, so "CON" is the keyboard while "con.txt" and "./con" are disk files.
bool isKeyboardDeviceName(const std::string& name) {
  return name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'c' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'o' &&
         std::tolower(static_cast<unsigned char>(name[2])) == 'n';
}

// The cast matters where char is signed: code 132 would otherwise be negative, pass as below 32
// and be refused.
bool hasControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
  });
}

}  // namespace

TextFiles::TextFiles(FileSystem& files, Keyboard& keyboard) : files_(files), keyboard_(keyboard) {}

// Defined here because destroying the slots needs the complete `OpenFile`, which the header only
// declares.
TextFiles::~TextFiles() = default;

TextFiles::OpenFile& TextFiles::openFile(int number) {
  // With 16 slots the valid numbers are 1 to 15; the range is tested first so that `open_` is not
  // indexed outside its bounds.
  if (number < 1 || number >= static_cast<int>(open_.size()) || !open_[number]) {
    raiseFatal("Bad file name or number");
  }
  return *open_[number];
}

void TextFiles::openTextFile(const std::string& name, int number) {
  keyboard_.stepBoundary();
  if (number < 1 || number >= static_cast<int>(open_.size())) raiseFatal("Bad file name or number");
  if (open_[number]) raiseFatal("File already open");
  if (name.empty()) raiseFatal("Bad file name or number");
  if (hasControlCharacter(name)) raiseFatal("Bad file name");

  auto file = std::make_unique<OpenFile>();
  if (isKeyboardDeviceName(name)) {
    file->reader = std::make_unique<KeyboardDeviceReader>(keyboard_);
    file->isDevice = true;
  } else {
    auto opened = files_.openForReading(name);
    if (auto* error = std::get_if<FileOpenError>(&opened)) raiseFatal(openErrorMessage(*error));
    file->reader =
        std::make_unique<DiskFileReader>(std::move(std::get<std::unique_ptr<ByteSource>>(opened)), keyboard_);
  }
  // The slot is filled last, so an open that fails leaves the number free.
  open_[number] = std::move(file);
}

bool TextFiles::readWhole(const std::string& name, const std::function<void(std::string_view)>& take) {
  keyboard_.stepBoundary();
  auto opened = files_.openForReading(name);
  if (std::holds_alternative<FileOpenError>(opened)) return false;
  ByteSource& source = *std::get<std::unique_ptr<ByteSource>>(opened);
  std::array<std::uint8_t, 65536> buffer{};
  for (;;) {
    const std::optional<std::size_t> count = source.read(buffer);
    // No value means nothing has arrived yet; a count of 0 means the end.
    if (!count) {
      source.waitForData();
      keyboard_.capture();
      continue;
    }
    if (*count == 0) return true;
    // The view points into `buffer`, which the next read overwrites, so `take` must copy what it
    // keeps.
    take(std::string_view(reinterpret_cast<const char*>(buffer.data()), *count));
  }
}

bool TextFiles::atEndOfFile(int number) {
  keyboard_.stepBoundary();
  OpenFile& file = openFile(number);
  if (file.isDevice) return false;
  // Peeking consumes nothing, but it may wait for a slow pipe.
  return !file.reader->peek();
}

float TextFiles::readNumberItem(int number) {
  keyboard_.stepBoundary();
  return numberItemValue(collectNumberItem(*openFile(number).reader));
}

std::string TextFiles::readTextLine(int number) {
  keyboard_.stepBoundary();
  return collectTextLine(*openFile(number).reader);
}

std::string TextFiles::readCharacters(int count, int number) {
  keyboard_.stepBoundary();
  if (count < 0) raiseFatal("Illegal function call");
  CharacterReader& reader = *openFile(number).reader;
  std::string text;
  for (int i = 0; i < count; ++i) {
    const auto c = reader.peek();
    // With 3 characters left and a count of 5, three are consumed before this fails.
    if (!c) raiseFatal("Input past end of file");
    reader.advance();
    text.push_back(static_cast<char>(*c));
  }
  return text;
}

void TextFiles::closeTextFile(int number) {
  keyboard_.stepBoundary();
  if (number >= 1 && number < static_cast<int>(open_.size())) open_[number].reset();
}

void TextFiles::closeAll() {
  for (auto& file : open_) file.reset();
}

}  // namespace tonwick
