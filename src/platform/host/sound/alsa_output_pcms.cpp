// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_output_pcms.h"

#include <cctype>
#include <cstdlib>

#include "platform/host/files/regular_file_stream.h"

namespace tonwick {

// Sorts PCM names into those to list and those to leave out, by the name itself and by what the
// configuration files define. ownPcmNames gathers the files' texts and pcmNamesDefinedIn scans
// each for names, giving the kind of set isListedOutput looks names up in.
bool isListedOutput(std::string_view pcmName, const std::set<std::string>& ownPcms) {
  // Without a colon, find gives npos and the whole name is the base; "hw:1,0" gives "hw".
  const std::string_view base = pcmName.substr(0, pcmName.find(':'));
  if (base == "default") return true;
  if (pcmName.find("CARD=") != std::string_view::npos) return true;
  return ownPcms.contains(std::string(base));
}

std::set<std::string> pcmNamesDefinedIn(std::string_view text) {
  std::set<std::string> names;
  const auto isNameCharacter = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  };
  for (std::size_t at = text.find("pcm."); at != std::string_view::npos; at = text.find("pcm.", at + 1)) {
    // "pcm." as a word of its own, not the end of "ctl.mypcm." or "slave.pcm".
    if (at > 0 && (isNameCharacter(text[at - 1]))) continue;
    std::size_t start = at + 4;
    if (start < text.size() && text[start] == '!') ++start;
    const bool quoted = start < text.size() && text[start] == '"';
    if (quoted) ++start;
    std::size_t end = start;
    // An unquoted name ends at a dot, so "pcm.dmixer.slave" yields "dmixer"; a quoted one may hold
    // dots and runs to the closing quote or the end of the text.
    while (end < text.size() && (quoted ? text[end] != '"' : isNameCharacter(text[end]) && text[end] != '.'))
      ++end;
    if (end > start) names.insert(std::string(text.substr(start, end - start)));
  }
  return names;
}

std::set<std::string> ownPcmNames() {
  std::set<std::string> files = {"/etc/asound.conf"};
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (home != nullptr && home[0] != '\0') files.insert(std::string(home) + "/.asoundrc");
  // An empty variable counts as unset and falls back to ~/.config.
  if (configHome != nullptr && configHome[0] != '\0') {
    files.insert(std::string(configHome) + "/alsa/asoundrc");
  } else if (home != nullptr && home[0] != '\0') {
    files.insert(std::string(home) + "/.config/alsa/asoundrc");
  }
  std::set<std::string> names;
  for (const std::string& file : files) {
    std::string text;
    // A non-empty result discards whatever text had already arrived.
    if (streamRegularFile(file, [&text](std::string_view bytes) { text.append(bytes); }).empty()) {
      names.merge(pcmNamesDefinedIn(text));
    }
  }
  return names;
}

}  // namespace tonwick
