// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/live_controls.h"

#include <algorithm>

#include "practice/pause.h"
#include "practice/practice_screen.h"
#include "records/speed_limits.h"
#include "sender/compute_timing_plan.h"

namespace tonwick {
namespace {

constexpr float TONE_STEP_HZ = 10;
constexpr float LOWEST_TONE_HZ = 50;
// The highest step of 10 that the tone service still takes (it stops at 32767 Hz).
constexpr float HIGHEST_TONE_HZ = 32760;
constexpr float SPEED_STEP_WPM = 1;

void speedChanged(ProgramState& state) {
  computeTimingPlan(state.settings, state.weights, state.plan);
  drawHeader(state);
}

}  // namespace

void lowerTone(ProgramState& state) {
  state.settings.toneHz = std::max(state.settings.toneHz - TONE_STEP_HZ, LOWEST_TONE_HZ);
  drawHeader(state);
}

void raiseTone(ProgramState& state) {
  state.settings.toneHz = std::min(state.settings.toneHz + TONE_STEP_HZ, HIGHEST_TONE_HZ);
  drawHeader(state);
}

void lowerOverallSpeed(ProgramState& state) {
  // Down to 1 wpm, which keeps the speed above 0; a speed already below 1 (as the dialogue
  // takes it) stays, never raised by the key that lowers it.
  const float lowest = std::min(state.settings.overallWpm, LOWEST_WPM);
  state.settings.overallWpm = std::max(state.settings.overallWpm - SPEED_STEP_WPM, lowest);
  speedChanged(state);
}

void raiseOverallSpeed(ProgramState& state) {
  state.settings.overallWpm = std::min(state.settings.overallWpm + SPEED_STEP_WPM, HIGHEST_WPM);
  speedChanged(state);
}

void lowerCharacterSpeed(ProgramState& state) {
  state.settings.characterWpm -= SPEED_STEP_WPM;
  speedChanged(state);
}

void raiseCharacterSpeed(ProgramState& state) {
  state.settings.characterWpm = std::min(state.settings.characterWpm + SPEED_STEP_WPM, HIGHEST_WPM);
  speedChanged(state);
}

void armLiveControls(ProgramState& state) {
  Keyboard& keyboard = state.platform.keyboard;
  keyboard.armKeyEvent(1, [&state] { lowerTone(state); });
  keyboard.armKeyEvent(2, [&state] { raiseTone(state); });
  keyboard.armKeyEvent(3, [&state] { lowerOverallSpeed(state); });
  keyboard.armKeyEvent(4, [&state] { raiseOverallSpeed(state); });
  keyboard.armKeyEvent(5, [&state] { lowerCharacterSpeed(state); });
  keyboard.armKeyEvent(6, [&state] { raiseCharacterSpeed(state); });
  keyboard.armKeyEvent(9, [&state] { pausePractice(state); });
}

}  // namespace tonwick
