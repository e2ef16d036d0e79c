// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// numbolix-report as a parent or an administrator runs it: real data folders
// in temporary directories, hostile files among them, the exit statuses.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "program_dir.h"

namespace fs = std::filesystem;

namespace {
struct ReportRun {
    int status = -1;  // exit status, -1 when it had to be killed
    std::string out, err;
};

// Runs `program` in `folder` with the arguments; stdin is /dev/null. A run
// that does not end within a minute fails the test: nothing may hang. With
// `user` >= 0 it runs as that user (the test runs as root).
ReportRun RunReport(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::vector<std::string>& environment = {},
                    const std::string& program = RuntimeDir() + "/numbolix-report", int user = -1) {
    const std::string out = folder + "/.stdout", err = folder + "/.stderr";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (user >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(user)) != 0 ||
                          setuid(static_cast<uid_t>(user)) != 0)) {
            _exit(125);
        }
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ReportRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "numbolix-report did not end within a minute";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::string Line(const char* date, const char* activity, const char* rest) {
    return std::string(date) + " \"" + activity + "\" " + rest + "\n";
}

const std::string kHeader =
    "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt;Ordner\n";

// Nobody's: a pupil's folder, as the administrator finds it.
constexpr int kPupil = 65534;

// A player's part of the page.
std::string Section(const std::string& page, const std::string& name) {
    const size_t start = page.find("<h2>" + name + "</h2>");
    if (start == std::string::npos) return "";
    return page.substr(start, page.find("</section>", start) - start);
}

TEST(ReportProgram, TwoFoldersTheSameNameTwiceHtmlFirst) {
    TempProgramDir one, two, out;
    one.Write("Protocols/ANNA.txt",
              Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)") +
                  Line("02.12.2026 16:00:00", "Alfabet", "nach 1.0 Minuten abgebrochen (8.0%)"));
    one.Write("Protocols/BEN.txt", Line("03.12.2026 10:00:00", "Malnehmen mit 2",
                                        "2.0 Minuten gespielt (Note 1, 100.0%)"));
    one.Write("Diaries/ANNA.txt", "01.12.2026 16:00:00 GEHEIMNIS\n");
    one.WriteSettings(
        "[RECORDS]\nMALNEHMEN MIT 2_RECORD_TIME=42\nMALNEHMEN MIT 2_RECORD_HOLDER=BEN\n");
    two.Write("Protocols/ANNA.txt",
              Line("04.12.2026 11:00:00", "Alfabet", "5.0 Minuten gespielt (Note 4, 52.0%)"));
    const std::string html = out.path + "bericht.html", csv = out.path + "tabelle.csv";
    const ReportRun run = RunReport({"-o", html, "--csv", csv, one.path, two.path}, out.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, html + "\n" + csv + "\n");
    EXPECT_EQ(ReadFile(csv), kHeader + "ANNA;Alfabet;1;1;84,0;2;4,5;02.12.2026;" + one.path +
                                 "\nBEN;Malnehmen mit 2;1;0;100,0;1;2,0;03.12.2026;" + one.path +
                                 "\nANNA;Alfabet;1;0;52,0;4;5,0;04.12.2026;" + two.path + "\n");
    const std::string page = ReadFile(html);
    EXPECT_NE(page.find("Klassen&uuml;bersicht"), std::string::npos);
    // Each child's folder, which may break after each "/".
    std::string unbroken = page;
    for (size_t at = unbroken.find("<wbr>"); at != std::string::npos; at = unbroken.find("<wbr>")) {
        unbroken.erase(at, 5);
    }
    EXPECT_NE(unbroken.find(two.path), std::string::npos);
    EXPECT_NE(page.find("42&nbsp;s"), std::string::npos);  // BEN's record
    EXPECT_EQ(page.find("GEHEIMNIS"), std::string::npos);  // the diary is never read
    // A child's learning data: private to whoever made the report.
    EXPECT_EQ(ModeOf(html), 0600u);
    EXPECT_EQ(ModeOf(csv), 0600u);
}

TEST(ReportProgram, AFolderWithoutProtocolsIsNamedAndSkipped) {
    TempProgramDir good, bare, out;
    good.Write("Protocols/ANNA.txt",
               Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)"));
    fs::remove_all(bare.path + "Protocols");
    const std::string missing = out.path + "fehlt";
    const ReportRun run = RunReport({good.path, bare.path, missing}, out.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Lernbericht.html\n");
    EXPECT_NE(run.err.find(bare.path + ": kein Ordner Protocols/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(missing + ": nicht gefunden"), std::string::npos) << run.err;
    const std::string page = ReadFile(out.path + "Lernbericht.html");
    EXPECT_NE(page.find("<h2>ANNA</h2>"), std::string::npos);
    EXPECT_NE(page.find("&Uuml;bersprungen: " + bare.path), std::string::npos);
}

TEST(ReportProgram, ExitOneWhenNothingCanBeReadOrWritten) {
    TempProgramDir bare, good, out;
    fs::remove_all(bare.path + "Protocols");
    ReportRun run = RunReport({bare.path}, out.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out.path + "Lernbericht.html"));

    run = RunReport({"-o", out.path + "fehlt/bericht.html", good.path}, out.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("kann nicht geschrieben werden"), std::string::npos) << run.err;

    // The page is written; the CSV cannot be.
    run = RunReport({"--csv", out.path + "fehlt/t.csv", good.path}, out.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Lernbericht.html\n");
}

TEST(ReportProgram, UsageErrorsExitTwoAndWriteNothing) {
    TempProgramDir data, out;
    const std::vector<std::vector<std::string>> kUsage = {
        {"-o"},
        {"--csv"},
        {"-x", data.path},
        {"-o", "a.html", "-o", "b.html"},
        {"-o", ""},
        {"--open", "--open"},
        {"--csv=a.csv"},
    };
    for (const std::vector<std::string>& arguments : kUsage) {
        const ReportRun run = RunReport(arguments, out.path);
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_NE(run.err.find("Aufruf: numbolix-report"), std::string::npos) << arguments[0];
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(out.path + "Lernbericht.html"));
    const ReportRun help = RunReport({"--help"}, out.path);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Aufruf: numbolix-report"), std::string::npos);
    // After "--" a folder may start with a dash.
    fs::create_directories(out.path + "-ordner/Protocols");
    EXPECT_EQ(RunReport({"--", "-ordner"}, out.path).status, 0);
}

TEST(ReportProgram, HostileProtocolsNeitherHangNorCrash) {
    TempProgramDir data, out;
    const std::string protocols = data.path + "Protocols/";
    data.Write("Protocols/ANNA.txt",
               Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)"));
    // Nobody writes into the FIFO: opening it must not wait for a writer.
    ASSERT_EQ(mkfifo((protocols + "FIFO.txt").c_str(), 0600), 0);
    fs::create_symlink(protocols + "ANNA.txt", protocols + "LINK.txt");
    fs::create_symlink("/dev/zero", protocols + "NULLEN.txt");
    fs::create_directory(protocols + "ORDNER.txt");
    // Binary junk: bytes of every value, some line ends among them.
    std::string junk;
    for (unsigned i = 0; i < 200000; ++i) junk += static_cast<char>((i * 2654435761u) >> 13);
    data.Write("Protocols/JUNK.txt", junk);
    // 300 MiB of nothing, then three runs: only the newest part is read.
    {
        std::ofstream huge(protocols + "RIESIG.txt", std::ios::binary);
        huge.seekp((300 << 20) - 1);
        huge.put('\n');
        for (int i = 0; i < 3; ++i) {
            huge << Line("05.12.2026 10:00:00", "Alfabet", "1.0 Minuten gespielt (Note 1, 96.0%)");
        }
    }
    const ReportRun run = RunReport({"-o", "b.html", "--csv", "t.csv", data.path}, out.path);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name : {"FIFO.txt", "ORDNER.txt"}) {
        EXPECT_NE(run.err.find(protocols + name + ": keine normale Datei"), std::string::npos)
            << name << "\n"
            << run.err;
    }
    for (const char* name : {"LINK.txt", "NULLEN.txt"}) {
        EXPECT_NE(
            run.err.find(protocols + name + ": ein symbolischer Link, dem nicht gefolgt wird"),
            std::string::npos)
            << name << "\n"
            << run.err;
    }
    const std::string csv = ReadFile(out.path + "t.csv");
    EXPECT_NE(csv.find("RIESIG;Alfabet;3;0;96,0;1;3,0;05.12.2026;" + data.path + "\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("ANNA;Alfabet;1;0;84,0;2;3,5;01.12.2026;" + data.path + "\n"),
              std::string::npos)
        << csv;
    EXPECT_EQ(csv.find("LINK;"), std::string::npos);
    const std::string page = ReadFile(out.path + "b.html");
    EXPECT_NE(Section(page, "RIESIG").find("Das Protokoll ist sehr lang"), std::string::npos);
    EXPECT_NE(Section(page, "FIFO").find("konnte nicht gelesen werden"), std::string::npos);
    EXPECT_EQ(Section(page, "JUNK").find("Nicht lesbare Zeilen im Protokoll: 0"),
              std::string::npos);
    EXPECT_NE(Section(page, "JUNK").find("Nicht lesbare Zeilen im Protokoll: "), std::string::npos);
}

// The launcher's way: no folder named, the report goes into the data folder
// and the browser is started through xdg-open with the path as one argument.
TEST(ReportProgram, OpenWritesIntoTheDataFolderAndStartsTheBrowser) {
    TempProgramDir data, out;
    data.Write("Protocols/ANNA.txt",
               Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)"));
    // A folder name a shell would take apart: it must reach the browser whole.
    const std::string folder = out.path + "Eltern $(touch gefahr) ;x/";
    fs::copy(data.path, folder, fs::copy_options::recursive);
    const std::string program = folder + "numbolix-report";
    fs::copy_file(RuntimeDir() + "/numbolix-report", program);
    // A browser that stays open, as a real one does until its window
    // closes: the report must not wait for it.
    const std::string browser = out.path + "browser", seen = out.path + "gesehen.txt",
                      pidFile = out.path + "browser.pid";
    {
        std::ofstream script(browser);
        script << "#!/bin/sh\necho $$ > '" << pidFile << "'\nprintf '%s\\n' \"$#\" \"$1\" > '"
               << seen << ".tmp'\nmv '" << seen << ".tmp' '" << seen << "'\nexec sleep 600\n";
    }
    fs::permissions(browser, fs::perms::owner_all);
    const ReportRun run =
        RunReport({"--open"}, out.path, {"DISPLAY=", "BROWSER=" + browser}, program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, folder + "Lernbericht.html\n");
    EXPECT_NE(ReadFile(folder + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);
    // The report has ended; the browser it started comes up and stays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(seen) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(seen), "1\n" + folder + "Lernbericht.html\n");
    const pid_t browserPid = static_cast<pid_t>(std::atoi(ReadFile(pidFile).c_str()));
    ASSERT_GT(browserPid, 1);
    EXPECT_EQ(kill(browserPid, 0), 0) << "the browser should still run after the report ended";
    kill(browserPid, SIGKILL);
    EXPECT_FALSE(fs::exists(out.path + "gefahr"));
    EXPECT_FALSE(fs::exists(folder + "gefahr"));

    // Without --open the page goes to the current folder, from the same
    // data folder.
    const ReportRun plain = RunReport({}, out.path, {}, program);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(ReadFile(out.path + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);

    // No xdg-open to start: 1, and the page is written all the same.
    fs::create_directory(out.path + "leer");
    const ReportRun noOpener =
        RunReport({"--open"}, out.path, {"DISPLAY=", "PATH=" + out.path + "leer"}, program);
    EXPECT_EQ(noOpener.status, 1);
    EXPECT_EQ(noOpener.out, folder + "Lernbericht.html\n");
    EXPECT_NE(noOpener.err.find("xdg-open"), std::string::npos) << noOpener.err;
}

// What a teacher must be able to trust: each folder not read says why, on
// standard error and on the page; run as root over pupils' folders, no link
// a pupil planted is followed (Protocols -> /root/secret would list that
// folder's names), while a link of the administrator's own still is.
TEST(ReportProgram, EachFolderNotReadSaysWhyAndNoPlantedLinkIsFollowed) {
    const bool root = geteuid() == 0;
    const std::string anna =
        Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)");
    struct FolderCase {
        const char* what;
        bool needsRoot;  // makes files of another user
        // Makes the case below `base` and returns the folder to name.
        std::function<std::string(const std::string& base)> make;
        std::string said;  // on standard error and the page, after the folder
        bool read;         // its ANNA is in the report all the same
        int user = -1;     // the report runs as this user
    };
    const auto dataFolder = [&](const std::string& at) {
        WriteFile(at + "/Protocols/ANNA.txt", anna);
        WriteFile(at + "/Numbolix.ini",
                  "[RECORDS]\nALFABET_RECORD_TIME=42\nALFABET_RECORD_HOLDER=ANNA\n");
        return at;
    };
    const auto secret = [&](const std::string& base) {
        WriteFile(base + "geheim/GEHEIMNIS.txt", anna);
        return base + "geheim";
    };
    const std::vector<FolderCase> kFolders = {
        {"missing", false, [](const std::string& base) { return base + "fehlt"; },
         ": nicht gefunden, uebersprungen", false},
        {"without Protocols", false,
         [](const std::string& base) {
             fs::create_directories(base + "leer");
             return base + "leer";
         },
         ": kein Ordner Protocols/, uebersprungen", false},
        {"Protocols a file", false,
         [](const std::string& base) {
             WriteFile(base + "datei/Protocols", "");
             return base + "datei";
         },
         ": kein Ordner Protocols/, uebersprungen", false},
        {"cannot be entered", false,
         [&](const std::string& base) {
             dataFolder(base + "zu");
             fs::permissions(base + "zu", root ? fs::perms::owner_all : fs::perms::none);
             return base + "zu";
         },
         ": nicht lesbar (keine Berechtigung), uebersprungen", false, root ? kPupil : -1},
        {"Protocols a pupil's link", false,
         [&](const std::string& base) {
             const std::string target = secret(base);
             fs::create_directories(base + "kind");
             fs::create_directory_symlink(target, base + "kind/Protocols");
             return base + "kind";
         },
         ": Protocols ist ein symbolischer Link, dem nicht gefolgt wird, uebersprungen", false},
        {"a link on the way inside a pupil's home", true,
         [&](const std::string& base) {
             dataFolder(base + "woanders/.local/share/numbolix");
             fs::create_directories(base + "home/anna");
             fs::create_directory_symlink(base + "woanders/.local", base + "home/anna/.local");
             EXPECT_EQ(lchown((base + "home/anna/.local").c_str(), kPupil, kPupil), 0);
             EXPECT_EQ(chown((base + "home/anna").c_str(), kPupil, kPupil), 0);
             return base + "home/anna/.local/share/numbolix";
         },
         ": {base}home/anna/.local ist ein symbolischer Link, dem nicht gefolgt wird, "
         "uebersprungen",
         false},
        {"our own link on the way", false,
         [&](const std::string& base) {
             dataFolder(base + "echt/numbolix");
             fs::create_directory_symlink(base + "echt", base + "verweis");
             return base + "verweis/numbolix";
         },
         "", true},
        {"Numbolix.ini a pupil's link", false,
         [&](const std::string& base) {
             dataFolder(base + "ini");
             fs::rename(base + "ini/Numbolix.ini", base + "ini/Rekorde.ini");
             fs::create_symlink(base + "ini/Rekorde.ini", base + "ini/Numbolix.ini");
             return base + "ini";
         },
         "/Numbolix.ini: ein symbolischer Link, dem nicht gefolgt wird (Rekorde und Farben nicht "
         "gelesen)",
         true},
    };
    for (const FolderCase& c : kFolders) {
        if (c.needsRoot && !root) {
            std::cout << "skipped without root: " << c.what << "\n";
            continue;
        }
        TempProgramDir good, out;
        const std::string folder = c.make(out.path);
        const std::string program = RuntimeDir() + "/numbolix-report";
        if (c.user >= 0) {
            // The other user reaches the folders and writes the page.
            fs::permissions(out.path, fs::perms::all);
            fs::permissions(good.path, fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        }
        good.Write("Protocols/LEA.txt", anna);
        const ReportRun run =
            RunReport({"--csv", "t.csv", good.path, folder}, out.path, {}, program, c.user);
        fs::permissions(out.path, fs::perms::owner_all);
        for (const auto& entry : fs::recursive_directory_iterator(out.path)) {
            std::error_code ignored;
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        const std::string page = ReadFile(out.path + "Lernbericht.html");
        const std::string csv = ReadFile(out.path + "t.csv");
        EXPECT_NE(csv.find("LEA;Alfabet;"), std::string::npos) << c.what;
        EXPECT_EQ(page.find("GEHEIMNIS"), std::string::npos) << c.what;
        EXPECT_EQ(csv.find("GEHEIMNIS"), std::string::npos) << c.what;
        EXPECT_EQ(csv.find("ANNA;Alfabet;1;0;84,0;2;3,5;01.12.2026;" + folder + "\n") !=
                      std::string::npos,
                  c.read)
            << c.what << "\n"
            << csv;
        if (c.said.empty()) {
            EXPECT_EQ(run.err, "") << c.what;
            EXPECT_NE(page.find("42&nbsp;s"), std::string::npos) << c.what;  // ANNA's record
            continue;
        }
        // Each message starts with the folder as given.
        std::string said = folder + c.said;
        if (const size_t base = said.find("{base}"); base != std::string::npos) {
            said.replace(base, 6, out.path);
        }
        EXPECT_NE(run.err.find("numbolix-report: " + said), std::string::npos) << c.what << "\n"
                                                                               << run.err;
        const std::string onPage = said.substr(0, said.find(", uebersprungen"));
        EXPECT_NE(page.find("<p class=\"warn\">&Uuml;bersprungen: " + onPage), std::string::npos)
            << c.what;
        // A record from a file not read is not shown.
        if (c.read) EXPECT_EQ(page.find("42&nbsp;s"), std::string::npos) << c.what;
    }
}

// Her task record: Tasks/NAME.txt.1 (moved aside at 2 MiB) and then
// Tasks/NAME.txt are read; no link in their place, nor Tasks/ itself as a
// link, is followed, and each not read says why; lines it cannot read (an
// edited one, a last one torn without its line end) are counted on the page.
TEST(ReportProgram, TheTaskRecordsBothFilesAndNoLink) {
    const std::string wrong = "16.12.2026 16:05:14 \"Malnehmen mit 7\" 8x7=56 54 5230\n";
    const std::string right = "17.12.2026 16:05:20 \"Malnehmen mit 8\" 7x8=56 56 1200\n";
    struct TaskCase {
        const char* what;
        std::function<void(const std::string& data, const std::string& elsewhere)> make;
        std::string factsRow;  // ANNA's 7 x 8 row, after "ANNA;FOLDER;"
        std::string said;      // on standard error and the page, after the data folder
        int unreadable = 0;    // lines the page counts as not read
    };
    const std::vector<TaskCase> kTasks = {
        {"both files, the older first",
         [&](const std::string& data, const std::string&) {
             WriteFile(data + "Tasks/ANNA.txt.1", wrong);
             WriteFile(data + "Tasks/ANNA.txt", right);
         },
         "7 x 8;fl\xC3\xBCssig;2;1;3215;17.12.2026", ""},
        {"an edited line and a torn last one",
         [&](const std::string& data, const std::string&) {
             WriteFile(data + "Tasks/ANNA.txt.1", wrong + "Hallo\n");
             WriteFile(data + "Tasks/ANNA.txt", right + wrong.substr(0, wrong.size() - 1));
         },
         "7 x 8;fl\xC3\xBCssig;2;1;3215;17.12.2026", "", 2},
        {"no record yet", [](const std::string&, const std::string&) {}, "", ""},
        {"the record a link",
         [&](const std::string& data, const std::string& elsewhere) {
             WriteFile(elsewhere + "ANNA.txt", right);
             WriteFile(data + "Tasks/ANNA.txt.1", wrong);
             fs::create_symlink(elsewhere + "ANNA.txt", data + "Tasks/ANNA.txt");
         },
         "7 x 8;falsch;1;0;5230;16.12.2026",
         "Tasks/ANNA.txt: ein symbolischer Link, dem nicht gefolgt wird, nicht gelesen"},
        {"Tasks a link",
         [&](const std::string& data, const std::string& elsewhere) {
             WriteFile(elsewhere + "ANNA.txt", right);
             fs::create_directory_symlink(elsewhere, data + "Tasks");
         },
         "", "Tasks: ein symbolischer Link, dem nicht gefolgt wird (Aufgaben nicht gelesen)"},
        {"a FIFO in its place",
         [&](const std::string& data, const std::string&) {
             fs::create_directories(data + "Tasks");
             ASSERT_EQ(mkfifo((data + "Tasks/ANNA.txt").c_str(), 0600), 0);
         },
         "", "Tasks/ANNA.txt: keine normale Datei, nicht gelesen"},
    };
    for (const TaskCase& c : kTasks) {
        TempProgramDir data, elsewhere, out;
        data.Write("Protocols/ANNA.txt", Line("17.12.2026 16:00:00", "Malnehmen mit 7",
                                              "2.0 Minuten gespielt (Note 3, 70.0%)"));
        c.make(data.path, elsewhere.path);
        const ReportRun run =
            RunReport({"--facts-csv", "f.csv", "-o", "b.html", data.path}, out.path);
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_EQ(run.out, "b.html\nf.csv\n") << c.what;
        const std::string csv = ReadFile(out.path + "f.csv");
        EXPECT_EQ(csv,
                  "Spieler;Ordner;Aufgabe;Zustand;Gefragt;Richtig;Median ms;Zuletzt\n" +
                      (c.factsRow.empty() ? "" : "ANNA;" + data.path + ";" + c.factsRow + "\n"))
            << c.what;
        const std::string page = ReadFile(out.path + "b.html");
        EXPECT_EQ(page.find("Rechenfakten") != std::string::npos, !c.factsRow.empty()) << c.what;
        EXPECT_EQ(page.find("Nicht lesbare Zeilen in den Aufgaben: " +
                            std::to_string(c.unreadable) + "<") != std::string::npos,
                  c.unreadable > 0)
            << c.what;
        if (c.said.empty()) {
            EXPECT_EQ(run.err, "") << c.what;
            continue;
        }
        EXPECT_NE(run.err.find("numbolix-report: " + data.path + c.said), std::string::npos)
            << c.what << "\n"
            << run.err;
        const std::string onPage = c.said.substr(0, c.said.find(", nicht gelesen"));
        EXPECT_NE(page.find(c.said.find("(Aufgaben") != std::string::npos
                                ? data.path + onPage
                                : onPage.substr(onPage.find(": ") + 2)),
                  std::string::npos)
            << c.what;
    }
}

// Two children of one name in two folders: a spreadsheet, or Python's csv
// module, reads them apart by their folder, and no name becomes a formula.
TEST(ReportProgram, TheCsvReadsBackInPythonWithTheFoldersApart) {
    TempProgramDir one, two, out;
    const std::string run =
        Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)");
    one.Write("Protocols/ANNA.txt", run);
    one.Write("Protocols/=1+1.txt", run);
    const std::string odd = out.path + "Klasse \"3b\"; Raum 2";
    fs::copy(two.path, odd, fs::copy_options::recursive);
    WriteFile(odd + "/Protocols/ANNA.txt", run);
    const ReportRun report = RunReport({"--csv", "t.csv", one.path, odd}, out.path);
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string csv = out.path + "t.csv", rows = out.path + "rows.txt";
    const std::string script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.reader(f, delimiter=';'))\n"
        "with open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
        "    for row in rows:\n"
        "        out.write(repr(row) + '\\n')\n";
    const pid_t child = fork();
    if (child == 0) {
        execlp("python3", "python3", "-c", script.c_str(), csv.c_str(), rows.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "python3 could not read it";
    const auto quoted = [](const std::string& text) {
        std::string python = "'";
        for (const char c : text) python += c == '\'' ? std::string("\\'") : std::string(1, c);
        return python + "'";
    };
    const std::string tail = "'Alfabet', '1', '0', '84,0', '2', '3,5', '01.12.2026', ";
    EXPECT_EQ(ReadFile(rows),
              "['Spieler', 'Aktivitaet', 'Spiele', 'Abgebrochen', 'Bestes Ergebnis', 'Beste "
              "Note', 'Minuten', 'Zuletzt', 'Ordner']\n"
              "[\"'=1+1\", " +
                  tail + quoted(one.path) + "]\n" + "['ANNA', " + tail + quoted(one.path) + "]\n" +
                  "['ANNA', " + tail + quoted(odd) + "]\n");
}

// An installed program keeps no Numbolix.ini beside it: without a folder the
// report reads the account's own data folder, found and made by the
// trainer's rule.
TEST(ReportProgram, WithoutAFolderTheAccountsOwnDataFolder) {
    TempProgramDir scratch, out;
    const std::string programDir = out.path + "lib/numbolix/";
    fs::create_directories(programDir);
    fs::copy(scratch.path + "Data", programDir + "Data", fs::copy_options::recursive);
    const std::string program = programDir + "numbolix-report";
    fs::copy_file(RuntimeDir() + "/numbolix-report", program);

    const std::string home = out.path + "anna/";
    fs::create_directories(home + ".local/share/numbolix/Protocols");
    std::ofstream(home + ".local/share/numbolix/Protocols/ANNA.txt")
        << Line("01.12.2026 16:00:00", "Alfabet", "3.5 Minuten gespielt (Note 2, 84.0%)");
    ReportRun run = RunReport({}, out.path, {"HOME=" + home, "XDG_DATA_HOME="}, program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Lernbericht.html\n");
    EXPECT_NE(ReadFile(out.path + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);

    // An account that never played gets its folder as at the trainer's first
    // start, and a page that says there is nothing yet.
    const std::string xdg = out.path + "neu";
    run = RunReport({"-o", "neu.html"}, out.path, {"HOME=", "XDG_DATA_HOME=" + xdg}, program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_directory(xdg + "/numbolix/Protocols"));
    EXPECT_NE(ReadFile(out.path + "neu.html").find("keine Protokolle"), std::string::npos);

    run = RunReport({}, out.path, {"HOME=", "XDG_DATA_HOME="}, program);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("HOME"), std::string::npos) << run.err;
}
}  // namespace
