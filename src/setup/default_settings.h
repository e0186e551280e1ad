// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/trainer_settings.h"

namespace tonwick {

// Gives the settings of the dialogues their start values. The speed adjust and the colour
// answer are left alone: start-up sets each just before its own question.
void defaultSettings(TrainerSettings& settings);

}  // namespace tonwick
