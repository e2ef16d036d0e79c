// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The shipped sound tree: every file loads, has the one format the generator
// writes, the effects the screens play by name exist, and the generator makes
// the same bytes again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_dir.h"
#include "sound_support.h"
#include "vidl.h"
#include "whole_program.h"

namespace fs = std::filesystem;

namespace {

std::string SoundTree() {
    return SourceDir() + "/data/Sounds/";
}

unsigned Little(const std::string& b, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Every WAV below `root`, by path relative to it.
std::map<std::string, std::string> WavFiles(const fs::path& root) {
    std::map<std::string, std::string> files = FilesBelow(root.string());
    std::erase_if(files,
                  [](const auto& file) { return fs::path(file.first).extension() != ".wav"; });
    return files;
}

}  // namespace

TEST_F(SoundTest, EveryShippedFileIsShort16BitPcmThatLoads) {
    const auto files = WavFiles(SoundTree());
    ASSERT_FALSE(files.empty());
    size_t total = 0;
    for (const auto& [name, b] : files) {
        SCOPED_TRACE(name);
        total += b.size();
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Little(b, 20, 2), 1u);      // PCM
        EXPECT_EQ(Little(b, 22, 2), 1u);      // mono
        EXPECT_EQ(Little(b, 24, 4), 44100u);  // rate: the mixer's, never resampled
        EXPECT_EQ(Little(b, 34, 2), 16u);     // bits
        EXPECT_EQ(b.substr(36, 4), "data");
        const unsigned data = Little(b, 40, 4);
        EXPECT_EQ(data + 44, b.size());
        const double seconds = data / 2.0 / 44100.0;
        EXPECT_GE(seconds, 0.08);
        EXPECT_LE(seconds, 2.0);

        Mix_Chunk* chunk = Mix_LoadWAV((SoundTree() + name).c_str());
        EXPECT_NE(chunk, nullptr) << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    EXPECT_LT(total, 5u * 1024 * 1024);
}

TEST_F(SoundTest, EffectsPlayedByNameAreShipped) {
    static const char* const kNamed[] = {"Sounds/Glockenspiel 1.wav",
                                         "Sounds/Glockenspiel 5.wav",
                                         "Sounds/Schreibmaschine alt.wav",
                                         "Sounds/Schlagzeug 1.wav",
                                         "Sounds/Verwandeln.wav",
                                         "Sounds/Blupp kurz 2.wav",
                                         "Sounds/Blupp kurz 3.wav",
                                         "Sounds/Umschalten.wav",
                                         "Stimme/Jaah.wav",
                                         "Stimme/Gurgeln.wav",
                                         "Stimme/Lache verachtend.wav",
                                         "Stimme/Schlabber.wav",
                                         "Stimme/Oh no.wav"};
    for (const char* name : kNamed) {
        EXPECT_TRUE(fs::is_regular_file(SoundTree() + name)) << name;
    }
}

// The computer voice needs a few greetings, and the noise maker one set with
// a sound for every letter.
TEST_F(SoundTest, ShippedSetsFillTheirBanks) {
    struct SetCase {
        const char* folder;
        int atLeast;
    };
    static const SetCase kSets[] = {
        {"Computer/", 8}, {"Noten/", 26}, {"Sounds/", 8}, {"Stimme/", 5}};
    for (const SetCase& c : kSets) {
        SoundBank bank;
        const int files = static_cast<int>(WavFiles(SoundTree() + c.folder).size());
        EXPECT_EQ(Vidl_LoadSoundBank(SoundTree() + c.folder, bank), files) << c.folder;
        EXPECT_GE(bank.count, c.atLeast) << c.folder;
        Vidl_FreeSoundBank(bank);
    }
}

TEST(SoundData, TheGeneratorRemakesTheTreeByteForByte) {
    TempProgramDir dir;
    const std::string out = dir.path + "Remade";
    std::string output;
    ASSERT_EQ(RunCommand({MAKE_SOUNDS, out}, &output), 0) << output;

    const auto shipped = WavFiles(SoundTree());
    const auto remade = WavFiles(out);
    ExpectSameFiles(remade, shipped);
}
