// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// "Meine Fehler ueben": a round of her hardest facts among easy ones, in the
// drills' look, then what she did and her fact grid. No grade, no score.
#pragma once

#include <string>
#include <vector>

#include "facts.h"

// The whole round, from reading her task record to the last grid page.
void RunPracticeRound();

// Her fact grids, one page each: the times table, then plus and minus within
// 20 where she has practised them. Any key shows the next page; Escape or a
// key on the last page returns.
void ShowFactGrids(const FactBook& book);

// The text of the "GESCHAFFT" box for a round of `tasks` tasks, `fluent` of
// them "blitzschnell", and the facts that moved up a box today (the first
// five are named).
std::string PracticeSummary(int tasks, int fluent, const std::vector<Fact>& movedUp);
