// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tonwick {

// Which of ALSA's PCMs are outputs a learner would play on: ALSA's default, a sound card's
// devices (their names say CARD=) and the PCMs of the user's and the machine's own
// configuration; not the converter, mixer and router plugins that packages install (rate
// converters, upmix, jack, oss...), which ALSA lists beside them.
bool isListedOutput(std::string_view pcmName, const std::set<std::string>& ownPcms);

// The PCM names an ALSA configuration text defines: pcm.NAME, pcm.!NAME, pcm."NAME".
std::set<std::string> pcmNamesDefinedIn(std::string_view configText);

// The PCMs defined in the files ALSA reads for the user and the machine: ~/.asoundrc,
// $XDG_CONFIG_HOME/alsa/asoundrc (~/.config/alsa/asoundrc) and /etc/asound.conf.
std::set<std::string> ownPcmNames();

}  // namespace tonwick
