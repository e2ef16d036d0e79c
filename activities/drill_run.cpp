// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "drills.h"

// Kept apart from the screens so that they can be built and tried without the
// evaluation.
void RunDrill(const DrillSpec& drill) {
    EvaluateDrill(PlayDrill(drill));
}
