#pragma once

#include <functional>

#include "alphabet/symbol_table.h"
#include "platform/keyboard.h"
#include "platform/tone_service.h"
#include "sender/element_durations.h"
#include "sender/timing_plan.h"
#include "setup/element_weights.h"
#include "setup/trainer_settings.h"

namespace tonwick {

// Sounds table entries as marks and gaps with the durations of the current timing plan,
// and supplies the extra silence of a word gap. It prints nothing; whoever shows the
// characters learns of each one through the "character starts" hook.
class Player {
 public:
  Player(Keyboard& keyboard, ToneService& tone, const TrainerSettings& settings,
         const ElementWeights& weights, const SymbolTable& symbols, const TimingPlan& plan);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Called first thing for every character (the practice screen refreshes its elapsed
  // time there).
  void setCharacterStartHook(std::function<void()> hook) { characterStarts_ = std::move(hook); }

  // Sends entry `index` (0-65): its marks, each followed by an element gap, then the
  // character gap. Returns once the character gap is accepted, so it is still sounding.
  void sendSymbol(int index);
  // One word gap request, on top of the silence already queued.
  void sendWordGap();

 private:
  void sendDit();
  void sendDah();
  void sendElementGap();
  void sendCharacterGap();
  enum class Sound { Mark, Silence };
  void request(Sound sound, float ElementDurations::*duration);

  Keyboard& keyboard_;
  ToneService& tone_;
  const TrainerSettings& settings_;
  const ElementWeights& weights_;
  const SymbolTable& symbols_;
  const TimingPlan& plan_;
  std::function<void()> characterStarts_;
};

}  // namespace tonwick
