// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "task_record.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform_files.h"

// The older file is read first, so `each` sees the lines in file order, and the flags and counts
// of both reads add up in one `record`.
bool ReadTaskRecordAt(int folder, const std::string& name,
                      const std::function<void(const TaskLine&)>& each, TaskRecord& record,
                      std::string& bytes) {
    // `record` is reset first, so a reused record keeps nothing from an earlier call.
    record = TaskRecord{};
    for (const std::string& file : {name + ".1", name}) {
        bool cut = false;
        const int read = Platform_ReadJournalAt(
            folder, file, static_cast<size_t>(kTaskRecordReadBytes), bytes, cut);
        // A result of 1 is a read; below 0 the record becomes unreadable, noted with error 0; any
        // other result reads as empty, and only an errno other than ENOENT is noted, so a missing
        // file passes silently.
        if (read == 1) {
            record.read = true;
            record.cut = record.cut || cut;
            record.skipped += ForEachTaskLine(bytes, cut, each);
        } else if (read < 0) {
            record.unreadable = true;
            record.notRead.push_back({file, 0});
        } else if (errno != ENOENT) {
            record.notRead.push_back({file, errno});
        }
    }
    return !record.unreadable;
}

bool ReadTaskRecord(const std::string& path, TaskRecord& record) {
    std::vector<TaskLine> lines;
    std::string bytes;
    // The lines are gathered in a local vector and moved into `record.lines` only after the read.
    const bool readable = ReadTaskRecordAt(
        AT_FDCWD, path, [&lines](const TaskLine& line) { lines.push_back(line); }, record, bytes);
    record.lines = std::move(lines);
    return readable;
}
