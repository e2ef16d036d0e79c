// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// numbolix-report as a parent or an administrator runs it: real data folders
// in temporary directories, hostile files among them, the exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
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
// that does not end within a minute fails the test: nothing may hang.
ReportRun RunReport(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::vector<std::string>& environment = {},
                    const std::string& program = RuntimeDir() + "/numbolix-report") {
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
    "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt\n";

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
    EXPECT_EQ(ReadFile(csv), kHeader +
                                 "ANNA;Alfabet;1;1;84,0;2;4,5;02.12.2026\n"
                                 "BEN;Malnehmen mit 2;1;0;100,0;1;2,0;03.12.2026\n"
                                 "ANNA;Alfabet;1;0;52,0;4;5,0;04.12.2026\n");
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
    EXPECT_NE(run.err.find(missing + ": kein Ordner Protocols/"), std::string::npos) << run.err;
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
    for (const char* name : {"FIFO.txt", "LINK.txt", "NULLEN.txt", "ORDNER.txt"}) {
        EXPECT_NE(run.err.find(protocols + name + ": keine normale Datei"), std::string::npos)
            << name << "\n"
            << run.err;
    }
    const std::string csv = ReadFile(out.path + "t.csv");
    EXPECT_NE(csv.find("RIESIG;Alfabet;3;0;96,0;1;3,0;05.12.2026\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("ANNA;Alfabet;1;0;84,0;2;3,5;01.12.2026\n"), std::string::npos) << csv;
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
    const std::string browser = out.path + "browser", seen = out.path + "gesehen.txt";
    {
        std::ofstream script(browser);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << seen << "'\n";
    }
    fs::permissions(browser, fs::perms::owner_all);
    const ReportRun run =
        RunReport({"--open"}, out.path, {"DISPLAY=", "BROWSER=" + browser}, program);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, folder + "Lernbericht.html\n");
    EXPECT_NE(ReadFile(folder + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);
    EXPECT_EQ(ReadFile(seen), "1\n" + folder + "Lernbericht.html\n");
    EXPECT_FALSE(fs::exists(out.path + "gefahr"));
    EXPECT_FALSE(fs::exists(folder + "gefahr"));

    // Without --open the page goes to the current folder, from the same
    // data folder.
    const ReportRun plain = RunReport({}, out.path, {}, program);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(ReadFile(out.path + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);

    const ReportRun noBrowser =
        RunReport({"--open"}, out.path, {"DISPLAY=", "BROWSER=" + out.path + "fehlt"}, program);
    EXPECT_EQ(noBrowser.status, 1);
    EXPECT_NE(noBrowser.err.find("xdg-open"), std::string::npos) << noBrowser.err;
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
