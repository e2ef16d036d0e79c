// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The end of a drill's run: its 20 task lines appended to the task record in
// one write and synced, through the trainer's own StoreTaskLines, on a real
// folder. Each store is timed on its own; the record starts near its 2 MiB
// limit so that the runs also pass a move to NAME.txt.1.
// Usage: record_bench [folder, default $TMPDIR or /tmp] [runs, default 200]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "task_record.h"

int main(int argc, char* argv[]) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = argc > 1 && *argv[1] ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/record-bench-XXXXXX", base.c_str());
    if (!mkdtemp(pattern)) {
        std::perror("record_bench: mkdtemp");
        return 1;
    }
    DataDirectory = std::string(pattern) + "/";
    PlayerName = "ANNA";

    std::vector<TaskLine> run;
    const std::time_t now = std::time(nullptr);
    for (int k = 0; k < 20; ++k) {
        TaskLine line;
        localtime_r(&now, &line.time);
        line.activity = "Malnehmen mit 7";
        line.expression = std::to_string(k % 11) + "x7";
        line.answer = (k % 11) * 7;
        line.typed = line.answer;
        line.milliseconds = 1500 + 37 * k;
        run.push_back(line);
    }
    // A record a little below its limit: the first runs grow it, one moves it.
    std::string text;
    for (const TaskLine& line : run) text += TaskLineText(line) + "\n";
    std::string record;
    while (record.size() + 4 * text.size() < static_cast<size_t>(kTaskRecordFileBytes)) {
        record += text;
    }
    std::filesystem::create_directory(DataDirectory + "Tasks");
    AppendJournalLines(TaskRecordPath(), record);

    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int stored = StoreTaskLines(run);
        const auto end = std::chrono::steady_clock::now();
        if (!stored) {
            std::fprintf(stderr, "record_bench: a store failed\n");
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::filesystem::remove_all(pattern);
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double share) {
        return ms[std::min(ms.size() - 1,
                           static_cast<size_t>(share * static_cast<double>(ms.size())))];
    };
    std::printf("end-of-run write of 20 task lines (append, fdatasync), %d runs in %s:\n", runs,
                base.c_str());
    std::printf("median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", at(0.5), at(0.95),
                ms.back());
    return 0;
}
