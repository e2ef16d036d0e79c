// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Planning a practice round from a task record of 4 MiB: read the file, parse
// every line, rebuild every fact's state, plan the round. The record is a
// child's years of drills and rounds, made from the drills' own task rules.
// Usage: plan_bench [MiB, default 4] [runs, default 30]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base.h"
#include "drill_catalogue.h"
#include "facts.h"
#include "practice_plan.h"
#include "task_line.h"

namespace {
// "9 \xF9 7 =" as the record writes it: "9x7".
std::string ExpressionOf(const std::string& text) {
    // Each character is copied except blanks and '=', and '\xF9' alone is replaced, so any other
    // text passes through unchanged.
    std::string expression;
    for (const char c : text) {
        if (c == ' ' || c == '=') continue;
        expression += c == '\xF9' ? 'x' : c;
    }
    return expression;
}

// Appends whole lines until the size reaches `bytes`, so the result can run past it by up to one
// line, which the reserve's spare 128 bytes allow for.
std::string MakeRecord(size_t bytes) {
    std::string record;
    record.reserve(bytes + 128);
    std::tm time{};
    time.tm_year = 124;
    time.tm_mday = 1;
    time.tm_hour = 15;
    const std::vector<DrillSpec>& drills = DrillCatalogue();
    size_t run = 0;
    while (record.size() < bytes) {
        // Three runs a day, each of twenty tasks.
        if (run % 3 == 0) {
            time.tm_mday += 1;
            time.tm_hour = 15;
            time.tm_min = 0;
            // mktime normalises the fields it is given, so a tm_mday past the month's end rolls
            // into the next month.
            std::mktime(&time);
        }
        // A fresh DrillTaskMemory per run means NextTask starts each run from an empty memory.
        const DrillSpec& drill = drills[static_cast<size_t>(NextRandom()) % drills.size()];
        DrillTaskMemory memory;
        // The size test also stops a run part-way once the record is big enough.
        for (int k = 0; k < DRILL_TASK_COUNT && record.size() < bytes; ++k) {
            const DrillTask task = NextTask(drill, memory);
            TaskLine line;
            // Adds 4 to 9 seconds per task; mktime carries overflow, so tm_sec 58 plus 6 becomes
            // one minute more and 4 seconds.
            time.tm_sec += 4 + NextRandom() % 6;
            std::mktime(&time);
            line.time = time;
            line.activity = drill.name;
            line.expression = ExpressionOf(task.text);
            line.answer = task.answer;
            // About one answer in eight is typed one too high.
            line.typed = NextRandom() % 8 == 0 ? task.answer + 1 : task.answer;
            // About one line in fifty gets -1; the rest get 900 to 9899, with the second
            // NextRandom drawn only then.
            line.milliseconds = NextRandom() % 50 == 0 ? -1 : 900 + NextRandom() % 9000;
            record += TaskLineText(line);
            record += '\n';
        }
        ++run;
    }
    return record;
}

// Processor time of the whole process, every thread counted.
double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// lines counts the lines ParseTaskLine accepted; skipped counts those it refused.
struct Planned {
    PracticePlan plan;
    int64_t lines = 0;
    int64_t skipped = 0;
};

// Reads in 64 KiB chunks; a file that cannot be opened leaves the record empty, so the plan comes
// from an empty book.
Planned PlanFromFile(const std::string& path, const std::tm& now) {
    Planned planned;
    std::string record;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) record.append(buffer, got);
        std::fclose(file);
    }
    FactBook book = MakeFactBook(0);
    TaskLine line;
    size_t start = 0;
    // A trailing newline moves start to the end, so it adds no empty line; an empty line between
    // two others goes to the parser and is counted.
    while (start < record.size()) {
        size_t end = record.find('\n', start);
        if (end == std::string::npos) end = record.size();
        if (ParseTaskLine(std::string_view(record).substr(start, end - start), line)) {
            AddTaskLine(book, line);
            ++planned.lines;
        } else {
            ++planned.skipped;
        }
        start = end + 1;
    }
    // The plan draws from the shared random source, so it depends on how far the seed's sequence
    // has been used.
    planned.plan = PlanPracticeRound(book, now, NextRandom);
    return planned;
}
}  // namespace

int main(int argc, char** argv) {
    // Text strtol cannot read gives 0, which the range check refuses.
    const long mebibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 4;
    const long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 30;
    if (mebibytes < 1 || mebibytes > 64 || runs < 1 || runs > 10000) {
        std::fprintf(stderr, "usage: plan_bench [MiB 1-64] [runs 1-10000]\n");
        return 2;
    }
    // A fixed seed makes every invocation build the same record.
    SeedRandom(20261217);
    // Shifting by 20 turns MiB into bytes: 4 gives 4194304.
    const std::string record = MakeRecord(static_cast<size_t>(mebibytes) << 20);
    char path[] = "/tmp/plan_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    close(fd);
    std::ofstream(path, std::ios::binary) << record;

    const std::time_t nowSeconds = std::time(nullptr);
    std::tm now{};
    localtime_r(&nowSeconds, &now);
    std::vector<double> times;
    std::vector<double> processorTimes;
    Planned planned;
    // Each run rereads the file; only the last run's plan is reported.
    for (long r = 0; r < runs; ++r) {
        const double processorStart = ProcessorMs();
        const auto start = std::chrono::steady_clock::now();
        planned = PlanFromFile(path, now);
        const auto end = std::chrono::steady_clock::now();
        processorTimes.push_back(ProcessorMs() - processorStart);
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (std::getenv("PLAN_BENCH_KEEP"))
        std::printf("kept %s\n", path);
    else
        std::remove(path);
    // Sorting makes index size/2 the median: with 30 runs, index 15, the upper of the two middle
    // values.
    std::sort(times.begin(), times.end());
    std::sort(processorTimes.begin(), processorTimes.end());
    int hard = 0;
    for (const PlannedTask& task : planned.plan.tasks) hard += task.hard;
    std::printf("record: %zu bytes, %lld lines, %lld skipped\n", record.size(),
                static_cast<long long>(planned.lines), static_cast<long long>(planned.skipped));
    std::printf("round: %zu tasks, %d hard\n", planned.plan.tasks.size(), hard);
    std::printf(
        "read, parse and plan over %ld runs: median %.2f ms, min %.2f ms, max %.2f ms "
        "(target <= 30 ms); processor time median %.2f ms, min %.2f ms\n",
        runs, times[times.size() / 2], times.front(), times.back(),
        processorTimes[processorTimes.size() / 2], processorTimes.front());
    return 0;
}
