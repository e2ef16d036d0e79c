// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "report_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ini_text.h"
#include "platform_files.h"
#include "report_text.h"
#include "score_store.h"
#include "settings.h"
#include "task_record.h"

namespace {
constexpr const char* kNoPermission = "nicht lesbar (keine Berechtigung)";
constexpr const char* kLink = "ein symbolischer Link, dem nicht gefolgt wird";
// As many links as the kernel follows on one path.
constexpr int kMostLinks = 40;

// Closes its descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string Reason(int error) {
    if (error == ENOENT || error == ENOTDIR) return "nicht gefunden";
    if (error == EACCES || error == EPERM) return kNoPermission;
    return std::string("nicht lesbar (") + std::strerror(error) + ")";
}

bool Trusted(uid_t owner) {
    return owner == 0 || owner == geteuid();
}

std::deque<std::string> Steps(const std::string& path) {
    std::deque<std::string> steps;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) steps.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}

// Opens the folder at `path` one step at a time (O_PATH: it needs no right
// to list any folder on the way). A link is followed only when it and the
// folder it stands in belong to root or to us: below a pupil's home nothing
// she may have planted leads the report elsewhere. -1 with the reason.
int OpenFolderPath(const std::string& path, std::string& problem) {
    const bool absolute = path.starts_with('/');
    Descriptor current(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) {
        problem = Reason(errno);
        return -1;
    }
    std::deque<std::string> steps = Steps(path);
    std::string walked = absolute ? "" : ".";
    int links = 0;
    while (!steps.empty()) {
        const std::string step = steps.front();
        steps.pop_front();
        if (step == ".") continue;
        struct stat info = {};
        if (fstatat(current.get(), step.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            problem = Reason(errno);
            return -1;
        }
        if (S_ISLNK(info.st_mode)) {
            struct stat folder = {};
            if (fstat(current.get(), &folder) != 0 || !Trusted(folder.st_uid) ||
                !Trusted(info.st_uid)) {
                problem.clear();
                Add(problem, {walked, "/", step, " ist ", kLink});
                return -1;
            }
            char target[4096];
            const ssize_t length = readlinkat(current.get(), step.c_str(), target, sizeof target);
            if (length <= 0 || static_cast<size_t>(length) >= sizeof target ||
                ++links > kMostLinks) {
                problem.clear();
                Add(problem, {walked, "/", step, ": symbolischer Link nicht lesbar"});
                return -1;
            }
            const std::string to(target, static_cast<size_t>(length));
            std::deque<std::string> more = Steps(to);
            steps.insert(steps.begin(), more.begin(), more.end());
            if (to.starts_with('/')) {
                current.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                walked.clear();
                if (current.get() < 0) {
                    problem = Reason(errno);
                    return -1;
                }
            }
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            problem.clear();
            Add(problem, {walked, "/", step, " ist kein Ordner"});
            return -1;
        }
        // Not followed even if it turned into a link since the look above.
        const int next =
            openat(current.get(), step.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            problem = Reason(errno);
            return -1;
        }
        current.Reset(next);
        walked += "/" + step;
    }
    return current.Release();
}

// Why `name` in the folder could not be opened with O_NOFOLLOW.
std::string OpenReason(int folder, const std::string& name, int error) {
    struct stat info = {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        return kLink;
    }
    return Reason(error);
}

// Numbolix.ini of the data folder, opened as the protocols are; an empty
// text when it is missing, with a note when it is there but not read.
IniText ReadSettings(int folder, const std::string& folderPath, FolderRead& read) {
    const char* const kName = kSettingsFileName;
    const Descriptor fd(openat(folder, kName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) {
            read.notes.push_back(InFolder(folderPath, kName) + ": " +
                                 OpenReason(folder, kName, errno) +
                                 " (Rekorde und Farben nicht gelesen)");
        }
        return {};
    }
    struct stat info = {};
    std::string bytes;
    const auto limit = static_cast<size_t>(kProfileFileLimit);
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !Platform_ReadUpTo(fd.get(), limit + 1, bytes) || bytes.size() > limit) {
        read.notes.push_back(InFolder(folderPath, kName) +
                             ": keine normale Datei oder zu gross (Rekorde und Farben nicht "
                             "gelesen)");
        return {};
    }
    return ParseIniText(bytes);
}

// The folder's record of each activity the player holds, as the trainer
// reads it: a time of 0 or less is no record.
void AddRecords(const IniText& settings, PlayerReport& player) {
    for (ActivityTally& tally : player.activities) {
        if (tally.practice) continue;  // a practice round holds no record
        const ScoreKeys keys = ScoreKeysOf(tally.activity);
        const int seconds = IniTextReadInt(settings, kRecordsSection, keys.recordTime, "0");
        if (seconds > 0 &&
            IniTextReadString(settings, kRecordsSection, keys.recordHolder, "") == player.name) {
            tally.recordSeconds = seconds;
        }
    }
}

// The protocols' names without ".txt", in byte order.
std::vector<std::string> ProtocolNames(int protocols) {
    std::vector<std::string> names;
    const int listed = dup(protocols);
    if (listed < 0) return names;
    DIR* directory = fdopendir(listed);
    if (directory == nullptr) {
        close(listed);
        return names;
    }
    constexpr std::string_view kSuffix = ".txt";
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) {
            names.emplace_back(name.substr(0, name.size() - kSuffix.size()));
        }
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Every file is read into this one buffer: after the first child's files
// its pages are there already, and a class costs no fresh memory per file.
std::string& ReadBuffer() {
    static std::string bytes;
    return bytes;
}

// Tasks/ of the data folder, opened as Protocols/ is; -1 when it is missing
// (no task recorded yet) or not read, which a note then says.
int OpenTasks(int folder, const std::string& folderPath, FolderRead& read) {
    const int tasks = openat(folder, "Tasks", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (tasks < 0 && errno != ENOENT) {
        read.notes.push_back(InFolder(folderPath, "Tasks") + ": " +
                             OpenReason(folder, "Tasks", errno) + " (Aufgaben nicht gelesen)");
    }
    return tasks;
}

// Her task record, the older file first, into her facts, by the reader
// the trainer uses.
void ReadFacts(int tasks, const std::string& tasksPath, double fluentSeconds,
               PlayerReport& player) {
    FactBook book = MakeFactBook(fluentSeconds);
    TaskRecord record;
    ReadTaskRecordAt(
        tasks, player.name + ".txt", [&book](const TaskLine& line) { AddTaskLine(book, line); },
        record, ReadBuffer());
    PlayerFacts& facts = player.facts;
    facts.recorded = record.read;
    facts.cut = record.cut;
    facts.unreadableLines = static_cast<int>(record.skipped);
    for (const TaskRecordFileNotRead& file : record.notRead) {
        facts.problem =
            file.error == 0 ? "keine normale Datei" : OpenReason(tasks, file.name, file.error);
        std::cerr << "numbolix-report: " << InFolder(tasksPath, file.name) << ": " << facts.problem
                  << ", nicht gelesen\n";
    }
    if (facts.recorded) SummariseFacts(book, facts);
}

bool ReadPalette(const std::string& path, PaletteEntry (&palette)[16], int& read) {
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(path, kPaletteFileLimit, bytes)) return false;
    read = ParsePaletteText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), palette);
    return true;
}
}  // namespace

std::string TrainerDataFolder(std::string& problem) {
    return Platform_FindDataDirectory(App_GetProgramDirectory(), problem);
}

bool ReadDataFolder(const std::string& folder, int64_t today,
                    std::set<std::pair<dev_t, ino_t>>& seen, std::vector<PlayerReport>& players,
                    FolderRead& read) {
    const Descriptor data(OpenFolderPath(folder, read.problem));
    if (data.get() < 0) return false;
    struct stat info = {};
    // The same folder named twice (through a link, say) counts once.
    if (fstat(data.get(), &info) == 0 && !seen.insert({info.st_dev, info.st_ino}).second) {
        read.repeated = true;
        return false;
    }
    const Descriptor protocols(
        openat(data.get(), "Protocols", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (protocols.get() < 0) {
        const int error = errno;
        struct stat entry = {};
        const bool there = fstatat(data.get(), "Protocols", &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && (errno == EACCES || errno == EPERM)) {
            read.problem = kNoPermission;  // the data folder cannot be entered
        } else if (there && S_ISLNK(entry.st_mode)) {
            read.problem = std::string("Protocols ist ") + kLink;
        } else if (error == EACCES || error == EPERM) {
            read.problem = std::string("Protocols/ ") + kNoPermission;
        } else if (!there || !S_ISDIR(entry.st_mode)) {
            read.problem = "kein Ordner Protocols/";
        } else {
            read.problem = "Protocols/ " + Reason(error);
        }
        return false;
    }
    const IniText settings = ReadSettings(data.get(), folder, read);
    read.palette = IniTextReadString(settings, "TEXT_MODE", "PALETTE", "EGA.dat");
    const std::string protocolsPath = InFolder(folder, "Protocols");
    const std::string tasksPath = InFolder(folder, "Tasks");
    const Descriptor tasks(OpenTasks(data.get(), folder, read));
    const double fluentSeconds = IniTextReadFloat(settings, "GENERAL", "FLUENT_SECONDS", "0");
    for (const std::string& name : ProtocolNames(protocols.get())) {
        PlayerReport player;
        player.folder = folder;
        player.name = name;
        const std::string file = name + ".txt";
        std::string& bytes = ReadBuffer();
        const int result =
            Platform_ReadJournalAt(protocols.get(), file, kProtocolReadLimit, bytes, player.cut);
        if (result == 1) {
            CountProtocol(bytes, player.cut, today, player);
            AddRecords(settings, player);
            if (tasks.get() >= 0) ReadFacts(tasks.get(), tasksPath, fluentSeconds, player);
        } else {
            player.readable = false;
            player.problem =
                result == 0 ? OpenReason(protocols.get(), file, errno) : "keine normale Datei";
            std::cerr << "numbolix-report: " << InFolder(protocolsPath, file) << ": "
                      << player.problem << ", nicht gelesen\n";
        }
        players.push_back(std::move(player));
    }
    return true;
}

bool ReadTrainerPalette(const std::string& name, PaletteEntry (&palette)[16]) {
    const std::string palettes = App_GetProgramDirectory() + "Data/Palettes/";
    int read = 0;
    if (!ReadPalette(palettes + "EGA.dat", palette, read) || read < 16) return false;
    // Only a file in the palette folder: the report may run as an
    // administrator over a child's settings.
    if (name.find('/') == std::string::npos) ReadPalette(palettes + name, palette, read);
    return true;
}
