// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// One line of a player's task record (Tasks/NAME.txt): every answered task of
// a drill or a practice round, made and read back as text. No files and no
// state, so the report can link it alone.
//
// A line: "%d.%m.%Y %H:%M:%S", a blank, the activity in double quotes, a
// blank, EXPR=ANSWER, a blank, TYPED, a blank, MS or "-", e.g.
//   17.12.2026 16:05:14 "Malnehmen mit 7" 9x7=63 54 5230
// The activity holds no double quote and no line break (no menu text does);
// the numbers are written as std::to_string writes them, and ANSWER is
// EXPR's value ("x" before "+" and "-").
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

struct TaskLine {
    std::tm time{};          // when the answer was confirmed; day to second, the rest 0
    std::string activity;    // the menu text, e.g. "Malnehmen mit 7"
    std::string expression;  // the task without blanks, operators + - x: "9x7", "3+4+5"
    int32_t answer = 0;      // the right result
    int32_t typed = 0;       // the value read from the answer box
    // How long the answer box was open; -1 ("-") after an abort question.
    int32_t milliseconds = -1;
};

// The line without its line end.
std::string TaskLineText(const TaskLine& line);

// Reads one line, with its line end (LF, CR LF or CR) or without. False for a
// torn, hand-edited or foreign line. What it accepts, TaskLineText writes again
// byte for byte.
bool ParseTaskLine(std::string_view line, TaskLine& parsed);

// The task lines of one file's text, in order, each handed to `each`: lines
// end in LF or CR LF; empty ones are passed over; a last line without its
// end was cut short (a crash, a full disk) and is no task. With `cut` the
// text starts inside a line, which is dropped uncounted. Returns how many
// lines were no task line. The one loop the trainer and the report read
// records with.
long ForEachTaskLine(std::string_view text, bool cut,
                     const std::function<void(const TaskLine&)>& each);
