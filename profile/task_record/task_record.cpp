// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "task_record.h"

#include <string_view>
#include <utility>

#include "platform.h"

void ReadTaskLines(const std::string& bytes, bool cut, TaskRecord& record) {
    size_t start = 0;
    // The part of a line before the cut is no line of its own.
    if (cut) {
        const size_t newline = bytes.find('\n');
        start = newline == std::string::npos ? bytes.size() : newline + 1;
    }
    const std::string_view text = bytes;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A last line without its end was cut short by a crash or a full disk.
        if (end == std::string_view::npos) {
            ++record.skipped;
            break;
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        TaskLine parsed;
        if (ParseTaskLine(line, parsed)) {
            record.lines.push_back(std::move(parsed));
        } else {
            ++record.skipped;
        }
    }
}

bool ReadTaskRecord(const std::string& path, TaskRecord& record) {
    record = TaskRecord{};
    for (const std::string& file : {path + ".1", path}) {
        std::string bytes;
        bool cut = false;
        const int read =
            Platform_ReadJournal(file, static_cast<size_t>(kTaskRecordReadBytes), bytes, cut);
        if (read < 0) record.unreadable = true;
        if (read == 1) ReadTaskLines(bytes, cut, record);
    }
    return !record.unreadable;
}
