// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// `cmake --install` into a temporary prefix: the program directory with its
// data, the links in bin/, the template, the launcher and its icons; the
// installed program started through the link by two accounts, by a new
// account after the administrator's file and by one without a home; a
// second install over an older install's files.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install_support.h"
#include "program_dir.h"
#include "settings.h"
#include "whole_program.h"

namespace fs = std::filesystem;

namespace {

const char* const kAppId = "org.numbolix.numbolix";
const std::string kLauncher = std::string("share/applications/") + kAppId + ".desktop";
const std::string kReportLauncher =
    std::string("share/applications/") + kAppId + ".Lernbericht.desktop";
const std::string kMetainfo = std::string("share/metainfo/") + kAppId + ".metainfo.xml";

// Blanks, a shell's and the launcher's special signs: the launcher must
// still name the program exactly.
const char* const kPrefixName = "Kinder $HOME `100%` \"x\"";

struct Installation {
    Installation()
        : prefix(scratch.path + kPrefixName + "/"), programDir(prefix + "lib/numbolix/") {}

    // `cmake --install` of this build; its exit status, output in `log`.
    int Install() {
        return RunCommand({CMAKE_PROGRAM, "--install", BUILD_DIR, "--prefix", prefix}, &log);
    }
    std::string Read(const std::string& relative) const { return ReadFile(prefix + relative); }
    void Write(const std::string& relative, const std::string& text) const {
        WriteFile(prefix + relative, text);
    }

    TempProgramDir scratch;  // only for its temporary folder
    std::string prefix;
    std::string programDir;
    std::string log;
};

// The [Desktop Entry] group of a launcher, key by key, values as written.
std::map<std::string, std::string> LauncherKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
        const size_t equals = line.find('=');
        if (inEntry && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// An Exec value as the desktop reads it: first the string escapes, then the
// field codes (only %% here, a plain %), then the words with their quoting.
// No words for a malformed value.
std::vector<std::string> ExecWords(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else if (value[i] == '%') {
            if (i + 1 == value.size() || value[i + 1] != '%') return {};
            text += '%';
            ++i;
        } else {
            text += value[i];
        }
    }
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return {};
    if (inWord) words.push_back(word);
    return words;
}

std::string Screen(const std::string& dump) {
    return ReadFile(dump);
}

bool WaitForScreen(const std::string& dump, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Screen(dump).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never shown: " << text << "\n" << Screen(dump);
    return false;
}

// The icon a window shows its window manager (_NET_WM_ICON: width, height,
// then one ARGB value per pixel); the first one given.
Picture WindowIcon(XServer& x, XWindow window) {
    Display* display = x.connection;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Picture p;
    if (XGetWindowProperty(display, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return p;
    // Format 32 arrives as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    if (count >= 2 && values[0] * values[1] <= count - 2) {
        p.width = static_cast<int>(values[0]);
        p.height = static_cast<int>(values[1]);
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            const unsigned long v = values[2 + i];
            p.pixels.push_back({static_cast<uint8_t>(v >> 16 & 0xFF),
                                static_cast<uint8_t>(v >> 8 & 0xFF), static_cast<uint8_t>(v & 0xFF),
                                static_cast<uint8_t>(v >> 24 & 0xFF)});
        }
    }
    XFree(data);
    return p;
}

}  // namespace

TEST(Install, PutsProgramDataLinksLauncherAndIconsInPlace) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;

    for (const char* program : {"numbolix", "numbolix-passwd", "numbolix-report"}) {
        const fs::path path = in.programDir + program;
        EXPECT_TRUE(fs::is_regular_file(path)) << program;
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none)
            << program;
        // A relative link on the PATH, so the prefix may move.
        const fs::path link = in.prefix + "bin/" + program;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << fs::read_symlink(link);
        EXPECT_EQ(fs::canonical(link), fs::canonical(path));
        EXPECT_TRUE(fs::is_regular_file(in.prefix + "share/man/man1/" + program + ".1")) << program;
    }
    // The program's own data as in the source; what a child's runs write
    // never lies in the installed tree, and the settings every new account
    // starts with lie below share/.
    const auto data = FilesBelow(SourceDir() + "/data");
    ASSERT_TRUE(data.count("Numbolix.ini"));
    ASSERT_TRUE(data.count("Data/Media/Numbolix.bmp"));
    for (const auto& [name, bytes] : data) {
        SCOPED_TRACE(name);
        if (name == "Numbolix.ini" || name.rfind("Protocols/", 0) == 0 ||
            name.rfind("Diaries/", 0) == 0)
            continue;
        ASSERT_TRUE(fs::is_regular_file(in.programDir + name));
        EXPECT_TRUE(ReadFile(in.programDir + name) == bytes) << "differs";
    }
    for (const char* written : {"Numbolix.ini", "Protocols", "Diaries"})
        EXPECT_FALSE(fs::exists(in.programDir + written)) << written;
    EXPECT_TRUE(in.Read("share/numbolix/Numbolix.ini") == data.at("Numbolix.ini"));
    // The parents' guide where the manual page says it is.
    EXPECT_TRUE(in.Read("share/doc/numbolix/Anleitung.md") ==
                ReadFile(SourceDir() + "/Anleitung.md"));
    EXPECT_NE(ReadFile(in.prefix + "share/man/man1/numbolix.1")
                  .find("/usr/share/doc/numbolix/Anleitung.md"),
              std::string::npos);
    for (const char* folder : {"Data/Fonts", "Data/Palettes", "Sounds/Computer"})
        EXPECT_TRUE(fs::is_directory(in.programDir + folder)) << folder;

    const auto icons = FilesBelow(SourceDir() + "/packaging/icons");
    ASSERT_FALSE(icons.empty());
    for (const auto& [name, bytes] : icons) {
        const fs::path path = fs::path(name);  // "<n>x<n>/numbolix.png"
        const std::string installed = "share/icons/hicolor/" + path.parent_path().string() +
                                      "/apps/" + path.filename().string();
        EXPECT_TRUE(in.Read(installed) == bytes) << installed;
    }
    EXPECT_TRUE(fs::is_regular_file(in.prefix + kLauncher));
    EXPECT_TRUE(fs::is_regular_file(in.prefix + kMetainfo));
}

TEST(Install, LaunchersAreValidAndNameTheInstalledPrograms) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    struct LauncherCase {
        std::string file, name, categories;
        std::vector<std::string> exec;  // the program in the program folder, then arguments
    };
    const LauncherCase kLaunchers[] = {
        {kLauncher, "Numbolix", "Education;Math;", {"numbolix"}},
        {kReportLauncher, "Numbolix Lernbericht", "Education;", {"numbolix-report", "--open"}},
    };
    for (const LauncherCase& c : kLaunchers) {
        SCOPED_TRACE(c.file);
        const std::string launcher = in.prefix + c.file;
        std::string output;
        EXPECT_EQ(RunCommand({"desktop-file-validate", launcher}, &output), 0) << output;
        EXPECT_EQ(output, "");

        auto keys = LauncherKeys(ReadFile(launcher));
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Name"], c.name);
        EXPECT_EQ(keys["Icon"], "numbolix");
        EXPECT_EQ(keys["Categories"], c.categories);
        EXPECT_FALSE(keys["Comment"].empty());
        EXPECT_FALSE(keys["Comment[de]"].empty());
        EXPECT_NE(keys["Comment"], keys["Comment[de]"]);
        std::vector<std::string> exec = c.exec;
        exec[0] = in.programDir + exec[0];
        EXPECT_EQ(ExecWords(keys["Exec"]), exec) << keys["Exec"];
        EXPECT_EQ(keys["TryExec"], exec[0]);
    }
}

// The texts between each <tag ...> and its </tag>, in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
    std::vector<std::string> found;
    for (size_t at = xml.find("<" + tag); at != std::string::npos;
         at = xml.find("<" + tag, at + 1)) {
        const size_t open = xml.find('>', at);
        const size_t close = xml.find("</" + tag + ">", at);
        const char after = xml[at + 1 + tag.size()];
        if (open == std::string::npos || close == std::string::npos || close < open ||
            (after != '>' && after != ' '))
            continue;
        found.push_back(xml.substr(open + 1, close - open - 1));
    }
    return found;
}

// appstreamcli's pedantic verdict on a metainfo file, offline: its exit
// status, and every finding (error, warning, info or pedantic note).
int ValidateMetainfo(const std::string& path, std::string& complaints) {
    std::string output;
    const int status =
        RunCommand({"appstreamcli", "validate", "--pedantic", "--no-net", path}, &output);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1 && std::string("EWIP").find(line[0]) != std::string::npos &&
            line[1] == ':')
            complaints += line + "\n";
    }
    if (status != 0) complaints += output;
    return status;
}

TEST(Install, MetainfoValidatesAndNamesTheLauncher) {
    Installation in;
    // What earlier installs named otherwise goes: the launcher under the
    // program's own name, those and the description under the id with a
    // capital letter.
    const char* const kOld[] = {"applications/numbolix.desktop",
                                "applications/org.numbolix.Numbolix.desktop",
                                "applications/org.numbolix.Numbolix.Lernbericht.desktop",
                                "metainfo/org.numbolix.Numbolix.metainfo.xml"};
    fs::create_directories(in.prefix + "share/applications");
    fs::create_directories(in.prefix + "share/metainfo");
    for (const char* old : kOld) {
        in.Write(std::string("share/") + old, "[Desktop Entry]\nName=Numbolix\n");
    }
    ASSERT_EQ(in.Install(), 0) << in.log;
    for (const char* old : kOld) {
        EXPECT_FALSE(fs::exists(in.prefix + "share/" + old)) << old;
    }

    const std::string path = in.prefix + kMetainfo;
    std::string complaints;
    EXPECT_EQ(ValidateMetainfo(path, complaints), 0) << complaints;
    EXPECT_EQ(complaints, "");

    const std::string xml = ReadFile(path);
    EXPECT_EQ(Elements(xml, "id"), std::vector<std::string>{kAppId});
    const std::vector<std::string> launchable = Elements(xml, "launchable");
    ASSERT_EQ(launchable.size(), 1u);
    EXPECT_EQ("share/applications/" + launchable[0], kLauncher);
    EXPECT_TRUE(fs::is_regular_file(in.prefix + kLauncher));
    // English and German, each its own words.
    EXPECT_NE(xml.find("<summary>"), std::string::npos);
    EXPECT_NE(xml.find("<summary xml:lang=\"de\">"), std::string::npos);
    EXPECT_NE(xml.find("<p xml:lang=\"de\">"), std::string::npos);
    const std::vector<std::string> summaries = Elements(xml, "summary");
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_NE(summaries[0], summaries[1]);
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    EXPECT_EQ(Elements(xml, "project_license"),
              std::vector<std::string>{"GPL-3.0-or-later AND OFL-1.1"});
    const std::vector<std::string> homepage = Elements(xml, "url");
    ASSERT_EQ(homepage.size(), 1u);
    EXPECT_EQ(homepage[0].rfind("https://", 0), 0u) << homepage[0];
    // A release for each version of the changelog, dated as its entry.
    std::istringstream changelog(ReadFile(SourceDir() + "/debian/changelog"));
    std::vector<std::string> releases;
    std::string version;
    for (std::string line; std::getline(changelog, line);) {
        if (line.rfind("numbolix (", 0) == 0) version = line.substr(10, line.find(')') - 10);
        const size_t date = line.find(">  ");
        if (line.rfind(" -- ", 0) != 0 || date == std::string::npos) continue;
        std::tm day{};
        ASSERT_NE(strptime(line.c_str() + date + 3, "%a, %d %b %Y", &day), nullptr) << line;
        char iso[16];
        ASSERT_GT(std::strftime(iso, sizeof iso, "%Y-%m-%d", &day), 0u);
        releases.push_back("<release version=\"" + version + "\" date=\"" + iso + "\"/>");
    }
    ASSERT_FALSE(releases.empty());
    std::vector<std::string> listed;
    for (size_t at = xml.find("<release "); at != std::string::npos;
         at = xml.find("<release ", at + 1)) {
        listed.push_back(xml.substr(at, xml.find('>', at) + 1 - at));
    }
    EXPECT_EQ(listed, releases);
    // Without a published address AppStream cannot take pictures.
    EXPECT_TRUE(Elements(xml, "screenshot").empty());
}

// With the address where docs/ is published, the README's pictures are listed.
TEST(Install, MetainfoListsTheReadmePicturesAtTheirAddress) {
    TempProgramDir scratch;
    const std::string out = scratch.path + "with-pictures.metainfo.xml";
    const std::string url = "https://example.org/numbolix/docs/";
    std::string log;
    ASSERT_EQ(RunCommand({CMAKE_PROGRAM, "-DNUMBOLIX_SOURCE_DIR=" + SourceDir(),
                          std::string("-DNUMBOLIX_APP_ID=") + kAppId, "-DSCREENSHOT_URL=" + url,
                          "-DOUT=" + out, "-P", SourceDir() + "/packaging/metainfo.cmake"},
                         &log),
              0)
        << log;
    std::string complaints;
    EXPECT_EQ(ValidateMetainfo(out, complaints), 0) << complaints;
    EXPECT_EQ(complaints, "");

    const std::string xml = ReadFile(out);
    const std::string readme = ReadFile(SourceDir() + "/README.md");
    const std::vector<std::string> images = Elements(xml, "image");
    EXPECT_EQ(images.size(), 6u);
    for (const std::string& image : images) {
        ASSERT_EQ(image.rfind(url, 0), 0u) << image;
        const std::string name = image.substr(url.size());
        EXPECT_TRUE(fs::is_regular_file(SourceDir() + "/docs/" + name)) << name;
        EXPECT_NE(readme.find("(docs/" + name + ")"), std::string::npos) << name;
    }
    EXPECT_EQ(Elements(xml, "caption").size(), 12u);
    // A value that is no web address is refused rather than written.
    EXPECT_NE(
        RunCommand({CMAKE_PROGRAM, "-DNUMBOLIX_SOURCE_DIR=" + SourceDir(),
                    std::string("-DNUMBOLIX_APP_ID=") + kAppId, "-DSCREENSHOT_URL=/home/anna/docs/",
                    "-DOUT=" + out + "2", "-P", SourceDir() + "/packaging/metainfo.cmake"},
                   &log),
        0);
    EXPECT_FALSE(fs::exists(out + "2"));
}

// The installed program started as `account` through bin/numbolix.
std::unique_ptr<RunningProgram> StartAs(XServer& x, const Installation& in,
                                        const TestAccount& account,
                                        const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> line = account.Run({in.prefix + "bin/numbolix"});
    line.insert(line.end(), arguments.begin(), arguments.end());
    const std::string program = line.front();
    line.erase(line.begin());
    std::vector<std::string> environment = account.Environment();
    environment.push_back("NUMBOLIX_SCREEN_DUMP=" + account.home + "/screen.txt");
    // The prefix holds a double quote, which clang's symbolizer cannot read.
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") + ":symbolize=0");
    return std::make_unique<RunningProgram>(x, program, line, environment);
}

// Owner and mode of a file or folder.
std::pair<uid_t, unsigned> OwnerAndMode(const std::string& path) {
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) return {static_cast<uid_t>(-1), 0};
    return {info.st_uid, info.st_mode & 07777};
}

// The installed tree is only read: two children with their own logins each
// get a private data folder with the shipped settings, their own name,
// count and journal, and neither touches the other's files.
TEST(Install, EachAccountPlaysInItsOwnPrivateFolderAndTheTreeStaysAsInstalled) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    // The accounts reach the tree as any user would reach /usr.
    fs::permissions(in.scratch.path, fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    const auto installed = TreeListing(in.prefix);
    const std::string shipped = ReadFile(SourceDir() + "/data/Numbolix.ini");

    XServer x;
    struct Child {
        const char* keys;
        const char* name;
        TestAccount account;
    };
    Child children[] = {{"a n n a", "ANNA", TestAccount(in.scratch.path + "anna", 61001)},
                        {"b e n", "BEN", TestAccount(in.scratch.path + "ben", 61002)}};
    std::map<std::string, std::string> annasFiles;
    for (Child& child : children) {
        SCOPED_TRACE(child.name);
        const std::string dump = child.account.home + "/screen.txt";
        auto program = StartAs(x, in, child.account);
        ASSERT_TRUE(WaitForScreen(dump, "Hallo. Wie heisst du?")) << program->Stderr();
        if (annasFiles.empty()) {
            // Found beside the real file, not beside the link.
            const Picture shown = WindowIcon(x, program->WaitForWindow());
            const Picture icon =
                LoadPicture(in.programDir + "Data/Media/Numbolix.bmp", PictureLoader::Bmp);
            ASSERT_EQ(icon.width, 32);
            EXPECT_TRUE(shown.pixels == icon.pixels) << "the window shows another icon";
        }
        program->Key(std::string(child.keys) + " Return");
        ASSERT_TRUE(WaitForScreen(dump, "HALLO " + std::string(child.name) + " \u2665"));
        program->Key("Escape");
        ASSERT_TRUE(WaitForScreen(dump, "Bist du sicher?"));
        program->Key("Left Return");
        EXPECT_EQ(program->WaitExit(), 0) << program->Stderr();

        const std::string folder = child.account.DataFolder();
        for (const char* made : {"", "Protocols", "Diaries"}) {
            EXPECT_EQ(OwnerAndMode(folder + made), std::make_pair(child.account.uid, 0700u))
                << made;
        }
        const std::string settings = folder + "Numbolix.ini";
        EXPECT_EQ(OwnerAndMode(settings).first, child.account.uid);
        // The shipped file with its comments, and this child's values in it.
        EXPECT_EQ(ReadFile(settings).substr(0, 80), shipped.substr(0, 80));
        EXPECT_EQ(IniReadString("GENERAL", "PLAYER_NAME", "", settings), child.name);
        EXPECT_EQ(IniReadString("GENERAL", "RUN_COUNT", "", settings), "1");
        EXPECT_NE(ReadFile(folder + "Protocols/" + child.name + ".txt")
                      .find(" Name auf " + std::string(child.name) + " geaendert\n"),
                  std::string::npos);
        if (annasFiles.empty()) {
            annasFiles = TreeListing(children[0].account.home + "/.local");
        }
    }
    EXPECT_EQ(TreeListing(children[0].account.home + "/.local"), annasFiles)
        << "Ben's run changed Anna's files";
    EXPECT_FALSE(fs::exists(children[1].account.DataFolder() + "Protocols/ANNA.txt"));
    EXPECT_EQ(TreeListing(in.prefix), installed) << "the installed tree was written";
}

// The parents' launcher's command: the learning report of the account that
// starts it, written into that account's data folder and handed to the
// browser (xdg-open, here with a browser that notes what it was given).
TEST(Install, TheReportLauncherOpensTheAccountsOwnReport) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    // The account reaches the tree as any user would reach /usr.
    fs::permissions(in.scratch.path, static_cast<fs::perms>(0755));
    std::string output;
    const std::vector<std::string> exec =
        ExecWords(LauncherKeys(ReadFile(in.prefix + kReportLauncher))["Exec"]);
    ASSERT_EQ(exec.size(), 2u);

    const TestAccount anna(in.scratch.path + "anna", 61003);
    const std::string folder = anna.DataFolder();
    fs::create_directories(folder + "Protocols");
    std::ofstream(folder + "Protocols/ANNA.txt")
        << "01.12.2026 16:00:00 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 84.0%)\n";
    const std::string browser = in.scratch.path + "browser";
    // Written whole under its name, as the report no longer waits for it.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$HOME/gesehen.tmp\"\n"
                              "mv \"$HOME/gesehen.tmp\" \"$HOME/gesehen.txt\"\n";
    fs::permissions(browser, fs::perms::owner_all | fs::perms::others_read |
                                 fs::perms::others_exec | fs::perms::group_read |
                                 fs::perms::group_exec);
    ASSERT_EQ(RunCommand({"chown", "-R", std::to_string(anna.uid) + ":" + std::to_string(anna.gid),
                          anna.home}),
              0);
    const auto installed = TreeListing(in.prefix);

    std::vector<std::string> line{"env", "DISPLAY=", "BROWSER=" + browser};
    for (const std::string& e : anna.Environment()) line.push_back(e);
    for (const std::string& word : anna.Run(exec)) line.push_back(word);
    EXPECT_EQ(RunCommand(line, &output), 0) << output;
    EXPECT_EQ(output, folder + "Lernbericht.html\n");
    const std::string seen = anna.home + "/gesehen.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(seen) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ReadFile(seen), folder + "Lernbericht.html\n");
    EXPECT_NE(ReadFile(folder + "Lernbericht.html").find("<h2>ANNA</h2>"), std::string::npos);
    EXPECT_EQ(OwnerAndMode(folder + "Lernbericht.html"), std::make_pair(anna.uid, 0600u));
    EXPECT_EQ(TreeListing(in.prefix), installed) << "the installed tree was written";
}

// numbolix-passwd as `account`, the password on its standard input; its
// exit status, what it said in `output`.
int PasswdAs(const Installation& in, const TestAccount& account, const std::string& password,
             const std::vector<std::string>& options, std::string& output) {
    std::vector<std::string> line{"sh", "-c", "printf '%s\\n' \"$0\" | \"$@\"", password, "env"};
    for (const std::string& e : account.Environment()) line.push_back(e);
    for (const std::string& word : account.Run({in.prefix + "bin/numbolix-passwd"}))
        line.push_back(word);
    line.insert(line.end(), options.begin(), options.end());
    return RunCommand(line, &output);
}

// An administrator's settings (below the prefix's etc/, as /etc/numbolix/
// for the package) reach every account started for the first time after
// them, and only those; numbolix-passwd changes the file that the
// account's trainer reads.
TEST(Install, NewAccountsStartFromTheAdministratorsFile) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    fs::permissions(in.scratch.path,
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string admin = in.prefix + "etc/numbolix/Numbolix.ini";
    fs::create_directories(in.prefix + "etc/numbolix");
    fs::copy_file(in.prefix + "share/numbolix/Numbolix.ini", admin);
    ASSERT_TRUE(IniWriteBatch({{"GENERAL", "FULLSCREEN", "0"},
                               {"GENERAL", "RESOLUTION_X", "640"},
                               {"GENERAL", "RESOLUTION_Y", "400"},
                               {"GENERAL", "KIND_COMMENTS", "0"}},
                              admin));
    std::string output;
    ASSERT_EQ(
        PasswdAs(in, TestAccount(in.scratch.path + "root", 0), "Schule", {"--file", admin}, output),
        0)
        << output;
    const std::string adminText = ReadFile(admin);

    XServer x;
    TestAccount carla(in.scratch.path + "carla", 61003);
    auto program = StartAs(x, in, carla, {"carla"});
    ASSERT_NE(program->WaitForWindow(), 0u);
    const WindowGeometry g = program->Geometry();
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 400);
    EXPECT_EQ(program->RepeatUntilExit([&] { program->CloseWindow(); }), 0) << program->Stderr();
    const std::string settings = carla.DataFolder() + "Numbolix.ini";
    EXPECT_EQ(IniReadString("GENERAL", "KIND_COMMENTS", "", settings), "0");
    const std::string schoolHash = IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", admin);
    EXPECT_EQ(IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", settings), schoolHash);
    EXPECT_NE(ReadFile(settings).find("; Numbolix settings."), std::string::npos);

    // A later change reaches a new account, not Carla's file (the classic
    // comments she was given stay hers); her own password goes into her
    // file, the one her trainer reads.
    ASSERT_TRUE(IniWriteString("GENERAL", "KIND_COMMENTS", "1", admin));
    ASSERT_EQ(PasswdAs(in, carla, "Carla", {}, output), 0) << output;
    EXPECT_NE(output.find(settings), std::string::npos) << output;
    EXPECT_EQ(IniReadString("GENERAL", "KIND_COMMENTS", "", settings), "0");
    EXPECT_NE(IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", settings), schoolHash);
    EXPECT_EQ(IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", admin), schoolHash);

    // numbolix-passwd alone makes a new account's folder as the trainer would.
    TestAccount dora(in.scratch.path + "dora", 61004);
    ASSERT_EQ(PasswdAs(in, dora, "Dora", {}, output), 0) << output;
    const std::string doras = dora.DataFolder() + "Numbolix.ini";
    EXPECT_EQ(IniReadString("GENERAL", "KIND_COMMENTS", "", doras), "1");
    EXPECT_EQ(IniReadString("GENERAL", "RESOLUTION_X", "", doras), "640");
    EXPECT_EQ(OwnerAndMode(dora.DataFolder()), std::make_pair(dora.uid, 0700u));
    EXPECT_TRUE(fs::is_directory(dora.DataFolder() + "Protocols"));
    EXPECT_NE(ReadFile(admin), adminText);  // only by the change above
}

// Without a folder to write into the program says so and ends with 245
// before it opens a window; nothing is written anywhere below the scratch
// folder, where the homes would be.
TEST(Install, WithoutAUsableHomeTheProgramSaysSoAndWritesNothing) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    fs::create_directories(in.scratch.path + "home");
    in.scratch.Write("plain-file", "");
    const auto before = TreeListing(in.scratch.path);
    struct Case {
        std::vector<std::string> environment;
        const char* says;
    };
    const Case kCases[] = {
        {{"HOME=", "XDG_DATA_HOME="}, "Neither XDG_DATA_HOME nor HOME names an absolute path."},
        {{"HOME=home", "XDG_DATA_HOME=share"}, "Neither XDG_DATA_HOME nor HOME"},
        {{"HOME=" + in.scratch.path + "plain-file", "XDG_DATA_HOME="}, "Cannot create"},
        {{"HOME=" + in.scratch.path + "home", "XDG_DATA_HOME=" + in.scratch.path + "plain-file"},
         "Cannot create"},
    };
    XServer x;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.environment[0] + " " + c.environment[1]);
        std::vector<std::string> environment = c.environment;
        environment.push_back("NUMBOLIX_NO_MESSAGE_BOX=1");
        RunningProgram program(x, in.prefix + "bin/numbolix", {}, environment);
        EXPECT_EQ(program.WaitExit(), 245);
        EXPECT_NE(program.Stderr().find("Can't find a folder for the settings and the journals."),
                  std::string::npos)
            << program.Stderr();
        EXPECT_NE(program.Stderr().find(c.says), std::string::npos) << program.Stderr();
    }
    // The message in its box, as every start-up failure shows it.
    RunningProgram boxed(x, in.programDir + "numbolix", {}, {"HOME=", "XDG_DATA_HOME="});
    EXPECT_TRUE(boxed.DismissMessageBox());
    EXPECT_EQ(boxed.WaitExit(), 245);
    EXPECT_TRUE(x.FindWindows(RunningProgram::kWindowTitle).empty());
    EXPECT_EQ(TreeListing(in.scratch.path), before);
}

// An upgrade over an older install that kept a child's settings and
// journals beside the program keeps them there, and mends the program's
// own data.
TEST(Install, SecondInstallKeepsSettingsAndJournalsAndMendsData) {
    Installation in;
    ASSERT_EQ(in.Install(), 0) << in.log;
    struct FileCase {
        const char* relative;
        const char* written;
        bool kept;  // else: back to the shipped bytes
    };
    const FileCase kFiles[] = {
        {"Numbolix.ini", "[GENERAL]\nPLAYER_NAME=ANNA\nRUN_COUNT=41\n[HIGHSCORE_ANNA]\nX=1\n",
         true},
        {"Protocols/ANNA.txt", "01.02.2026 10:00:00 Plus bis 100 einfach: Note 1\n", true},
        {"Diaries/ANNA.txt", "01.02.2026 10:05:00 Heute war schoen.\n", true},
        {"Data/Palettes/EGA.dat", "kaputt", false},
        {"Data/Media/Numbolix.bmp", "", false},
    };
    for (const FileCase& f : kFiles) in.Write("lib/numbolix/" + std::string(f.relative), f.written);
    fs::remove(in.programDir + "Data/Fonts/ASCII.fon");

    ASSERT_EQ(in.Install(), 0) << in.log;
    for (const FileCase& f : kFiles) {
        const std::string now = ReadFile(in.programDir + f.relative);
        if (f.kept) {
            EXPECT_EQ(now, f.written) << f.relative;
        } else {
            EXPECT_TRUE(now == ReadFile(SourceDir() + "/data/" + f.relative)) << f.relative;
        }
    }
    EXPECT_TRUE(ReadFile(in.programDir + "Data/Fonts/ASCII.fon") ==
                ReadFile(SourceDir() + "/data/Data/Fonts/ASCII.fon"));
    EXPECT_TRUE(fs::is_symlink(in.prefix + "bin/numbolix"));
    EXPECT_TRUE(fs::exists(in.prefix + "bin/numbolix"));
}
