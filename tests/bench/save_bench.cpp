// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A drill's saves at the end of its run, timed one by one through the
// trainer's own code on a real folder: its 20 task lines (StoreTaskLines,
// where the tree has a task record), then StoreEvaluation (the protocol
// line, records and scores in one replacement of Numbolix.ini). Every tenth
// save starts a fresh data folder, so new journals and a new task record are
// made and their folders synced as at a child's first drill.
// tools/bench-saves.sh builds it in this tree and in an older one and runs
// both in turns; it prints one line per save: wall and processor
// milliseconds. With "evaluation" it leaves the task lines out, as an older
// tree does.
// Usage: save_bench FOLDER SETTINGS SAVES [evaluation]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "evaluation.h"
// Built against an older tree too, where one header held what the files
// library declares.
#if __has_include("platform_files.h")
#include "platform_files.h"
#else
#include "platform.h"
#endif
#include "profile.h"
#if __has_include("task_record.h")
#include "journals.h"
#include "task_record.h"
#define NUMBOLIX_HAS_TASK_RECORD 1
#endif

namespace {
double Milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: save_bench FOLDER SETTINGS SAVES [evaluation]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/save-bench/";
    const std::string settings = argv[2];
    const int saves = std::max(1, std::atoi(argv[3]));
    const bool withTasks = argc == 4;
    DataDirectory = folder;
    SettingsFile = folder + "Numbolix.ini";
    PlayerName = "ANNA";

    for (int i = 0; i < saves; ++i) {
        if (i % 10 == 0) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder + "Protocols");
            std::filesystem::create_directories(folder + "Diaries");
            std::filesystem::copy_file(settings, SettingsFile);
            // Made durable before the clock runs, as an installed account's folder is.
            sync();
        }
        DrillOutcome outcome;
        outcome.drillName = "Plus bis 100 einfach";
        outcome.correctCount = 14 + i % 7;
        outcome.wrongCount = 20 - outcome.correctCount;
        outcome.startTime = std::time(nullptr) - 120 - i % 60;
#ifdef NUMBOLIX_HAS_TASK_RECORD
        std::vector<TaskLine> lines(20);
        const std::time_t now = std::time(nullptr);
        for (int k = 0; k < 20; ++k) {
            TaskLine& line = lines[static_cast<size_t>(k)];
            localtime_r(&now, &line.time);
            line.activity = outcome.drillName;
            line.expression = std::to_string(10 + k) + "+" + std::to_string(k);
            line.answer = 10 + 2 * k;
            line.typed = k < outcome.correctCount ? line.answer : line.answer + 1;
            line.milliseconds = 1500 + 37 * k;
        }
#endif
        const double wall = Milliseconds(CLOCK_MONOTONIC);
        const double processor = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
#ifdef NUMBOLIX_HAS_TASK_RECORD
        const bool tasks = !withTasks || StoreTaskLines(lines) != 0;
#else
        const bool tasks = true;
        (void)withTasks;
#endif
        const StoredEvaluation stored = StoreEvaluation(outcome);
        const double processorEnd = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double wallEnd = Milliseconds(CLOCK_MONOTONIC);
        if (!tasks || !stored.protocolStored || !stored.resultStored) {
            std::fprintf(stderr, "save_bench: save %d failed\n", i);
            return 1;
        }
        std::printf("%.3f %.3f\n", wallEnd - wall, processorEnd - processor);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
