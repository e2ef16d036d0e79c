// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "drills.h"

#include "vidl.h"

// Kept apart from the screens so that they can be built and tried without the
// evaluation.
void RunDrill(const DrillSpec& drill) {
    // Every answer brings a sound: the device stays open while she answers.
    Vidl_KeepSoundDevice(1);
    const DrillOutcome outcome = PlayDrill(drill);
    Vidl_KeepSoundDevice(0);
    EvaluateDrill(outcome);
}
