// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "scoring_driver.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform_files.h"
#include "sound_support.h"
#include "text_match.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
// The character code the box frame is drawn with. ReadBox finds the box by it.
constexpr int kFrame = 219;

// Returns -1 off screen, so the edge-following loops stop at the border instead of reading past
// the cells.
int Character(const std::vector<Cell>& cells, int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenBuffer.width || y >= ScreenBuffer.height) return -1;
    return CellAt(cells, x, y).character;
}

// Empty cells may hold 0 instead of a blank, so both are stripped.
std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}
}  // namespace

ShownBox ReadBox(const std::vector<Cell>& cells) {
    ShownBox box;
    int left = -1;
    int top = -1;
    // The first frame cell in row-major order is taken as the top-left corner.
    for (int y = 0; y < ScreenBuffer.height && top < 0; ++y) {
        for (int x = 0; x < ScreenBuffer.width; ++x) {
            if (Character(cells, x, y) == kFrame) {
                left = x;
                top = y;
                break;
            }
        }
    }
    if (top < 0) return box;
    // The right edge is found on the row below the top, because the top row carries the title
    // between frame cells.
    int right = left + 1;
    while (right < ScreenBuffer.width && Character(cells, right, top + 1) != kFrame) ++right;
    int bottom = top;
    while (Character(cells, left, bottom + 1) == kFrame) ++bottom;
    box.width = right - left + 1;

    for (int x = left + 1; x < right; ++x) {
        const Cell& cell = CellAt(cells, x, top);
        if (cell.character == kFrame) continue;
        if (box.title.empty()) box.titleBlink = cell.blink;
        box.title += static_cast<char>(cell.character);
    }
    // Text starts two cells in from the frame and skips the frame plus one padding cell on every
    // side. The colours are read from the first text cell.
    for (int y = top + 2; y <= bottom - 2; ++y) {
        std::string line;
        for (int x = left + 2; x <= right - 2; ++x) {
            line += static_cast<char>(CellAt(cells, x, y).character);
        }
        if (y > top + 2) box.text += "\n";
        box.text += TrimRight(line);
    }
    const Cell& inside = CellAt(cells, left + 2, top + 2);
    box.foreground = inside.foreground;
    box.background = inside.background;
    return box;
}

UiScript DismissBoxes(const std::vector<std::string>& shownTexts, std::vector<ShownBox>& boxes) {
    UiScript steps;
    for (const std::string& text : shownTexts) {
        steps.push_back(WaitFor(text));
        // `boxes` is captured by reference and filled while the script runs, so it must outlive
        // the run. The sound thread count is taken while the box is showing.
        steps.push_back(Call([&boxes] {
            boxes.push_back(ReadBox(ScreenBuffer.cells));
            boxes.back().soundThreads = Vidl_SoundThreadCount();
        }));
        steps.push_back(Return());
    }
    return steps;
}

int64_t StartedSecondsAgo(int64_t runSeconds) {
    using namespace std::chrono;
    // When less than 100 ms remain in the current second, a 120 ms sleep crosses into the next
    // one. The returned start and the evaluation right after it then fall in the same second,
    // keeping the duration at `runSeconds`.
    const auto into = system_clock::now().time_since_epoch() % seconds{1};
    if (into > milliseconds{900}) std::this_thread::sleep_for(milliseconds{120});
    return std::time(nullptr) - runSeconds;
}

std::vector<std::string> ProtocolLines(const TempProgramDir& dir, const std::string& player) {
    // Matches the dd.mm.yyyy hh:mm:ss stamp, and group 1 keeps the rest of the line.
    const char* const stamped = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d (.*))";
    std::vector<std::string> lines;
    std::istringstream in(dir.Read("Protocols/" + player + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<MatchGroups> match = WholeMatchGroups(line, stamped);
        lines.push_back(match ? (*match)[1] : line);
    }
    return lines;
}

std::string ScoreStoreStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

void OnlyLongSounds(const std::vector<std::string>& relativePaths) {
    Vidl_StopSounds();
    for (const char* sound : {"Sounds/Schlagzeug 1.wav", "Stimme/Jaah.wav", "Stimme/Gurgeln.wav",
                              "Stimme/Lache verachtend.wav", "Stimme/Schlabber.wav",
                              "Stimme/Oh no.wav", "Sounds/Verwandeln.wav"}) {
        std::filesystem::remove(SoundDirectory + sound);
    }
    // 5 * 44100 samples make the five seconds, assuming 44100 samples a second. Effects are
    // stopped before files are removed or rewritten.
    for (const std::string& path : relativePaths) WriteTestWav(SoundDirectory + path, 5 * 44100);
}
