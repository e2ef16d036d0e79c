// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "activity_parts.h"
#include "widgets.h"

bool ConfirmAbort() {
    return Glyphbox_Question("Moechtest Du wirklich abbrechen?", 1, 0, "", 15, 1, -1, -1, -1, -1) ==
           0;
}
