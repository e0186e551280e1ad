// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/time/fast_tick.h"
#include "records/hand_key_options.h"

namespace tonwick {

enum class KeyedElement { Dit, Dah };

// The two paddle contacts as one status read found them.
struct Paddles {
  bool dit = false;
  bool dah = false;
};

// The decisions of an iambic keyer. It knows no durations: each element it chooses is
// sounded by the caller as a mark and an element gap through the tone service, exactly
// as the sender sounds one, and the keyer only watches where that sound ends.
//
// A held paddle repeats its element; both closed alternate, beginning with the one closed
// first (the dit when both close at the same read). The next element is chosen in the
// last fast tick of the element gap, the moment a request joins the sound back to back:
// mode A looks at the paddles as they are then; mode B also remembers the opposite
// paddle closed at any time from the choice of the element on (closed already then, or
// closed later), so a squeeze released during an element adds exactly one opposite
// element. The caller may poll only when a paddle changes and at that last tick.
class IambicKeyer {
 public:
  explicit IambicKeyer(KeyerMode mode) : remembers_(mode == KeyerMode::IambicB) {}

  // The paddles as read at nowTick, and the fast tick from which the tone service has
  // nothing more to sound. Answers the element to sound now, if one is due.
  std::optional<KeyedElement> poll(FastTicks nowTick, Paddles paddles, FastTicks silentFromTick);

 private:
  static bool closed(KeyedElement element, Paddles paddles) {
    return element == KeyedElement::Dit ? paddles.dit : paddles.dah;
  }
  std::optional<KeyedElement> choose(Paddles paddles) const;

  bool remembers_;
  std::optional<KeyedElement> sounding_;  // the element whose mark or gap is heard
  bool oppositeRemembered_ = false;
};

}  // namespace tonwick
