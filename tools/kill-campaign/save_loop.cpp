// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The saving half of the trainer in a loop, for tools/kill-campaign.sh: it is
// killed at random moments and the files it leaves are checked.
//
//   save-loop DIR loop SEED   evaluations with a drill's task lines before them,
//                             diary lines and run counts until killed; says
//                             "saving" on standard output first
//   save-loop DIR check INI   the start-up's cleanup, then the files checked:
//                             (INI: the shipped file) prints
//                             "corrupt N halfsaved N torn N stray N partial N"
//
// DIR is a program directory (Numbolix.ini, Protocols/, Diaries/; Tasks/ is
// made by the first run). The checks read the files with a parser of their
// own, not with the code under test. A run's task lines say which run they
// belong to: "K+0=K SERIAL COUNT" is task K of COUNT of run SERIAL.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation.h"
#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "score_store.h"
#include "settings.h"
#include "task_line.h"

namespace {
const char* const kPlayers[] = {"ANNA", "BEN"};
const char* const kDrills[] = {"Plus bis 100 einfach", "Malnehmen mit 7", "Alfabet"};
// Long enough that a diary line spans more than one write on a busy disk.
const std::string kDiaryText = "eintrag " + std::string(300, 'x');

struct Problems {
    int corrupt = 0;
    int halfSaved = 0;
    int torn = 0;
    int stray = 0;
    int partial = 0;  // runs with only part of their task lines
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The task lines of run `serial`: COUNT of them, each naming its place.
std::vector<TaskLine> RunTasks(const std::string& drill, int serial, int count) {
    std::vector<TaskLine> lines;
    const std::time_t now = std::time(nullptr);
    for (int k = 1; k <= count; ++k) {
        TaskLine line;
        localtime_r(&now, &line.time);
        line.activity = drill;
        line.expression = std::to_string(k) + "+0";
        line.answer = k;
        line.typed = serial;
        line.milliseconds = count;
        lines.push_back(line);
    }
    return lines;
}

int Loop(unsigned seed) {
    std::srand(seed);
    // The campaign's clock starts here.
    std::printf("saving\n");
    std::fflush(stdout);
    for (int serial = 0;; ++serial) {
        PlayerName = kPlayers[std::rand() % 2];
        DrillOutcome outcome;
        outcome.drillName = kDrills[std::rand() % 3];
        const int total = outcome.drillName == "Alfabet" ? 25 : 20;
        // Many flawless runs, so that records fall now and then.
        outcome.correctCount = std::rand() % 2 ? total : std::rand() % (total + 1);
        outcome.wrongCount = total - outcome.correctCount;
        outcome.aborted = std::rand() % 10 == 0;
        outcome.startTime = std::time(nullptr) - 30 - std::rand() % 400;
        // A drill's answered tasks, as the engine stores them before the
        // evaluation: all 20, or the few before an abort.
        if (outcome.drillName != "Alfabet") {
            StoreTaskLines(RunTasks(outcome.drillName, serial,
                                    outcome.aborted ? 1 + std::rand() % 19 : total));
        }
        StoreEvaluation(outcome);
        AppendJournalLine(DiaryPath(), kDiaryText);
        const int runs = IniReadInt("GENERAL", "RUN_COUNT", "0", SettingsFile);
        IniWriteInt("GENERAL", "RUN_COUNT", runs + 1, SettingsFile);
    }
}

// Sections of key lines, in file order; false when a line is none of the
// shapes an INI file may hold or a section or key comes twice.
using Section = std::map<std::string, std::string>;
bool ParseSettings(const std::string& text, std::map<std::string, Section>& sections) {
    if (!text.empty() && text.back() != '\n') return false;
    std::string current;
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return false;
            current = line.substr(1, line.size() - 2);
            if (sections.count(current)) return false;
            sections[current];
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos || current.empty()) return false;
        std::string value = line.substr(equals + 1);
        const size_t comment = value.find('#');
        if (comment != std::string::npos) value.resize(comment);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (!sections[current].emplace(line.substr(0, equals), value).second) return false;
    }
    return true;
}

// Every line the program does not write is still there, in its order.
bool KeepsHandWrittenLines(const std::string& text, const std::string& shipped) {
    const std::vector<std::string> now = Lines(text);
    size_t at = 0;
    for (const std::string& line : Lines(shipped)) {
        if (line.rfind("RUN_COUNT=", 0) == 0) continue;
        while (at < now.size() && now[at] != line) ++at;
        if (at == now.size()) return false;
    }
    return true;
}

// Protocol lines of completed runs with a right answer, per drill key base;
// and the key base of the last such line when it is the file's last line.
struct ProtocolCount {
    std::map<std::string, int> scored;
    std::string lastScored;
    std::map<std::string, int> runs;  // every run's line, by its activity
};

void CheckJournal(const std::string& path, const std::regex& entry, Problems& problems,
                  ProtocolCount* count) {
    static const std::regex stamped(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d (.*))");
    static const std::regex scored(
        R"re("(.*)" \d+\.\d Minuten gespielt \(Note \d, (\d+\.\d)%\))re");
    const std::string text = ReadFile(path);
    if (!text.empty() && text.back() != '\n') ++problems.torn;
    for (const std::string& line : Lines(text)) {
        std::smatch match;
        if (!std::regex_match(line, match, stamped)) {
            ++problems.torn;
            continue;
        }
        const std::string body = match[1];
        if (!std::regex_match(body, entry)) {
            ++problems.torn;
            continue;
        }
        if (!count) continue;
        static const std::regex run(R"re("(.*)" (\d|nach ).*)re");
        if (std::regex_match(body, match, run)) ++count->runs[match[1]];
        count->lastScored.clear();
        if (std::regex_match(body, match, scored) && std::stod(match[2]) > 0) {
            const std::string key = ActivityKeyBase(match[1]);
            ++count->scored[key];
            count->lastScored = key;
        }
    }
}

// The task record of one player: every line whole and of the loop's shape,
// every run's lines together and complete. Returns the complete runs of each
// activity.
std::map<std::string, int> CheckTasks(const std::string& path, Problems& problems) {
    static const std::regex shape(
        R"re(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d "([^"]+)" (\d+)\+0=(\d+) (\d+) (\d+))re");
    std::map<std::string, int> complete;
    std::string text;
    for (const std::string& file : {path + ".1", path}) text += ReadFile(file);
    if (!text.empty() && text.back() != '\n') ++problems.torn;
    std::string activity;
    int serial = -1, expected = 0, seen = 0;
    bool broken = false;  // a line out of its place: the run is mixed with another
    const auto endRun = [&] {
        if (serial < 0) return;
        if (!broken && seen == expected) {
            ++complete[activity];
        } else {
            ++problems.partial;
        }
    };
    for (const std::string& line : Lines(text)) {
        std::smatch match;
        if (!std::regex_match(line, match, shape) || match[2] != match[3]) {
            ++problems.torn;
            continue;
        }
        const int k = std::stoi(match[2]);
        const int run = std::stoi(match[4]);
        const int count = std::stoi(match[5]);
        if (run != serial) {
            endRun();
            serial = run;
            activity = match[1];
            expected = count;
            seen = 0;
            broken = false;
        }
        if (k != seen + 1 || count != expected || match[1] != activity) broken = true;
        ++seen;
    }
    endRun();
    return complete;
}

int Check(const std::string& shipped) {
    Problems problems;
    Platform_RemoveStrayTemporaries(SettingsFile);
    for (const DirectoryEntry& entry : Platform_ListDirectory(DataDirectory)) {
        if (entry.name.find(".tmp") != std::string::npos) ++problems.stray;
    }

    const std::string text = ReadFile(SettingsFile);
    std::map<std::string, Section> sections;
    if (!ParseSettings(text, sections) || !KeepsHandWrittenLines(text, shipped)) {
        ++problems.corrupt;
    }

    const std::regex protocolEntry(
        R"re(".*" (\d+\.\d Minuten gespielt \(Note \d, \d+\.\d%\)|nach \d+\.\d Minuten abgebrochen \(\d+\.\d%\))|Rekord gebrochen(, \w+ wurde geschlagen)?)re");
    const std::regex diaryEntry(kDiaryText);
    for (const char* player : kPlayers) {
        ProtocolCount count;
        CheckJournal(DataDirectory + "Protocols/" + player + ".txt", protocolEntry, problems,
                     &count);
        CheckJournal(DataDirectory + "Diaries/" + player + ".txt", diaryEntry, problems, nullptr);
        // Each drill run's lines are stored just before its protocol line: a
        // kill in between leaves one run more in the record, never one fewer.
        const std::map<std::string, int> tasks =
            CheckTasks(DataDirectory + "Tasks/" + player + ".txt", problems);
        for (const char* drill : kDrills) {
            if (std::string(drill) == "Alfabet") continue;
            const int runs = count.runs.count(drill) ? count.runs.at(drill) : 0;
            const int recorded = tasks.count(drill) ? tasks.at(drill) : 0;
            if (recorded != runs && recorded != runs + 1) ++problems.halfSaved;
        }

        const Section& scores = sections[HighscoreSection(player)];
        for (const char* drill : kDrills) {
            const std::string key = ActivityKeyBase(drill);
            const auto has = [&](const char* suffix) { return scores.count(key + suffix) > 0; };
            // Keys that are only ever written together.
            if (has("_PERCENT") != has("_GRADE") || has("_PERCENT") != has("_TIMES_PLAYED") ||
                has("_TIMES_PLAYED") != has("_LAST_PLAYED") ||
                (has("_DURATION") && !has("_PERCENT"))) {
                ++problems.halfSaved;
                continue;
            }
            if (has("_PERCENT") && GradeOfPercent(std::stod(scores.at(key + "_PERCENT"))) !=
                                       std::stoi(scores.at(key + "_GRADE"))) {
                ++problems.halfSaved;
            }
            // The protocol line is written just before the scores: a kill in
            // between leaves one line more, and only as the protocol's last.
            const int played =
                has("_TIMES_PLAYED") ? std::stoi(scores.at(key + "_TIMES_PLAYED")) : 0;
            const int lines = count.scored[key];
            if (played != lines && !(played == lines - 1 && count.lastScored == key)) {
                ++problems.halfSaved;
            }
        }
    }
    const Section& records = sections[kRecordsSection];
    for (const char* drill : kDrills) {
        const std::string key = ActivityKeyBase(drill);
        if (records.count(key + "_RECORD_TIME") != records.count(key + "_RECORD_HOLDER")) {
            ++problems.halfSaved;
        }
    }
    std::printf("corrupt %d halfsaved %d torn %d stray %d partial %d\n", problems.corrupt,
                problems.halfSaved, problems.torn, problems.stray, problems.partial);
    return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save-loop DIR loop SEED | save-loop DIR check SHIPPED_INI\n");
        return 2;
    }
    try {
        ProgramDirectory = std::string(argv[1]) + "/";
        SoundDirectory = ProgramDirectory + "Sounds/";
        DataDirectory = ProgramDirectory;
        SettingsFile = DataDirectory + kSettingsFileName;
        const std::string mode = argv[2];
        if (mode == "loop") return Loop(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
        if (mode == "check") return Check(ReadFile(argv[3]));
    } catch (const std::exception& error) {
        // A file the checks could not make sense of (a number that is none).
        std::printf("corrupt 1 halfsaved 0 torn 0 stray 0 partial 0\n");
        std::fprintf(stderr, "save-loop: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "save-loop: unknown mode\n");
    return 2;
}
