// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/key_input_listing.h"

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/key_line/input_device_key_line.h"

namespace tonwick {
namespace {

// Plain C calls throughout: the C++ path and stream classes would bring their locales into
// the program for a few file names.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, so a machine without it simply lists
  // nothing from there.
  if (DIR* directory = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(directory);
  }
  // readdir promises no order; sorting keeps the listing the same from run to run. It goes by
  // characters, so ttyS10 comes before ttyS2.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened and one with an empty first line both give the empty text.
std::string firstLineOf(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "r")) {
    // c stays an int until it is appended, so that a 0xFF byte is not taken for EOF.
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
  }
  return text;
}

// Gives the path back unchanged when it cannot be resolved; listSerialPorts compares the two to
// find ttys without a driver.
std::string resolved(const std::string& path) {
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// Without a slash, npos + 1 wraps to 0 and the whole text is returned.
std::string lastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void listSerialPorts(const KeyInputRoots& roots, std::string& out) {
  const std::string ttys = roots.sysClass + "/tty";
  for (const std::string& name : entriesOf(ttys)) {
    const std::string driver = resolved(ttys + "/" + name + "/device/driver");
    if (driver == ttys + "/" + name + "/device/driver") continue;  // no device: a virtual terminal
    // The on-board driver offers its ports whether a UART answers or not; type 0 is none.
    if (firstLineOf(ttys + "/" + name + "/type") == "0") continue;
    out += "serial     " + roots.dev + "/" + name + " (driver " + lastPart(driver) + ")\n";
  }
}

// The key bitmap of sysfs's capabilities/key: hexadecimal words, the highest first.
bool hasCtrlKey(const std::string& capabilities) {
  std::vector<unsigned long long> words;
  std::size_t at = 0;
  while (at < capabilities.size()) {
    // The last word has no space after it: find gives npos, min cuts that to the size, and the
    // next at ends the loop.
    const std::size_t end = std::min(capabilities.find(' ', at), capabilities.size());
    words.push_back(std::strtoull(capabilities.substr(at, end - at).c_str(), nullptr, 16));
    at = end + 1;
  }
  // sysfs writes the words of the kernel's longs.
  constexpr std::size_t bitsPerWord = sizeof(long) * CHAR_BIT;
  // Words count from the end of the list. With 64-bit words, key 97 is bit 33 of word 1, which
  // among three words is words[1].
  const auto bit = [&](int key) {
    const std::size_t word = static_cast<std::size_t>(key) / bitsPerWord;
    // sysfs leaves out leading zero words, so a missing word means none of its keys; this also
    // covers an empty text.
    if (word >= words.size()) return false;
    return (words[words.size() - 1 - word] >> (static_cast<std::size_t>(key) % bitsPerWord) & 1) != 0;
  };
  return bit(LEFT_CTRL_KEY) || bit(RIGHT_CTRL_KEY);
}

std::string readability(const std::string& path) {
  if (access(path.c_str(), R_OK) == 0) return "readable";
  // Copied before stat and getgrgid, which may overwrite errno.
  const std::string reason = std::strerror(errno);
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (const group* owner = getgrgid(status.st_gid))
      return "not readable: " + reason + " (readable by group " + owner->gr_name + ")";
  }
  return "not readable: " + reason;
}

void listInputDevices(const KeyInputRoots& roots, std::string& out) {
  const std::string inputs = roots.sysClass + "/input";
  const std::string byId = roots.dev + "/input/by-id";
  const std::vector<std::string> links = entriesOf(byId);
  for (const std::string& name : entriesOf(inputs)) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("event", 0) != 0) continue;
    const std::string device = inputs + "/" + name + "/device";
    if (!hasCtrlKey(firstLineOf(device + "/capabilities/key"))) continue;
    const std::string node = roots.dev + "/input/" + name;
    std::string path = node;
    // When several links lead to the same node, the last in sorted order is shown; with none, the
    // node itself is.
    for (const std::string& link : links) {
      if (lastPart(resolved(byId + "/" + link)) == name) path = byId + "/" + link;
    }
    out += "input      " + path + (path != node ? " (" + node + ")" : "") + " \"" +
           firstLineOf(device + "/name") + "\": " + readability(node) + "\n";
  }
}

}  // namespace

std::string keyInputListing(const KeyInputRoots& roots, const std::string& terminalLine) {
  std::string out;
  listSerialPorts(roots, out);
  listInputDevices(roots, out);
  out += "terminal   " + terminalLine + "\n";
  return out;
}

}  // namespace tonwick
