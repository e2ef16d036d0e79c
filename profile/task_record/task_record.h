// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A player's task record read back: Tasks/NAME.txt.1, then Tasks/NAME.txt,
// one TaskLine per answered task. Files only, no window: the trainer and the
// report both read it so.
#pragma once

#include <string>
#include <vector>

#include "task_line.h"

// A record file that would grow past this moves to NAME.txt.1.
constexpr long kTaskRecordFileBytes = 2L << 20;
// The most read of each file: a larger one (made by hand) is read from the
// first whole line of its last this many bytes.
constexpr long kTaskRecordReadBytes = 4L << 20;

struct TaskRecord {
    std::vector<TaskLine> lines;  // in file order, the older file first
    long skipped = 0;             // lines that could not be read: torn, edited, foreign
    bool unreadable = false;      // a file there that is no regular file, or a read that failed
};

// Reads `path` + ".1", then `path` (a record's NAME.txt) into `record`. A
// missing file or a symbolic link reads as empty, as a journal does; a FIFO,
// device or folder in place of one is not waited on and makes the record
// unreadable. Empty lines are passed over; a last line without its line end
// is torn and skipped. False when `record.unreadable`.
bool ReadTaskRecord(const std::string& path, TaskRecord& record);

// Reads the lines of one file's bytes into `record` (the part before `cut`'s
// first line end dropped): what ReadTaskRecord does with each file.
void ReadTaskLines(const std::string& bytes, bool cut, TaskRecord& record);
