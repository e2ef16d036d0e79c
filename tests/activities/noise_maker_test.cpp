// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The noise maker in a real window with SDL's dummy audio device. Its key wait
// presents no frames and drops what was queued before it, so a thread of the
// test pushes each key once the noise maker has shown its next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "glyphbox.h"
#include "noise_maker.h"
#include "program_dir.h"
#include "pushed_keys.h"
#include "sound_support.h"
#include "ui_driver.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace fs = std::filesystem;

namespace {
constexpr int kQuit = -1;  // a close request instead of a key

// What one presented frame showed and sounded.
struct Frame {
    std::string setLine;       // row 25 without the shade blocks around it
    std::vector<int> playing;  // frame counts of the chunks playing, sorted
    std::vector<Cell> cells;
};

std::mutex frameLock;
std::vector<Frame> frames;
std::atomic<int> frameCount{0};

std::string SetLine() {
    const std::string row = RowText(ScreenBuffer.cells, 25);
    const size_t first = row.find_first_not_of('\xB1');
    if (first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of('\xB1') - first + 1);
}

std::vector<int> PlayingLengths() {
    std::vector<int> lengths;
    for (int channel = 0; channel < 16; ++channel) {
        if (Mix_Playing(channel) == 0) continue;
        if (const Mix_Chunk* chunk = Mix_GetChunk(channel)) {
            lengths.push_back(static_cast<int>(chunk->alen / 4));
        }
    }
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

void RecordFrame() {
    Frame frame{SetLine(), PlayingLengths(), ScreenBuffer.cells};
    const std::lock_guard<std::mutex> hold(frameLock);
    frames.push_back(std::move(frame));
    ++frameCount;
}

void Push(int symbol) {
    if (symbol == kQuit) {
        PushTogether({QuitEvent()});
        return;
    }
    // From the feeding thread: a tap between two pumps, press and release at once.
    PushTogether({KeyDownEvent(symbol, symbol < 128 ? symbol : 0), KeyUpEvent(symbol)});
}

bool WaitForFrame(int count, const std::atomic<bool>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (frameCount.load() >= count || done.load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class NoiseMaker : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir.path + "Sounds");
        fs::create_directory(dir.path + "Sounds");
        dir.Use();
        StartTestConsole(80, 50, 1280, 1024);
        ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no audio device";
    }
    void TearDown() override { StopTestConsole(); }

    void Wav(const std::string& relative, int length) {
        fs::create_directories(fs::path(dir.path + "Sounds/" + relative).parent_path());
        WriteTestWav(dir.path + "Sounds/" + relative, length);
    }

    // Runs the noise maker, feeding `keys` one per pass; before each key
    // `beforeKey` runs on the feeding thread.
    void Run(const std::vector<int>& keys, void (*beforeKey)() = nullptr) {
        {
            const std::lock_guard<std::mutex> hold(frameLock);
            frames.clear();
        }
        frameCount = 0;
        QuitRequested = 0;
        Vidl_SetFrameHook(RecordFrame);
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            // Frame 1 shows the fixed texts, frame 2 the first set.
            int seen = 2;
            for (const int key : keys) {
                if (!WaitForFrame(seen, done, 10000) || done) return;
                for (int attempt = 0; attempt < 5; ++attempt) {
                    // Let the noise maker reach its wait, which drops earlier keys.
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    if (beforeKey) beforeKey();
                    Push(key);
                    if (key == kQuit || WaitForFrame(seen + 1, done, 3000)) break;
                }
                ++seen;
            }
            // A noise maker that never ends is ended by a close request.
            if (!WaitForFrame(1 << 30, done, 10000)) Push(kQuit);
        });
        RunNoiseMaker();
        done = true;
        feeder.join();
        Vidl_SetFrameHook(nullptr);
    }

    std::vector<Frame> Frames() {
        const std::lock_guard<std::mutex> hold(frameLock);
        return frames;
    }

    TempProgramDir dir;
};

std::string SetText(const std::string& name) {
    return "\x11 " + name + " \x10";
}
}  // namespace

// Sets in the order the listing gives them, shown in capitals and opened under
// the listing's own name; a file and a folder with a dot are no sets.
TEST_F(NoiseMaker, ChoosesSetsAndWrapsRound) {
    Wav("Computer/a.wav", 60000);
    Wav("SOUNDS/a.wav", 70000);
    Wav("stimme/a.wav", 80000);
    Wav("Alt.set/a.wav", 90000);
    dir.Write("Sounds/notes", "no set");
    Run({'a', SDLK_RIGHT, 'a', SDLK_RIGHT, 'a', SDLK_LEFT, 'a', SDLK_LEFT, SDLK_LEFT, 27});

    struct Expected {
        const char* set;
        std::vector<int> playing;
    };
    const Expected expected[] = {
        {"SOUNDS", {}},   {"SOUNDS", {70000}},   {"STIMME", {}}, {"STIMME", {80000}},
        {"COMPUTER", {}}, {"COMPUTER", {60000}}, {"STIMME", {}}, {"STIMME", {80000}},
        {"SOUNDS", {}},   {"COMPUTER", {}},
    };
    const std::vector<Frame> seen = Frames();
    ASSERT_EQ(seen.size(), std::size(expected) + 1);
    EXPECT_EQ(seen[0].setLine, "");
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i + 1].setLine, SetText(expected[i].set));
        EXPECT_EQ(seen[i + 1].playing, expected[i].playing);
    }
    // The set line is centred in white on the background's green.
    const std::vector<Cell>& first = seen[1].cells;
    EXPECT_EQ(RowText(first, 25).substr(35, 10), SetText("SOUNDS"));
    EXPECT_EQ(CellAt(first, 35, 25).foreground, 15);
    EXPECT_EQ(CellAt(first, 35, 25).background, 2);
    EXPECT_EQ(CellAt(first, 34, 25).character, 177);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(NoiseMaker, WithoutASoundsFolderStartsOnTheFirstSet) {
    Wav("Zoo/a.wav", 60000);
    Wav("Bell/a.wav", 70000);
    Run({27});
    const std::vector<Frame> seen = Frames();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].setLine, SetText("BELL"));
}

// Letters a to j play the ten sounds in name order; k to z play nothing.
TEST_F(NoiseMaker, TenSoundsOnTheFirstTenLetters) {
    for (int i = 0; i < 10; ++i) {
        Wav("Sounds/" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + " Ton.wav",
            50000 + 1000 * i);
    }
    std::vector<int> keys;
    for (int key = 'a'; key <= 'z'; ++key) keys.push_back(key);
    keys.push_back(27);
    Run(keys, [] { Mix_HaltChannel(-1); });

    const std::vector<Frame> seen = Frames();
    ASSERT_EQ(seen.size(), 28u);
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(static_cast<char>('a' + i));
        const std::vector<int> expected =
            i < 10 ? std::vector<int>{50000 + 1000 * i} : std::vector<int>{};
        EXPECT_EQ(seen[static_cast<size_t>(i) + 2].playing, expected);
    }
}

// Escape silences the noise maker's sounds, overlapping ones included, and the
// sounds other parts of the program started.
TEST_F(NoiseMaker, EscapeHaltsEveryChannel) {
    Wav("Sounds/a.wav", 200000);
    Wav("Sounds/b.wav", 210000);
    WriteTestWav(dir.path + "other.wav", 220000);
    Vidl_PlaySound(dir.path + "other.wav", 1);
    Run({'a', 'a', 'b', 27});
    const std::vector<Frame> seen = Frames();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].playing, (std::vector<int>{200000, 200000, 210000, 220000}));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(NoiseMaker, ClosedWindowHaltsSoundsAndRequestsTheEnd) {
    Wav("Sounds/a.wav", 200000);
    Run({'a', kQuit});
    const std::vector<Frame> seen = Frames();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].playing, std::vector<int>{200000});
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(QuitRequested, 1);
}

// Without a set the texts show for one frame and the noise maker returns.
TEST_F(NoiseMaker, NoSoundFolderShowsTheTextsOnce) {
    struct Case {
        const char* name;
        bool soundDirectory;
    };
    for (const Case& c : {Case{"only files", true}, Case{"no sound directory", false}}) {
        SCOPED_TRACE(c.name);
        if (c.soundDirectory) {
            Wav("a.wav", 1000);
        } else {
            fs::remove_all(dir.path + "Sounds");
        }
        Run({});
        const std::vector<Frame> seen = Frames();
        ASSERT_EQ(seen.size(), 1u);
        const std::vector<Cell>& screen = seen[0].cells;
        struct Line {
            int row;
            std::string text;
        };
        const Line lines[] = {
            {4, "\x0D KRACH MACHEN \x0D"},
            {38, "DRUECKE A BIS Z UM ZU SPIELEN"},
            {40, "DRUECKE PFEIL RECHTS ODER LINKS UM ANDERE TOENE AUSZUWAEHLEN"},
            {42, "DRUECKE ESC ZUM BEENDEN"},
        };
        for (const Line& line : lines) {
            const int column = (80 - static_cast<int>(line.text.size())) / 2;
            EXPECT_EQ(
                RowText(screen, line.row).substr(static_cast<size_t>(column), line.text.size()),
                line.text);
            EXPECT_EQ(CellAt(screen, column, line.row).foreground, 6);
            EXPECT_EQ(CellAt(screen, column, line.row).background, 2);
            EXPECT_EQ(CellAt(screen, column - 1, line.row).character, 177);
        }
        EXPECT_EQ(seen[0].setLine, "");
    }
}
