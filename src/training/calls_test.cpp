// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/calls_test.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "alphabet/text_lookup.h"
#include "platform/keys/key_press.h"
#include "practice/practice_screen.h"
#include "practice/send_window_excursion.h"
#include "records/screen_areas.h"
#include "sender/compute_timing_plan.h"
#include "sender/player.h"
#include "training/trainer_result_end.h"
#include "training/call_sign_generator.h"

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);
const std::string ENTER_KEY(1, KEY_ENTER);
const std::string BACKSPACE_KEY(1, KEY_BACKSPACE);
const std::string F7_KEY = KeyPress::function(7).text;

// Longer than any call with its suffix, short enough for the answer's line.
constexpr std::size_t LONGEST_ANSWER = 12;
constexpr const char* HELP_LINE = "Type each call, then Enter.   F7: hear it once more, for half the points.";

void printAt(Console& console, int row, const std::string& text) {
  console.moveCursor(row, 1);
  console.printText(text);
  console.printText(std::string(80 - text.size(), ' '));
}

// The help and the running score, on the first rows of the copy window.
void showStanding(ProgramState& state, int callNumber, int callCount,
                  const std::vector<CallAnswer>& answers) {
  const CallsResult so = summariseCalls(answers);
  char line[96];
  std::snprintf(line, sizeof line, "Call %d of %d     right %d of %d     points %d", callNumber, callCount,
                so.right, so.answered, so.totalPoints);
  Console& console = state.platform.console;
  SendWindowExcursion excursion(state.platform);
  console.setTextWindow(COPY_WINDOW_TOP_ROW, COPY_WINDOW_BOTTOM_ROW);
  printAt(console, COPY_WINDOW_TOP_ROW, HELP_LINE);
  printAt(console, COPY_WINDOW_TOP_ROW + 2, line);
  excursion.returnToSendWindow();
}

// Farnsworth spacing off: the whole call at the speed it is judged at.
void useSpeed(ProgramState& state, float wpm) {
  state.settings.overallWpm = wpm;
  state.settings.characterWpm = wpm;
  computeTimingPlan(state.settings, state.weights, state.plan);
  drawHeader(state);
}

// While the band is on the air the answer is awaited in short silences, each queued as the
// one before ends, so the noise goes on under the learner's typing; otherwise in the
// keyboard's own sleep. About a tenth of a second: keys still show at once to the eye.
constexpr float ON_AIR_WAIT_UNITS = 2;

void awaitKey(ProgramState& state) {
  if (state.band.addsSound()) {
    state.platform.tone.requestTone(SILENT_HZ, ON_AIR_WAIT_UNITS);
  } else {
    state.platform.keyboard.waitForKeyOrEvent();
  }
}

// A word space at the call's speed goes first, so that a call never runs on from the one
// before, however quickly that was answered. Returns once the call has sounded; keys typed
// meanwhile stay in the type-ahead buffer for the answer.
constexpr float WORD_SPACE_DITS = 7;

void sendCall(ProgramState& state, const std::string& call) {
  state.platform.tone.requestTone(SILENT_HZ, WORD_SPACE_DITS * state.plan.ditUnit);
  for (const char character : call) {
    const TextLookup lookup = lookupTextCharacter(std::string(1, character));
    if (lookup.kind == TextLookupKind::Send) sendSymbol(state, lookup.index);
  }
  // On the air the first silence of the wait joins the call's end, so the band never
  // breaks off; otherwise the call is waited for until it has fallen silent.
  if (state.band.addsSound()) {
    awaitKey(state);
  } else {
    state.platform.tone.waitUntilSilent();
  }
}

enum class AnswerEnd { Entered, Escaped };

struct Answer {
  std::string typed;
  bool repeated = false;
  AnswerEnd end = AnswerEnd::Entered;
};

// Reads the answer on the call's line until Enter or Esc. F7 sends the call once more.
Answer readAnswer(ProgramState& state, const std::string& call) {
  Console& console = state.platform.console;
  Answer answer;
  for (;;) {
    const std::string key = console.readKeyNoWait();
    if (key.empty()) {
      awaitKey(state);
    } else if (key == ENTER_KEY) {
      return answer;
    } else if (key == ESC_KEY) {
      answer.end = AnswerEnd::Escaped;
      return answer;
    } else if (key == F7_KEY) {
      if (!answer.repeated) {
        answer.repeated = true;
        sendCall(state, call);
      }
    } else if (key == BACKSPACE_KEY) {
      if (answer.typed.empty()) continue;
      answer.typed.pop_back();
      const int column = console.cursorColumn() - 1;
      console.moveCursor(std::nullopt, column);
      console.printText(" ");
      console.moveCursor(std::nullopt, column);
    } else if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0])) &&
               answer.typed.size() < LONGEST_ANSWER) {
      const std::string shown(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
      answer.typed += shown;
      console.printText(shown);
    }
  }
}

std::string answerLine(int number, const CallAnswer& answer) {
  char line[96];
  std::snprintf(line, sizeof line, "%3d  %-12s %-12s %-5s %5.1f wpm %5d%s", number, answer.call.c_str(),
                answer.typed.c_str(), answer.right ? "right" : "wrong", static_cast<double>(answer.wpm),
                answer.points, answer.repeated ? "  (sent again)" : "");
  return line;
}

}  // namespace

std::vector<CallAnswer> runCallsTest(ProgramState& state, const CallsSetUp& setUp, std::uint64_t seed) {
  Keyboard::LiveControls liveControls(state.platform.keyboard);
  Console& console = state.platform.console;
  CallSignGenerator calls(seed);
  std::vector<CallAnswer> answers;
  state.practice.startTime = state.platform.clock.readClock();
  float wpm = setUp.startWpm;
  for (int number = 1; number <= setUp.callCount; ++number) {
    useSpeed(state, wpm);
    showStanding(state, number, setUp.callCount, answers);
    const std::string call = calls.nextCall();
    char lead[16];
    std::snprintf(lead, sizeof lead, "%3d  ", number);
    console.printText(lead);
    sendCall(state, call);
    const Answer answer = readAnswer(state, call);
    console.moveCursor(std::nullopt, 1);
    if (answer.end == AnswerEnd::Escaped) {
      console.printText(std::string(80, ' '));
      break;
    }
    // The speed as the live controls left it is the one the call was sent at.
    const float sentWpm = state.settings.characterWpm;
    answers.push_back(judgeCall(call, answer.typed, sentWpm, answer.repeated));
    console.printText(answerLine(number, answers.back()), true);
    wpm = nextCallWpm(sentWpm, answers.back().right);
  }
  return answers;
}

void showCallsResult(ProgramState& state, const CallsResult& result, int callCount,
                     const std::string& logFailure) {
  Console& console = state.platform.console;
  console.resetTextWindow();
  console.clearWindow();
  const auto line = [&console](const std::string& text) { console.printText("   " + text, true); };
  char text[96];
  console.endLine();
  line("Result of the call sign test");
  console.endLine();
  std::snprintf(text, sizeof text, "Calls answered %d of %d     right %d (%d %%)", result.answered, callCount,
                result.right, result.rightPercent());
  line(text);
  std::snprintf(text, sizeof text, "Points %d", result.totalPoints);
  line(text);
  if (result.right > 0) {
    std::snprintf(text, sizeof text, "Best speed %.1f wpm (the fastest call copied right)",
                  static_cast<double>(result.bestWpm));
    line(text);
  }
  // What fits on the screen below the figures and above the closing lines.
  constexpr std::size_t SHOWN_MISSES = 12;
  if (!result.missed.empty()) {
    console.endLine();
    line("Missed:");
    for (std::size_t i = 0; i < result.missed.size() && i < SHOWN_MISSES; ++i) {
      const CallAnswer& miss = result.missed[i];
      std::snprintf(text, sizeof text, "  %-12s typed %-12s at %.1f wpm", miss.call.c_str(),
                    miss.typed.empty() ? "nothing" : miss.typed.c_str(), static_cast<double>(miss.wpm));
      line(text);
    }
    if (result.missed.size() > SHOWN_MISSES)
      line("  and " + std::to_string(result.missed.size() - SHOWN_MISSES) + " more");
  }
  endTrainerResult(state, logFailure);
}

}  // namespace tonwick
