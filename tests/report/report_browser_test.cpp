// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A real browser renders the report of a small fixture: headless Chromium,
// driven over its DevTools pipe. It must load nothing but the page, log no
// error, fit a phone's width, print on A4 with each child on a page of its
// own, and its screenshot must show a picture, not one colour.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "devtools_pipe.h"
#include "program_dir.h"

namespace fs = std::filesystem;

namespace {
// What went wrong while a page loaded: errors, failed or foreign loads.
std::vector<std::string> Problems(const std::vector<std::string>& events, const std::string& url) {
    std::vector<std::string> problems;
    for (const std::string& event : events) {
        const std::string method = JsonString(event, "method");
        const bool error =
            method == "Runtime.exceptionThrown" || method == "Runtime.consoleAPICalled" ||
            method == "Network.loadingFailed" ||
            (method == "Log.entryAdded" && event.find("\"level\":\"error\"") != std::string::npos);
        const bool foreign = method == "Network.requestWillBeSent" &&
                             event.find("\"url\":\"" + url + "\"") == std::string::npos;
        if (error || foreign) problems.push_back(event.substr(0, 400));
    }
    return problems;
}

// Loads `url` in the page and returns what went wrong.
std::vector<std::string> Load(Chromium& browser, const std::string& url) {
    browser.events.clear();
    browser.Page("Page.navigate", "{\"url\":\"" + url + "\"}");
    EXPECT_TRUE(browser.WaitForEvent("Page.loadEventFired")) << url;
    // Whatever the page still logs right after its load event.
    browser.Page("Runtime.evaluate", "{\"expression\":\"1\"}");
    return Problems(browser.events, url);
}

int DistinctColours(const std::string& png) {
    SDL_Surface* picture =
        IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (picture == nullptr) return 0;
    std::set<Uint32> colours;
    const int bytes = picture->format->BytesPerPixel;
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < picture->w; ++x) {
            Uint32 value = 0;
            std::memcpy(&value, row + x * bytes, static_cast<size_t>(bytes));
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, picture->format, &r, &g, &b);
            colours.insert(static_cast<Uint32>(r << 16 | g << 8 | b));
        }
    }
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    return static_cast<int>(colours.size());
}

size_t PdfPages(const std::string& pdf) {
    size_t pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

// The page's answer to a script, as its JSON reply holds it after "value":.
std::string Evaluate(Chromium& browser, const std::string& expression) {
    std::string escaped;
    for (const char c : expression) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    std::string reply = browser.Page("Runtime.evaluate",
                                     "{\"expression\":\"" + escaped + "\",\"returnByValue\":true}");
    const size_t at = reply.find("\"value\":");
    if (at == std::string::npos) return reply;
    std::string value = reply.substr(at + 8);
    return value.substr(0, value.find_first_of(",}"));
}

// At a phone's width: the activity tables whose grade columns do not show
// without scrolling sideways, out of all ("0 of 3").
constexpr const char* kHiddenGrades = R"((() => {
  const tables = document.querySelectorAll('table.acts');
  let hidden = 0;
  for (const table of tables) {
    const box = table.closest('.scroll').getBoundingClientRect();
    const grades = table.querySelectorAll('th')[2].getBoundingClientRect();
    if (grades.right > box.right + 0.5 || grades.right > innerWidth) hidden++;
  }
  return hidden + ' of ' + tables.length;
})())";

// The smallest chart label in screen pixels.
constexpr const char* kSmallestLabel = R"((() => {
  let least = 1000;
  for (const text of document.querySelectorAll('svg text')) {
    const m = text.getScreenCTM();
    least = Math.min(least, parseFloat(getComputedStyle(text).fontSize) * Math.hypot(m.a, m.b));
  }
  return least;
})())";

// The class overview scrolled to its right end: whether it scrolled, and
// whether the first name still shows.
constexpr const char* kNamesKept = R"((() => {
  const box = document.querySelector('section.class .scroll');
  box.scrollLeft = box.scrollWidth;
  const name = box.querySelector('tbody td').getBoundingClientRect();
  const shown = box.getBoundingClientRect();
  return (box.scrollLeft > 0) + ' ' + (name.left >= shown.left - 0.5 && name.right <= shown.right);
})())";

std::string Run(const std::string& line, const char* activity, const char* rest) {
    return line + " \"" + activity + "\" " + rest + "\n";
}

// Two children in one folder, one in another; a few weeks of play.
std::string MakeReport(const TempProgramDir& one, const TempProgramDir& two,
                       const std::string& html) {
    std::string anna, ben;
    for (int day = 1; day <= 28; ++day) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d.11.2026 16:%02d:00", day, day);
        anna += Run(stamp, "Plus bis 100 einfach",
                    day % 7 == 0 ? "nach 1.0 Minuten abgebrochen (10.0%)"
                    : day < 10   ? "3.5 Minuten gespielt (Note 4, 55.0%)"
                    : day < 20   ? "3.0 Minuten gespielt (Note 2, 85.0%)"
                                 : "2.5 Minuten gespielt (Note 1, 95.0%)");
        if (day % 3 == 0)
            anna += Run(stamp, "Malnehmen mit 7", "4.0 Minuten gespielt (Note 5, 40.0%)");
        // The longest name in the menu: its grades must still show on a phone.
        if (day % 5 == 0) {
            anna +=
                Run(stamp, "Minus bis 100 mittelschwer", "3.0 Minuten gespielt (Note 2, 88.0%)");
        }
        if (day % 4 == 0) ben += Run(stamp, "Alfabet", "5.0 Minuten gespielt (Note 3, 72.0%)");
    }
    one.Write("Protocols/ANNA.txt", anna + "kaputt\n");
    // Her task record: facts of all three grids, right and wrong.
    std::string tasks;
    for (int a = 0; a <= 10; ++a) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "28.11.2026 16:%02d:00 \"Malnehmen mit 7\" %dx7=%d %d %d\n"
                      "28.11.2026 16:%02d:10 \"Plus mit 10 einfach\" %d+%d=%d %d 1500\n"
                      "28.11.2026 16:%02d:20 \"Minus mit 10 einfach\" %d-%d=%d %d 2500\n",
                      a, a, a * 7, a % 3 == 0 ? a * 7 + 1 : a * 7, 1000 + a * 400, a, a, 9, a + 9,
                      a + 9, a, 20 - a, a, 20 - 2 * a, 20 - 2 * a);
        tasks += line;
    }
    one.Write("Tasks/ANNA.txt", tasks);
    one.Write("Protocols/<B>&CO.txt", ben);
    two.Write("Protocols/ANNA.txt", ben);
    const std::string program = RuntimeDir() + "/numbolix-report";
    const pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), "-o", html.c_str(), one.path.c_str(),
              two.path.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return ReadFile(html);
}

TEST(ReportInChromium, RendersWithoutAnErrorOnAPhoneAndOnPaper) {
    TempProgramDir one, two, out;
    const std::string html = out.path + "Lernbericht.html";
    ASSERT_NE(MakeReport(one, two, html).find("<h2>ANNA</h2>"), std::string::npos);
    const std::string url = "file://" + html;
    // A page that fails on purpose: the checks must see its faults.
    const std::string broken = out.path + "kaputt.html";
    out.Write("kaputt.html",
              "<!DOCTYPE html><title>x</title><img src=\"fehlt.png\">"
              "<script>console.error('kaputt')</script>");

    Chromium browser;
    for (const char* domain : {"Runtime.enable", "Log.enable", "Page.enable", "Network.enable"}) {
        ASSERT_NE(browser.Page(domain), "") << domain << "\n" << browser.stderrText();
    }
    EXPECT_GE(Load(browser, "file://" + broken).size(), 3u);

    // A phone's width: the page itself never scrolls sideways, wide tables
    // scroll in their own box.
    browser.Page("Emulation.setDeviceMetricsOverride",
                 "{\"width\":390,\"height\":844,\"deviceScaleFactor\":1,\"mobile\":true}");
    const std::vector<std::string> problems = Load(browser, url);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    const std::string fits =
        browser.Page("Runtime.evaluate",
                     "{\"expression\":\"document.documentElement.scrollWidth <= innerWidth\","
                     "\"returnByValue\":true}");
    EXPECT_NE(fits.find("\"value\":true"), std::string::npos) << fits;
    // Each child's grades beside the activity, without scrolling sideways;
    // labels a phone can read; the overview scrolls with the names kept.
    EXPECT_EQ(Evaluate(browser, kHiddenGrades), "\"0 of 3\"");
    // ANNA's three fact grids, every cell with its title.
    EXPECT_EQ(Evaluate(browser, "document.querySelectorAll('svg.grid').length"), "3");
    EXPECT_EQ(Evaluate(browser, "document.querySelectorAll('svg.grid rect title').length"),
              std::to_string(121 + 231 + 231));
    const std::string smallest = Evaluate(browser, kSmallestLabel);
    EXPECT_GE(std::atof(smallest.c_str()), 11.0) << smallest;
    EXPECT_EQ(Evaluate(browser, kNamesKept), "\"true true\"");

    browser.Page("Emulation.setDeviceMetricsOverride",
                 "{\"width\":1000,\"height\":1400,\"deviceScaleFactor\":1,\"mobile\":false}");
    const std::string shot = FromBase64(
        JsonString(browser.Page("Page.captureScreenshot", "{\"format\":\"png\"}"), "data"));
    EXPECT_GT(DistinctColours(shot), 16) << "the screenshot is (almost) one colour";

    // A4 as the page's print style asks: the overview, then each child on
    // a page of its own.
    const std::string pdf = FromBase64(
        JsonString(browser.Page("Page.printToPDF", "{\"preferCSSPageSize\":true}"), "data"));
    EXPECT_TRUE(pdf.starts_with("%PDF")) << pdf.substr(0, 20);
    EXPECT_GE(PdfPages(pdf), 4u);
    EXPECT_TRUE(Problems(browser.events, url).empty());

    EXPECT_EQ(browser.Close(), 0) << browser.stderrText().substr(0, 2000);
}
}  // namespace
