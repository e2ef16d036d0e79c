// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// What the activities share among themselves.
#pragma once

// The question Esc asks during a run ("Moechtest Du wirklich abbrechen?");
// true when the child answers "JA".
bool ConfirmAbort();
