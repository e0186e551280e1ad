// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_output_pcms.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/sound/alsa_audio_output.h"
#include "platform/host/sound/device_choice.h"

namespace tonwick {
namespace {

// Checks which ALSA PCMs are offered as sound outputs and how a device is picked by name. A name
// passes the filter if it is the default, belongs to a card or is one the user defined, and those
// definitions are read from configuration text. One test runs the real listing with HOME pointing
// at a temporary folder, so nothing else in the process may depend on HOME meanwhile. The lookup
// is tested on a plain list of names and descriptions.
TEST(AlsaOutputPcms, ListsDefaultCardsAndOwnPcmsNotPlugins) {
  const std::set<std::string> own = {"mytone", "headset"};
  struct Case {
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"default", true},
      {"default:CARD=PCH", true},
      {"hw:CARD=PCH,DEV=0", true},
      {"plughw:CARD=PCH,DEV=0", true},
      {"sysdefault:CARD=PCH", true},
      {"front:CARD=PCH,DEV=0", true},
      {"mytone", true},
      {"headset:DEV=1", true},
      {"samplerate", false},
      {"speexrate", false},
      {"lavrate", false},
      {"upmix", false},
      {"vdownmix", false},
      {"jack", false},
      {"oss", false},
      {"pulse", false},
      {"null", false},
      {"mytones", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isListedOutput(c.name, own), c.listed) << c.name;
}

TEST(AlsaOutputPcms, NamesDefinedInAConfiguration) {
  // Covers the ways to write a definition: with an exclamation mark, in quotes, and with the brace
  // right after the name. The ctl entry is no PCM and must stay out of the set.
  const char* text =
      "# my own\n"
      "pcm.mytone {\n  type plug\n  slave.pcm \"hw:0\"\n}\n"
      "pcm.!default { type hw card 0 }\n"
      "pcm.\"quoted name\" { type null }\n"
      "ctl.mixer { type hw card 0 }\n"
      "pcm.a_b-c{type null}\n";
  EXPECT_EQ(pcmNamesDefinedIn(text), (std::set<std::string>{"mytone", "default", "quoted name", "a_b-c"}));
  EXPECT_TRUE(pcmNamesDefinedIn("slave.pcm \"x\"\nslave { pcm.inner 1 }").contains("inner"));
  EXPECT_TRUE(pcmNamesDefinedIn("").empty());
}

// ALSA's own listing, with a user configuration of one PCM: that PCM is listed, the plugins
// that packages install are not.
TEST(AlsaOutputPcms, TheListingOfAlsaHoldsTheUsersPcm) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("tonwick-alsa-home-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  std::ofstream(home / ".asoundrc")
      << "pcm.tonwicktest {\n  type null\n  hint.description \"Test sink\"\n}\n";
  // Copied before setenv() below, which may make the pointer from getenv() invalid.
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  const auto pcms = AlsaAudioOutput::listPcms();
  ::setenv("HOME", oldHome.c_str(), 1);
  // Cleaned up before the first check that can leave the test early.
  std::filesystem::remove_all(home);
  if (pcms.empty()) GTEST_SKIP() << "no ALSA library here";
  const auto* own = deviceNamed(pcms, "tonwicktest");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->name, "tonwicktest");
  for (const auto& pcm : pcms) {
    EXPECT_TRUE(pcm.name.find("rate") == std::string::npos && pcm.name != "upmix" && pcm.name != "null")
        << pcm.name << " is a plugin, not an output";
  }
}

TEST(DeviceChoice, ExactNameFirstThenAnyCaseInNameOrDescription) {
  struct Device {
    std::string name;
    std::string description;
  };
  // "usb" finds the third entry, since an exact name wins over the earlier partial matches. "USB"
  // is nobody's exact name, so the first entry that contains it in any case is taken.
  const std::vector<Device> devices = {
      {"hw:CARD=USB,DEV=0", "USB Audio"}, {"null-sink", "Null Output"}, {"usb", "the exact one"}};
  EXPECT_EQ(deviceNamed(devices, "usb")->description, "the exact one");
  EXPECT_EQ(deviceNamed(devices, "USB")->name, "hw:CARD=USB,DEV=0");
  EXPECT_EQ(deviceNamed(devices, "null output")->name, "null-sink");
  EXPECT_EQ(deviceNamed(devices, "card=usb")->name, "hw:CARD=USB,DEV=0");
  EXPECT_EQ(deviceNamed(devices, "speaker"), nullptr);
}

}  // namespace
}  // namespace tonwick
