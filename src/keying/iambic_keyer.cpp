// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/iambic_keyer.h"

namespace tonwick {
namespace {

KeyedElement opposite(KeyedElement element) {
  return element == KeyedElement::Dit ? KeyedElement::Dah : KeyedElement::Dit;
}

}  // namespace

std::optional<KeyedElement> IambicKeyer::poll(FastTicks nowTick, Paddles paddles, FastTicks silentFromTick) {
  // The element gap ends at silentFromTick; until its last tick the sound goes on.
  const bool elementUnderWay = sounding_ && nowTick + 1 < silentFromTick;
  if (elementUnderWay) {
    if (closed(opposite(*sounding_), paddles)) oppositeRemembered_ = true;
    return std::nullopt;
  }
  sounding_ = choose(paddles);
  // The paddles as the element starts are part of its time: a squeeze held steady and
  // released inside the element shows no change to note while it lasts.
  oppositeRemembered_ = sounding_ && closed(opposite(*sounding_), paddles);
  return sounding_;
}

std::optional<KeyedElement> IambicKeyer::choose(Paddles paddles) const {
  if (!sounding_) {
    if (paddles.dit) return KeyedElement::Dit;
    if (paddles.dah) return KeyedElement::Dah;
    return std::nullopt;
  }
  const KeyedElement other = opposite(*sounding_);
  if (closed(other, paddles) || (remembers_ && oppositeRemembered_)) return other;
  if (closed(*sounding_, paddles)) return *sounding_;
  return std::nullopt;
}

}  // namespace tonwick
