// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// numbolix-report: the learning report of one or more data folders, as an
// HTML page for parents and teachers and, if asked, as CSV.
//
//   numbolix-report [-o FILE.html] [--csv FILE.csv] [--facts-csv FILE.csv] [--open]
//                   [FOLDER...]
//
// Without FOLDER it reports on the data folder this account's trainer uses.
// Exit status 0 when the report was written (and, with --open, xdg-open
// started), 1 when nothing could be read or written or xdg-open could not be
// started, 2 on a usage error.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform_files.h"
#include "report.h"
#include "report_files.h"

namespace {
constexpr int kWritten = 0, kFailed = 1, kUsageError = 2;

const char* const kUsage =
    "Aufruf: numbolix-report [-o DATEI.html] [--csv DATEI.csv] [--facts-csv DATEI.csv]\n"
    "                        [--open] [ORDNER...]\n"
    "Schreibt den Lernbericht der Datenordner (ohne ORDNER: der Datenordner dieses\n"
    "Kontos) als HTML-Seite, ohne -o als Lernbericht.html im aktuellen Ordner.\n"
    "  --csv DATEI        dazu eine Tabelle fuer Tabellenkalkulationen\n"
    "  --facts-csv DATEI  dazu eine Tabelle der Rechenfakten jedes Kindes\n"
    "  --open             ohne -o in den Datenordner dieses Kontos schreiben und im\n"
    "                     Browser oeffnen (xdg-open)\n";

struct Options {
    std::string html, csv, factsCsv;
    bool open = false;
    std::vector<std::string> folders;
};

// False on a usage error.
bool ReadOptions(int argc, char** argv, Options& options) {
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool option = !optionsDone && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            options.folders.push_back(argument);
        } else if (argument == "--") {
            optionsDone = true;
        } else if (argument == "--open" && !options.open) {
            options.open = true;
        } else if ((argument == "-o" || argument == "--csv" || argument == "--facts-csv") &&
                   i + 1 < argc && argv[i + 1][0]) {
            std::string& path = argument == "-o"      ? options.html
                                : argument == "--csv" ? options.csv
                                                      : options.factsCsv;
            if (!path.empty()) return false;
            path = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

std::string Absolute(const std::string& path) {
    if (path.starts_with('/')) return path;
    // A working folder deeper than PATH_MAX keeps the relative path, which
    // xdg-open, started there, still finds.
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

// The default browser through xdg-open, the path handed over as it is: no
// shell reads it. xdg-open may last as long as the browser window, so it
// runs detached (its own session, a child of init, no standard streams of
// ours) and we wait only until it started: a pipe that closes on exec
// tells, and carries the errno of a failed one.
bool OpenInBrowser(const std::string& path) {
    const std::string absolute = Absolute(path);
    char* const arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(absolute.c_str()),
                               nullptr};
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec.
        close(started[0]);
        setsid();
        const int nothing = open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            dup2(nothing, 0);
            dup2(nothing, 1);
            dup2(nothing, 2);
        }
        const pid_t opener = fork();
        if (opener == 0) {
            execvp("xdg-open", arguments);
            const int error = errno;
            static_cast<void>(!write(started[1], &error, sizeof error));
            _exit(127);
        }
        if (opener < 0) {
            const int error = errno;
            static_cast<void>(!write(started[1], &error, sizeof error));
        }
        _exit(0);
    }
    close(started[1]);
    bool ok = child > 0;
    if (ok) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got = 0;
        do {
            got = read(started[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        // End of file: the exec closed the pipe, xdg-open runs.
        ok = got == 0;
    }
    close(started[0]);
    return ok;
}

bool Write(const std::string& path, const std::string& content) {
    struct stat written = {};
    if (!Platform_ReplaceFile(path, content, written)) {
        std::cerr << "numbolix-report: " << path << " kann nicht geschrieben werden\n";
        return false;
    }
    std::cout << path << '\n';
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout << kUsage;
        return kWritten;
    }
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return kUsageError;
    }
    // A child's learning data: the files are the writer's alone until shared.
    umask(077);
    // The account's own data folder, only when it is asked for.
    if (options.folders.empty() || (options.open && options.html.empty())) {
        std::string problem;
        const std::string dataFolder = TrainerDataFolder(problem);
        if (dataFolder.empty()) {
            std::cerr << "numbolix-report: " << problem << "\n";
            return kFailed;
        }
        if (options.folders.empty()) options.folders.push_back(dataFolder);
        if (options.open && options.html.empty()) options.html = dataFolder + "Lernbericht.html";
    }
    if (options.html.empty()) options.html = "Lernbericht.html";

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ReportPage page;
    page.today = ReportDayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char made[64];
    std::strftime(made, sizeof made, "%d.%m.%Y %H:%M", &local);
    page.made = made;

    std::vector<PlayerReport> players;
    std::set<std::pair<dev_t, ino_t>> seen;
    int read = 0;
    for (const std::string& folder : options.folders) {
        FolderRead folderRead;
        const bool ok = ReadDataFolder(folder, page.today, seen, players, folderRead);
        for (const std::string& note : folderRead.notes) {
            std::cerr << "numbolix-report: " << note << "\n";
            page.skipped.push_back(note);
        }
        if (folderRead.repeated) continue;
        if (!ok) {
            std::cerr << "numbolix-report: " << folder << ": " << folderRead.problem
                      << ", uebersprungen\n";
            page.skipped.push_back(folder + ": " + folderRead.problem);
            continue;
        }
        if (read++ == 0) page.paletteKnown = ReadTrainerPalette(folderRead.palette, page.palette);
    }
    page.folders = read;
    if (read == 0) {
        std::cerr << "numbolix-report: kein Datenordner konnte gelesen werden\n";
        return kFailed;
    }
    if (!page.paletteKnown) {
        std::cerr << "numbolix-report: die Farbpalette fehlt, die Noten stehen ohne Farben\n";
    }
    if (!Write(options.html, ReportHtml(players, page))) return kFailed;
    if (!options.csv.empty() && !Write(options.csv, ReportCsv(players))) return kFailed;
    if (!options.factsCsv.empty() && !Write(options.factsCsv, ReportFactsCsv(players))) {
        return kFailed;
    }
    if (options.open && !OpenInBrowser(options.html)) {
        std::cerr << "numbolix-report: der Browser konnte nicht gestartet werden (xdg-open)\n";
        return kFailed;
    }
    return kWritten;
}
