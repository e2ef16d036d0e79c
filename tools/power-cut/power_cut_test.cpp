// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The power-cut check: the real program plays as a child would while the
// recorder logs every file call under its data folder; then every state a
// power cut could leave at each call is rebuilt and checked, and the real
// program is started on a few of them (NUMBOLIX_POWER_CUT=full also tears
// writes at every byte and starts it on many more).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash_model.h"
#include "platform_files.h"
#include "program_dir.h"
#include "program_session.h"
#include "task_record.h"
#include "whole_program.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using power_cut::Tree;

namespace {

bool FullRun() {
    const char* mode = std::getenv("NUMBOLIX_POWER_CUT");
    return mode && std::string(mode) == "full";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of a data folder the program writes: its settings and journals,
// not the program's own read-only tree beside them.
bool Written(const std::string& relative) {
    static const char* const kReadOnly[] = {"Data", "Sounds", "numbolix", "lib", "share"};
    const std::string top = relative.substr(0, relative.find('/'));
    for (const char* name : kReadOnly) {
        if (top == name) return false;
    }
    return true;
}

Tree TreeOf(const std::string& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (!Written(relative)) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        tree[relative] = it->is_directory() ? power_cut::kFolder : Slurp(it->path().string());
    }
    return tree;
}

void WriteTree(const Tree& tree, const std::string& root) {
    for (const auto& [path, content] : tree) {
        if (content == power_cut::kFolder)
            fs::create_directories(root + path);
        else
            WriteFile(root + path, content);
    }
}

// The driver's view of the running program: its screen text view and keys.
struct Screen {
    std::string dump;
    RunningProgram& program;

    std::string Text() const { return Slurp(dump); }
    bool Shows(const std::string& text, std::chrono::milliseconds timeout = kScreenTimeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            if (Text().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline && program.Running());
        return Text().find(text) != std::string::npos;
    }
    bool Choose(const std::string& entry) {
        if (!Shows("Programm Beenden")) return false;
        std::vector<std::string> rows;
        std::istringstream lines(Text());
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        const CellPosition top = FindOnScreen(rows, "Alfabet");
        const CellPosition wanted = FindOnScreen(rows, entry);
        if (top.row < 0 || wanted.row < top.row) return false;
        std::string keys = "Home";
        for (int r = top.row; r < wanted.row; ++r) keys += " Down";
        program.Key(keys + " Return");
        return true;
    }
    // Closes the boxes and pages after a result until the menu is back.
    bool BackToMenu() {
        static const char* const kBoxes[] = {"ERGEBNIS",     "NEUER REKORD", "HINWEIS",
                                             "Gespeichert!", "GESCHAFFT",    "MEIN EINMALEINS",
                                             "PLUS BIS 20",  "MINUS BIS 20"};
        for (int presses = 0; presses < 8; ++presses) {
            bool box = false;
            for (const char* title : kBoxes) box = box || Text().find(title) != std::string::npos;
            if (!box) return Shows("HALLO ");
            program.Key("Return");
            std::this_thread::sleep_for(700ms);
        }
        return false;
    }
};

// Debian 13's Mesa keeps its shader cache in HOME/.cache, written past the
// recorder: the driver's files, not ours, kept out of the recorded home.
constexpr const char* kNoShaderCache = "MESA_SHADER_CACHE_DISABLE=true";

// A program folder of its own, or an install with a new account's HOME.
enum class Layout { kPortable, kInstall };

struct Stage {
    explicit Stage(Layout layout) : layout(layout) {
        if (layout == Layout::kPortable) {
            root = dir.path;
            dir.WriteSettings(std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n");
            program = dir.path + "numbolix";
            fs::copy_file(RuntimeDir() + "/numbolix", program);
        } else {
            // P/lib/numbolix/ holds the program, P/share/numbolix/ the
            // template, and the account's HOME lies in the recorded root.
            const std::string prefix = dir.path + "prefix/";
            fs::create_directories(prefix + "lib/numbolix");
            for (const char* part : {"Data", "Sounds"})
                fs::copy(dir.path + part, prefix + "lib/numbolix/" + part,
                         fs::copy_options::recursive);
            program = prefix + "lib/numbolix/numbolix";
            fs::copy_file(RuntimeDir() + "/numbolix", program);
            WriteFile(prefix + "share/numbolix/" + kSettingsFileName, kWindowedSettings);
            root = dir.path + "root/";
            fs::create_directories(root + "home");
        }
        dump = fs::temp_directory_path().string() + "/power-cut-screen-" +
               std::to_string(getpid()) + "-" + std::to_string(++counter) + ".txt";
    }
    ~Stage() { fs::remove(dump); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    std::string DataFolder() const {
        return layout == Layout::kPortable ? "" : "home/.local/share/numbolix/";
    }
    std::vector<std::string> Environment(const std::string& log, const char* plant) const {
        std::vector<std::string> environment = {
            "NUMBOLIX_SCREEN_DUMP=" + dump,
            "NUMBOLIX_POWERCUT_ROOT=" + root,
            "NUMBOLIX_POWERCUT_LOG=" + log,
            std::string("LD_PRELOAD=") + POWER_CUT_RECORDER,
            // The recorder is no sanitizer runtime; nor is this check about leaks.
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
            kNoShaderCache,
        };
        if (plant) environment.push_back(std::string("NUMBOLIX_POWERCUT_PLANT=") + plant);
        if (layout == Layout::kInstall) {
            environment.push_back("HOME=" + root + "home");
            environment.push_back("XDG_DATA_HOME=");
        }
        return environment;
    }

    static inline int counter = 0;
    Layout layout;
    TempProgramDir dir;
    std::string root, program, dump;
};

// Ends the program from the menu as a shutdown would; its exit status.
int EndBySignal(RunningProgram& program) {
    kill(program.pid, SIGTERM);
    return program.WaitExit(kScreenTimeout);
}

using PlayFn = std::function<bool(Screen&, const std::function<void(const char*)>&)>;

// Every task of the menu entry answered right, off the screen, up to the box
// titled `end`, which is marked; then back to the menu.
bool AnswerAllRight(Screen& s, const std::function<void(const char*)>& mark, const char* entry,
                    const char* end) {
    if (!s.Choose(entry) || !s.Shows("Aufgabe 1 von ")) return false;
    const std::string first = s.Text();
    const int count = std::atoi(first.c_str() + first.find("Aufgabe 1 von ") + 14);
    for (int k = 1; k <= count; ++k) {
        if (!s.Shows("Aufgabe " + std::to_string(k) + " von " + std::to_string(count)))
            return false;
        const ScreenTask task = TaskOnScreen(s.Text());
        if (!task.found) return false;
        s.program.Key(KeysFor(std::to_string(task.answer)) + " Return");
    }
    if (count < 1 || !s.Shows(end)) return false;
    mark(end);
    return s.BackToMenu();
}

bool FlawlessDrill(Screen& s, const std::function<void(const char*)>& mark) {
    return AnswerAllRight(s, mark, "Plus bis 100 einfach", "ERGEBNIS");
}

// "Meine Fehler ueben" to its GESCHAFFT box, then on through her fact grids.
bool PracticeRound(Screen& s, const std::function<void(const char*)>& mark) {
    return AnswerAllRight(s, mark, "Meine Fehler ueben", "GESCHAFFT");
}

bool Diary(Screen& s, const std::function<void(const char*)>& mark,
           const std::vector<const char*>& texts) {
    for (const char* text : texts) {
        if (!s.Choose("In das Tagebuch schreiben") || !s.Shows("Schreibe etwas")) return false;
        // The input box drops keys that come before its key loop runs.
        std::this_thread::sleep_for(300ms);
        s.program.Key(KeysFor(text) + " Return");
        if (!s.Shows("Gespeichert!")) return false;
        mark("Gespeichert!");
        if (!s.BackToMenu()) return false;
    }
    return true;
}

// The first entry makes the diary, the second appends to it.
bool DiaryEntries(Screen& s, const std::function<void(const char*)>& mark) {
    return Diary(s, mark, {"ich rechne gern", "heute zwei"});
}

bool OneDiaryEntry(Screen& s, const std::function<void(const char*)>& mark) {
    return Diary(s, mark, {"ich rechne gern"});
}

struct Outcome {
    Tree snapshot;
    std::string dataFolder;
    std::vector<power_cut::Op> ops;
    power_cut::Report report;
    size_t started = 0;                         // distinct states the real program was started on
    double modelSeconds = 0, startSeconds = 0;  // wall time of the replay and the starts
    std::vector<std::string> startFailures;
};

// The real program on a crash state: it starts to the menu (naming the
// child first where her name was lost), ends with 0, and its clean-up
// leaves no temporary and no lock.
std::string StartOn(const Tree& tree, Layout layout) {
    Stage stage(layout);
    for (const auto& [path, content] : TreeOf(stage.root)) {
        if (content != power_cut::kFolder) fs::remove(stage.root + path);
    }
    for (const char* folder : {"Protocols", "Diaries", "Tasks"})
        fs::remove_all(stage.root + folder);
    if (layout == Layout::kPortable && !tree.count(kSettingsFileName)) {
        // Without a Numbolix.ini the folder would be no program folder.
        return std::string("the portable folder lost ") + kSettingsFileName;
    }
    WriteTree(tree, stage.root);
    XServer x;
    std::vector<std::string> environment = {"NUMBOLIX_SCREEN_DUMP=" + stage.dump, kNoShaderCache};
    if (layout == Layout::kInstall) {
        environment.push_back("HOME=" + stage.root + "home");
        environment.push_back("XDG_DATA_HOME=");
    }
    RunningProgram program(x, stage.program, {}, environment);
    Screen s{stage.dump, program};
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    while (!s.Shows("HALLO ", 200ms)) {
        if (s.Text().find("Hallo. Wie heisst du?") != std::string::npos)
            program.Key(KeysFor("ANNA") + " Return");
        if (!program.Running() || std::chrono::steady_clock::now() > deadline)
            return "never reached the menu: " + program.Stderr();
    }
    if (!s.Shows("Programm Beenden")) return "no menu";
    if (const int status = EndBySignal(program); status != 0)
        return "ended with " + std::to_string(status) + ": " + program.Stderr();
    const std::string data =
        stage.root + (layout == Layout::kPortable ? "" : "home/.local/share/numbolix/");
    for (const auto& [path, content] : TreeOf(data)) {
        if (path.find(".tmp-") != std::string::npos || path.find(".lock") != std::string::npos)
            return "left behind: " + path;
    }
    return "";
}

// `planted`: files put into the data folder before the play, as she left them.
Outcome RunPlay(Layout layout, const PlayFn& play, const char* plant = nullptr, size_t starts = 0,
                const Tree& planted = {}) {
    Outcome outcome;
    Stage stage(layout);
    WriteTree(planted, stage.root + stage.DataFolder());
    const Tree snapshot = TreeOf(stage.root);
    outcome.snapshot = snapshot;
    outcome.dataFolder = stage.DataFolder();
    const std::string log = stage.dir.path + "../power-cut-" + std::to_string(getpid()) + "-" +
                            std::to_string(Stage::counter) + ".log";
    XServer x;
    {
        RunningProgram program(x, stage.program, {}, stage.Environment(log, plant));
        Screen s{stage.dump, program};
        const auto mark = [&](const char* text) {
            const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            const std::string line = std::string("mark ") + text + "\n";
            EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            close(fd);
        };
        if (layout == Layout::kInstall) {
            EXPECT_TRUE(s.Shows("Hallo. Wie heisst du?")) << s.Text() << program.Stderr();
            program.Key(KeysFor("ANNA") + " Return");
        }
        EXPECT_TRUE(s.Shows("HALLO ")) << s.Text() << program.Stderr();
        EXPECT_TRUE(play(s, mark)) << s.Text() << program.Stderr();
        EXPECT_EQ(EndBySignal(program), 0) << program.Stderr() << s.Text();
    }
    std::vector<power_cut::Op>& ops = outcome.ops;
    std::string problem;
    const std::string text = Slurp(log);
    // Kept for a look: the last play's calls.
    fs::copy_file(log, fs::temp_directory_path() / "power-cut-last.log",
                  fs::copy_options::overwrite_existing);
    fs::remove(log);
    if (!power_cut::ParseLog(text, ops, problem)) {
        ADD_FAILURE() << problem;
        return outcome;
    }
    power_cut::Settings settings;
    settings.dataFolder = stage.DataFolder();
    settings.everyTear = FullRun();
    std::vector<std::pair<Tree, size_t>> distinct;
    const auto replayed = std::chrono::steady_clock::now();
    outcome.report = power_cut::CheckAllCrashStates(
        snapshot, ops, settings,
        [&](const Tree& tree, size_t point) { distinct.emplace_back(tree, point); });
    // Nothing reached the folder past the recorder.
    EXPECT_EQ(power_cut::TreeDifference(outcome.report.end, TreeOf(stage.root)), "")
        << "a write bypassed the recorded calls";

    const auto checked = std::chrono::steady_clock::now();
    outcome.modelSeconds = std::chrono::duration<double>(checked - replayed).count();
    // The longer run starts the program on NUMBOLIX_POWER_CUT_STARTS
    // distinct states of each sound play (default 50; "all": every one,
    // hours), spread over it.
    if (FullRun() && !plant) {
        const char* limit = std::getenv("NUMBOLIX_POWER_CUT_STARTS");
        if (!limit || !*limit)
            starts = 50;
        else if (std::string(limit) == "all")
            starts = distinct.size();
        else
            starts = std::strtoul(limit, nullptr, 10);
    }
    // Spread over the play, the last state (nothing lost) among them.
    const size_t count = std::min(starts, distinct.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t pick =
            count == 1 ? distinct.size() - 1 : i * (distinct.size() - 1) / (count - 1);
        ++outcome.started;
        if (const std::string failure = StartOn(distinct[pick].first, layout); !failure.empty())
            outcome.startFailures.push_back("state after call " +
                                            std::to_string(distinct[pick].second) + ": " + failure);
    }
    outcome.startSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - checked).count();
    return outcome;
}

void ExpectSound(const Outcome& outcome, const char* play) {
    const power_cut::Report& r = outcome.report;
    const auto calls = std::count_if(outcome.ops.begin(), outcome.ops.end(),
                                     [](const power_cut::Op& op) { return op.kind != op.kMark; });
    std::printf(
        "%s: %td calls recorded, %zu crash points, %zu crash states (%zu distinct), "
        "%zu failing (%.1f s); the program started on %zu, %zu failing (%.1f s)\n",
        play, calls, r.crashPoints, r.states, r.distinctStates, r.failures.size(),
        outcome.modelSeconds, outcome.started, outcome.startFailures.size(), outcome.startSeconds);
    EXPECT_GT(r.states, 0u);
    for (size_t i = 0; i < r.failures.size() && i < 10; ++i) ADD_FAILURE() << r.failures[i];
    for (const std::string& failure : outcome.startFailures) ADD_FAILURE() << failure;
}

constexpr size_t kQuickStarts = 2;

// True when the play made the call: `kind` on `path` (and `target`).
bool Made(const Outcome& outcome, power_cut::Op::Kind kind, const std::string& path,
          const std::string& target = "") {
    return std::any_of(outcome.ops.begin(), outcome.ops.end(), [&](const power_cut::Op& op) {
        return op.kind == kind && op.path == path && op.target == target;
    });
}

// The same play's calls as a program would make them that skipped its folder
// syncs or its file syncs (all of them, or those below `under`): each such
// fault must leave failing states. The recorder's own plant
// (APlantedFaultIsCaught) shows that this equals skipping them for real.
void ExpectPlantedFaultsCaught(const Outcome& outcome, const char* play,
                               const std::vector<std::string>& under) {
    for (const std::string& prefix : under) {
        for (const bool folders : {true, false}) {
            const std::string fault = std::string(folders ? "folder" : "file") + " syncs" +
                                      (prefix.empty() ? "" : " below " + prefix) + " skipped";
            SCOPED_TRACE(fault);
            size_t dropped = 0;
            const std::vector<power_cut::Op> ops =
                power_cut::WithoutSyncs(outcome.snapshot, outcome.ops, folders, prefix, dropped);
            if (dropped == 0) continue;
            power_cut::Settings settings;
            settings.dataFolder = outcome.dataFolder;
            settings.everyTear = FullRun();
            const power_cut::Report r =
                power_cut::CheckAllCrashStates(outcome.snapshot, ops, settings, nullptr);
            std::printf("%s, %s (%zu): %zu of %zu crash states fail\n", play, fault.c_str(),
                        dropped, r.failures.size(), r.states);
            EXPECT_GT(r.failures.size(), 0u);
        }
    }
}

// Task lines of `daysAgo` days before now, as a drill stored them.
std::string PlantedTaskLine(int daysAgo, const std::string& activity, const std::string& expression,
                            int answer, int typed) {
    const std::time_t moment = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400;
    TaskLine line;
    localtime_r(&moment, &line.time);
    line.activity = activity;
    line.expression = expression;
    line.answer = answer;
    line.typed = typed;
    line.milliseconds = 1900;
    return TaskLineText(line) + "\n";
}

TEST(PowerCut, NewAccountFirstStartAndAFlawlessDrill) {
    const Outcome outcome = RunPlay(Layout::kInstall, FlawlessDrill, nullptr, kQuickStarts);
    ExpectSound(outcome, "new account, flawless drill");
    ExpectPlantedFaultsCaught(outcome, "new account, flawless drill", {""});
}

// Her first drill in a portable folder also makes Tasks/ and her record.
TEST(PowerCut, DrillInAPortableFolder) {
    const Outcome outcome = RunPlay(Layout::kPortable, FlawlessDrill, nullptr, kQuickStarts);
    ExpectSound(outcome, "portable folder, drill");
    EXPECT_TRUE(Made(outcome, power_cut::Op::kMkdir, "Tasks"));
    EXPECT_TRUE(Made(outcome, power_cut::Op::kCreate, "Tasks/ANNA.txt"));
    ExpectPlantedFaultsCaught(outcome, "portable folder, drill", {"", "Tasks"});
}

// A record just below its 2 MiB: the drill's lines move it to ANNA.txt.1
// (replacing an older one, kept short so that the states stay small) and
// start a new ANNA.txt.
TEST(PowerCut, DrillThatMovesTheTaskRecordAside) {
    const std::string line = PlantedTaskLine(3, "Plus bis 100 einfach", "12+7", 19, 19);
    std::string full;
    while (full.size() + 2 * line.size() < static_cast<size_t>(kTaskRecordFileBytes)) full += line;
    const Tree planted = {{"Tasks", power_cut::kFolder},
                          {"Tasks/ANNA.txt", full},
                          {"Tasks/ANNA.txt.1", PlantedTaskLine(9, "Malnehmen mit 2", "3x2", 6, 6)}};
    const Outcome outcome =
        RunPlay(Layout::kPortable, FlawlessDrill, nullptr, kQuickStarts, planted);
    ExpectSound(outcome, "task record moved aside");
    EXPECT_TRUE(Made(outcome, power_cut::Op::kRename, "Tasks/ANNA.txt", "Tasks/ANNA.txt.1"));
    EXPECT_TRUE(Made(outcome, power_cut::Op::kCreate, "Tasks/ANNA.txt"));
    ExpectPlantedFaultsCaught(outcome, "task record moved aside", {"Tasks"});
}

// Yesterday's 7 times table, all right but 7 x 8: the round brings it back
// among easy ones; its lines go to the record before the GESCHAFFT box.
TEST(PowerCut, PracticeRoundToItsEnd) {
    std::string record;
    for (int a = 0; a <= 10; ++a)
        record += PlantedTaskLine(1, "Malnehmen mit 7", std::to_string(a) + "x7", a * 7,
                                  a == 8 ? 54 : a * 7);
    const Tree planted = {{"Tasks", power_cut::kFolder}, {"Tasks/ANNA.txt", record}};
    const Outcome outcome =
        RunPlay(Layout::kPortable, PracticeRound, nullptr, kQuickStarts, planted);
    ExpectSound(outcome, "practice round");
    EXPECT_TRUE(Made(outcome, power_cut::Op::kFdatasync, "Tasks/ANNA.txt"));
    ExpectPlantedFaultsCaught(outcome, "practice round", {"", "Tasks"});
}

TEST(PowerCut, DiaryEntries) {
    const Outcome outcome = RunPlay(Layout::kPortable, DiaryEntries, nullptr, kQuickStarts);
    ExpectSound(outcome, "diary entries");
    ExpectPlantedFaultsCaught(outcome, "diary entries", {""});
}

// The check is worth only what it catches: with a folder sync or a file sync
// really skipped by the recorder, states that lose saved work must turn up.
TEST(PowerCut, APlantedFaultIsCaught) {
    for (const char* plant : {"folder-sync", "file-sync"}) {
        SCOPED_TRACE(plant);
        const Outcome outcome = RunPlay(Layout::kPortable, OneDiaryEntry, plant);
        std::printf("planted %s: %zu of %zu crash states fail\n", plant,
                    outcome.report.failures.size(), outcome.report.states);
        EXPECT_GT(outcome.report.failures.size(), 0u);
    }
}

}  // namespace
