// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/errors/fatal_error.h"
#include "platform/files/text_files_fixture.h"
#include "platform/keys/key_press.h"

namespace tonwick {
namespace {

using testing::TextFilesRig;

// Reads the keyboard as if it were a text file: the name con opens a device whose characters come
// from simulated key presses at set virtual times. The tests schedule presses on the rig's key
// input, read through the text file services under number 1, and compare the characters delivered.
// Where waiting matters they also check the virtual clock, which shows how long a read was held
// up.
constexpr Nanos MS = 1'000'000;

TEST(KeyboardDevice, OpensUnderAnyCaseWithoutTouchingTheFileSystem) {
  for (const char* name : {"con", "CON", "Con", "cOn"}) {
    TextFilesRig rig;
    rig.files.openTextFile(name, 1);
    rig.keys.typeAt(10 * MS, "k");
    EXPECT_EQ(rig.files.readCharacters(1, 1), "k") << name;
    EXPECT_TRUE(rig.fileSystem.openedNames().empty()) << name;
  }
  // Only the bare name is the device; with an extension it is an ordinary file on disk.
  TextFilesRig rig;
  rig.fileSystem.addFile("con.txt", "disk");
  rig.files.openTextFile("con.txt", 1);
  EXPECT_EQ(rig.files.readTextLine(1), "disk");
}

TEST(KeyboardDevice, ReadsOneKeyPerReadAndWaitsForIt) {
  TextFilesRig rig;
  rig.files.openTextFile("con", 1);
  rig.keys.typeAt(100 * MS, "a");
  rig.keys.pressAt(200 * MS, KeyPress::character(26));  // Ctrl-Z
  rig.keys.pressAt(300 * MS, KeyPress::extended(scan::HOME));
  rig.keys.pressAt(400 * MS, KeyPress::character(13));

  EXPECT_EQ(rig.files.readCharacters(1, 1), "a");
  EXPECT_EQ(rig.clock.now(), 100 * MS) << "the read waits for the key press";
  EXPECT_EQ(rig.files.readCharacters(1, 1), "\x1a") << "Ctrl-Z is an ordinary character";
  EXPECT_FALSE(rig.files.atEndOfFile(1)) << "the device has no end, and asking does not wait";
  EXPECT_EQ(rig.clock.now(), 200 * MS);
  // One press of Home gives a zero character and then its scan code. Each read asks for a single
  // character, so the code has to be held over for the next read.
  EXPECT_EQ(rig.files.readCharacters(1, 1), std::string(1, '\0'))
      << "an extended key comes as two characters";
  EXPECT_EQ(rig.files.readCharacters(1, 1), std::string(1, static_cast<char>(scan::HOME)));
  EXPECT_EQ(rig.clock.now(), 300 * MS) << "the scan code needs no second key press";
  EXPECT_EQ(rig.files.readCharacters(1, 1), "\r");
}

TEST(KeyboardDevice, ReadsNumberItemsAndLinesFromTyping) {
  TextFilesRig rig;
  rig.files.openTextFile("con", 1);
  rig.keys.type("12 ,7\rhello there\r", MS);
  EXPECT_EQ(rig.files.readNumberItem(1), 12);
  EXPECT_EQ(rig.files.readNumberItem(1), 7);
  EXPECT_EQ(rig.files.readTextLine(1), "hello there") << "Enter ends the line without waiting for more";
  EXPECT_TRUE(rig.keys.exhausted());

  // A line feed already waiting behind the carriage return is taken with it; otherwise the second
  // line would start with that line feed.
  rig.keys.type("ab\r\ncd\r", MS);
  rig.clock.advance(100 * MS);  // the line feed (Ctrl-Enter) has arrived when the line ends
  EXPECT_EQ(rig.files.readTextLine(1), "ab");
  EXPECT_EQ(rig.files.readTextLine(1), "cd");
}

TEST(KeyboardDevice, AnArmedKeyIsNeverDeliveredAndItsHandlerRunsAfterTheRead) {
  TextFilesRig rig;
  int handlerRuns = 0;
  rig.keyboard.armKeyEvent(3, [&] { ++handlerRuns; });
  Keyboard::LiveControls live(rig.keyboard);
  rig.files.openTextFile("con", 1);
  // The armed key comes first, at 10 ms, yet the read passes over it and returns the x of 20 ms.
  rig.keys.pressAt(10 * MS, KeyPress::function(3));
  rig.keys.typeAt(20 * MS, "x");

  EXPECT_EQ(rig.files.readCharacters(1, 1), "x");
  EXPECT_EQ(handlerRuns, 0) << "no handler runs inside the read";
  rig.keys.typeAt(30 * MS, "y");
  EXPECT_EQ(rig.files.readCharacters(1, 1), "y");
  EXPECT_EQ(handlerRuns, 1) << "the handler runs at the step boundary of the next read";
}

TEST(KeyboardDevice, CtrlBreakDuringAReadEndsTheProgramOnceTheReadHasAKey) {
  TextFilesRig rig;
  rig.files.openTextFile("con", 1);
  rig.keys.pressAt(10 * MS, KeyPress::breakKey());
  rig.keys.typeAt(50 * MS, "z");
  // The break at 10 ms does not cut the read short: it waits on for the z at 50 ms and throws only
  // then.
  EXPECT_THROW(rig.files.readCharacters(1, 1), BreakRequested);
  EXPECT_EQ(rig.clock.now(), 50 * MS);
}

}  // namespace
}  // namespace tonwick
