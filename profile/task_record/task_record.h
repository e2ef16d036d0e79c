// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A player's task record read back: Tasks/NAME.txt.1, then Tasks/NAME.txt,
// one TaskLine per answered task. Files only, no window: the trainer and the
// report both read it so.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "task_line.h"

// A record file that would grow past this moves to NAME.txt.1.
constexpr long kTaskRecordFileBytes = 2L << 20;
// The most read of each file: a larger one (made by hand) is read from the
// first whole line of its last this many bytes.
constexpr long kTaskRecordReadBytes = 4L << 20;

// A file of the record that is there but was not read.
struct TaskRecordFileNotRead {
    std::string name;  // as named to the reader, ".1" added for the older file
    int error = 0;     // errno of the open (ELOOP: a link); 0: no regular file, or a failed read
};

struct TaskRecord {
    std::vector<TaskLine> lines;  // in file order, the older file first (ReadTaskRecord only)
    long skipped = 0;             // lines that could not be read: torn, edited, foreign
    bool read = false;            // at least one of its files was read
    bool cut = false;             // a file over kTaskRecordReadBytes: only its newest part read
    bool unreadable = false;      // a file there that is no regular file, or a read that failed
    std::vector<TaskRecordFileNotRead> notRead;  // a link or such in place of a file
};

// Reads `name` + ".1", then `name` (a record's NAME.txt) in the open folder
// `folder` (AT_FDCWD: `name` is a path), handing each task line to `each` in
// file order; `record` gets what else the reading found (its `lines` stay
// empty). Opens with O_NOFOLLOW: a missing file or a symbolic link reads as
// empty, as a journal does, the link noted in `notRead`; a FIFO, device or
// folder in place of one is not waited on and makes the record unreadable.
// Empty lines are passed over; a last line without its line end is torn and
// skipped. Each file is read into `bytes` (a caller reading many records
// hands the same one on, and its pages serve again). False when
// `record.unreadable`.
bool ReadTaskRecordAt(int folder, const std::string& name,
                      const std::function<void(const TaskLine&)>& each, TaskRecord& record,
                      std::string& bytes);

// The same of the path `path`, the lines kept in `record.lines`.
bool ReadTaskRecord(const std::string& path, TaskRecord& record);
