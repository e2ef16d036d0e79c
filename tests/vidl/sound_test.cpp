// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Playing effects by name, sound banks and shut-down with effects still playing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform_files.h"
#include "program_dir.h"
#include "sound_support.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace fs = std::filesystem;

namespace {

// Polls `condition` every millisecond for at most `limitMs`.
template <typename Condition>
bool WaitFor(Condition condition, unsigned limitMs) {
    const unsigned start = NowMs();
    while (!condition()) {
        if (ElapsedSince(start) > limitMs) return false;
        SDL_Delay(1);
    }
    return true;
}

// Threads of effects that are still playing; playing a file that does not
// exist joins those that have finished.
int LiveSoundThreads() {
    Vidl_PlaySound("", 1);
    return Vidl_SoundThreadCount();
}

struct BankCase {
    const char* name;
    int wavs;       // "wNNN.wav", file i holding 200 + i frames
    int textFiles;  // not sound: some named .wav, some .txt
    int expected;
    bool createFolder;
    bool subfolder;  // a folder of WAVs inside
};

const BankCase kBanks[] = {
    {"two WAVs and a text file", 2, 1, 2, true, false},
    {"300 WAVs among text files stop at 256", 300, 6, 256, true, false},
    {"exactly 256 WAVs", 256, 0, 256, true, false},
    {"a subfolder is skipped", 1, 0, 1, true, true},
    {"only text files", 0, 3, 0, true, false},
    {"empty folder", 0, 0, 0, true, false},
    {"missing folder", 0, 0, 0, false, false},
};

void PrintTo(const BankCase& c, std::ostream* out) {
    *out << c.name;
}

class BankTest : public SoundTest, public ::testing::WithParamInterface<BankCase> {};

}  // namespace

TEST_P(BankTest, LoadsFilesInListingOrderWithoutGaps) {
    const BankCase& c = GetParam();
    TempProgramDir dir;
    const std::string folder = dir.path + "Set/";
    std::map<std::string, int> frames;
    if (c.createFolder) {
        fs::create_directories(folder);
        for (int i = 0; i < c.wavs; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "w%03d.wav", i);
            WriteTestWav(folder + name, 200 + i);
            frames[name] = 200 + i;
        }
        for (int i = 0; i < c.textFiles; ++i) {
            WriteFile(folder + "text" + std::to_string(i) + (i % 2 ? ".wav" : ".txt"),
                      "kein Klang\n");
        }
        if (c.subfolder) {
            fs::create_directories(folder + "Sub.wav");
            WriteTestWav(folder + "Sub.wav/inner.wav", 500);
        }
    }

    SoundBank bank;
    bank.count = 7;  // whatever a bank held before, loading starts at 0
    EXPECT_EQ(Vidl_LoadSoundBank(folder, bank), c.expected);
    EXPECT_EQ(bank.count, c.expected);

    // The k-th chunk is the k-th loadable file the listing gives.
    std::vector<int> expectedFrames;
    for (const DirectoryEntry& entry : Platform_ListDirectory(folder)) {
        auto it = frames.find(entry.name);
        if (it != frames.end()) expectedFrames.push_back(it->second);
    }
    for (int k = 0; k < bank.count; ++k) {
        ASSERT_NE(bank.chunks[k], nullptr) << k;
        ASSERT_LT(static_cast<size_t>(k), expectedFrames.size());
        EXPECT_EQ(bank.chunks[k]->alen, static_cast<Uint32>(expectedFrames[k] * 4))
            << "entry " << k;
    }
    Vidl_FreeSoundBank(bank);
}

INSTANTIATE_TEST_SUITE_P(Folders, BankTest, ::testing::ValuesIn(kBanks),
                         [](const ::testing::TestParamInfo<BankCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(SoundTest, FreeSoundBankFreesEveryChunkAndEmptiesTheBank) {
    TempProgramDir dir;
    const std::string folder = dir.path + "Set/";
    fs::create_directories(folder);
    for (int i = 0; i < 3; ++i) WriteTestWav(folder + std::to_string(i) + ".wav", 44100);
    SoundBank bank;
    ASSERT_EQ(Vidl_LoadSoundBank(folder, bank), 3);
    // A chunk still sounding is stopped when the bank lets it go.
    ASSERT_GE(Mix_PlayChannelTimed(-1, bank.chunks[0], -1, -1), 0);
    ASSERT_EQ(Mix_Playing(-1), 1);

    Vidl_FreeSoundBank(bank);
    EXPECT_EQ(bank.count, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bank.chunks[i], nullptr);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Freeing again frees nothing twice (the sanitizer build would see it).
    Vidl_FreeSoundBank(bank);
    EXPECT_EQ(bank.count, 0);
}

TEST_F(SoundTest, FreeSoundBankStaysInsideTheBankForABadCount) {
    SoundBank bank;
    bank.count = 300;
    Vidl_FreeSoundBank(bank);
    EXPECT_EQ(bank.count, 0);
    bank.count = -5;
    Vidl_FreeSoundBank(bank);
    EXPECT_EQ(bank.count, 0);
}

TEST_F(SoundTest, BlockingPlayReturnsWhenTheEffectHasEnded) {
    TempProgramDir dir;
    const std::string path = dir.path + "half.wav";
    WriteTestWav(path, 22050);  // 500 ms
    const unsigned start = NowMs();
    Vidl_PlaySound(path, 0);
    const unsigned elapsed = ElapsedSince(start);
    RecordProperty("elapsed_ms", static_cast<int>(elapsed));
    EXPECT_GE(elapsed, 430u);
    EXPECT_LE(elapsed, 1200u);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
}

TEST_F(SoundTest, AsynchronousPlayReturnsAtOnceAndItsThreadEndsWithTheEffect) {
    TempProgramDir dir;
    const std::string path = dir.path + "second.wav";
    WriteTestWav(path, 44100);  // 1 s
    const unsigned start = NowMs();
    Vidl_PlaySound(path, 1);
    EXPECT_LT(ElapsedSince(start), 400u);
    EXPECT_EQ(Vidl_SoundThreadCount(), 1);
    EXPECT_TRUE(WaitFor([] { return Mix_Playing(-1) == 1; }, 800));

    EXPECT_TRUE(WaitFor([] { return LiveSoundThreads() == 0; }, 2500));
    const unsigned lasted = ElapsedSince(start);
    EXPECT_GE(lasted, 900u);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundTest, TheSameEffectTwiceOverlapsOnTwoChannels) {
    TempProgramDir dir;
    const std::string path = dir.path + "second.wav";
    WriteTestWav(path, 44100);
    Vidl_PlaySound(path, 1);
    Vidl_PlaySound(path, 1);
    EXPECT_TRUE(WaitFor([] { return Mix_Playing(-1) == 2; }, 900)) << Mix_Playing(-1);
    EXPECT_EQ(Vidl_SoundThreadCount(), 2);
}

TEST_F(SoundTest, AFileThatDoesNotLoadPlaysNothing) {
    TempProgramDir dir;
    WriteFile(dir.path + "text.wav", "kein Klang\n");
    // Nobody writes the FIFO and /dev/zero never ends: neither may hold the caller.
    ASSERT_EQ(mkfifo((dir.path + "pipe.wav").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path + "zero.wav");
    for (const std::string& path : {dir.path + "missing.wav", dir.path + "text.wav", dir.path,
                                    dir.path + "pipe.wav", dir.path + "zero.wav"}) {
        for (int asynchronous : {0, 1}) {
            const unsigned start = NowMs();
            Vidl_PlaySound(path, asynchronous);
            EXPECT_LT(ElapsedSince(start), 300u) << path;
            EXPECT_EQ(Vidl_SoundThreadCount(), 0) << path;
            EXPECT_EQ(Mix_Playing(-1), 0) << path;
        }
    }
}

// Every channel busy with an endless loop: the effect cannot play, and
// neither call may wait for the other channels to fall silent.
TEST_F(SoundTest, NoFreeChannelFreesTheEffectAtOnce) {
    TempProgramDir dir;
    const std::string path = dir.path + "second.wav";
    WriteTestWav(path, 44100);
    Mix_Chunk* loop = Mix_LoadWAV(path.c_str());
    ASSERT_NE(loop, nullptr);
    for (int i = 0; i < 16; ++i) ASSERT_GE(Mix_PlayChannelTimed(-1, loop, -1, -1), 0);
    ASSERT_EQ(Mix_Playing(-1), 16);

    // The loops never end: waiting for silence would never return.
    unsigned start = NowMs();
    Vidl_PlaySound(path, 0);
    EXPECT_LT(ElapsedSince(start), 1000u);

    start = NowMs();
    Vidl_PlaySound(path, 1);
    EXPECT_TRUE(WaitFor([] { return LiveSoundThreads() == 0; }, 1000));
    EXPECT_LT(ElapsedSince(start), 1000u);
    EXPECT_EQ(Mix_Playing(-1), 16);

    Mix_HaltChannel(-1);
    Mix_FreeChunk(loop);
}

TEST_F(SoundTest, StopSoundsEndsEveryEffectThread) {
    TempProgramDir dir;
    const std::string path = dir.path + "long.wav";
    WriteTestWav(path, 3 * 44100);
    for (int i = 0; i < 4; ++i) Vidl_PlaySound(path, 1);
    ASSERT_TRUE(WaitFor([] { return Mix_Playing(-1) == 4; }, 1500));

    const unsigned start = NowMs();
    Vidl_StopSounds();
    EXPECT_LT(ElapsedSince(start), 1000u);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);

    // Effects play again afterwards.
    Vidl_PlaySound(path, 1);
    EXPECT_TRUE(WaitFor([] { return Mix_Playing(-1) == 1; }, 1500));
}

// Closing the mixer under threads that still poll it must neither crash nor
// wait for the effects to end (a thread left running touches the closed mixer;
// the sanitizer build reports that).
TEST_F(SoundTest, QuitWhileEffectsPlay) {
    TempProgramDir dir;
    const std::string path = dir.path + "long.wav";
    WriteTestWav(path, 3 * 44100);
    for (int i = 0; i < 8; ++i) Vidl_PlaySound(path, 1);
    ASSERT_TRUE(WaitFor([] { return Mix_Playing(-1) == 8; }, 1500));
    const unsigned start = NowMs();
    Vidl_Quit();
    open = false;
    EXPECT_LT(ElapsedSince(start), 1000u);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    // Time for a thread left behind to poll the closed mixer.
    SDL_Delay(50);
}

// Without an open audio device nothing loads and every call returns at once.
TEST_F(SoundTest, WithoutAudioEveryCallReturnsAtOnce) {
    TempProgramDir dir;
    const std::string folder = dir.path + "Set/";
    fs::create_directories(folder);
    WriteTestWav(folder + "a.wav", 44100);
    WriteTestWav(folder + "b.wav", 44100);
    Mix_CloseAudio();
    ASSERT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);

    const unsigned start = NowMs();
    Vidl_PlaySound(folder + "a.wav", 0);
    Vidl_PlaySound(folder + "a.wav", 1);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    SoundBank bank;
    EXPECT_EQ(Vidl_LoadSoundBank(folder, bank), 0);
    Vidl_FreeSoundBank(bank);
    Vidl_StopSounds();
    EXPECT_LT(ElapsedSince(start), 600u);
}

namespace {
// The clock the device's rest goes by, driven by the tests: ten silent
// seconds pass when a test says so.
uint32_t soundNow = 0;
uint32_t SoundClock() {
    return soundNow;
}

// The main thread looks whether the device may rest as it presents a frame.
void FrameAt(uint32_t now) {
    soundNow = now;
    Vidl_PresentFrame();
}

class RestingDevice : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        soundNow = SDL_GetTicks();
        Vidl_SetClock(SoundClock);
        dir = std::make_unique<TempProgramDir>();
        folder = dir->path + "Set/";
        fs::create_directories(folder);
        WriteTestWav(folder + "a.wav", 441);
        WriteTestWav(folder + "b.wav", 882);
        WriteTestWav(dir->path + "long.wav", 22050);  // 500 ms
    }
    void TearDown() override {
        Vidl_FreeSoundBank(bank);
        SoundTest::TearDown();
    }
    // Plays the bank's first chunk as the menu does its voice.
    int PlayBankChunk() {
        if (!Vidl_SoundReady()) return -1;
        return Mix_PlayChannelTimed(-1, bank.chunks[0], 0, -1);
    }

    std::unique_ptr<TempProgramDir> dir;
    std::string folder;
    SoundBank bank;
};
}  // namespace

// Ten seconds without sound close the device; a sound, a chunk played by
// itself or a bank loaded opens it again, in the format the loaded chunks
// were converted to, with 16 channels.
TEST_F(RestingDevice, ClosesAfterTenSilentSecondsAndOpensForTheNextSound) {
    ASSERT_EQ(Vidl_SoundDeviceOpen(), 1);
    ASSERT_EQ(Vidl_LoadSoundBank(folder, bank), 2);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    const uint32_t loaded = soundNow;

    FrameAt(loaded + 9999);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "a moment before ten seconds";
    FrameAt(loaded + 10000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 0) << "ten silent seconds";
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);

    const struct {
        const char* name;
        std::function<bool()> sound;
    } openers[] = {
        {"an effect by name",
         [&] {
             Vidl_PlaySound(folder + "a.wav", 1);
             return Vidl_SoundThreadCount() == 1;
         }},
        {"a bank's chunk played by itself", [&] { return PlayBankChunk() >= 0; }},
        {"a bank loaded",
         [&] {
             SoundBank another;
             const bool loaded = Vidl_LoadSoundBank(folder, another) == 2;
             Vidl_FreeSoundBank(another);
             return loaded;
         }},
    };
    for (const auto& o : openers) {
        ASSERT_EQ(Vidl_SoundDeviceOpen(), 0) << o.name;
        EXPECT_TRUE(o.sound()) << o.name;
        EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << o.name;
        int nowFrequency = 0;
        Uint16 nowFormat = 0;
        int nowChannels = 0;
        EXPECT_EQ(Mix_QuerySpec(&nowFrequency, &nowFormat, &nowChannels), 1) << o.name;
        EXPECT_EQ(nowFrequency, frequency) << o.name;
        EXPECT_EQ(nowFormat, format) << o.name;
        EXPECT_EQ(nowChannels, channels) << o.name;
        EXPECT_EQ(Mix_AllocateChannels(-1), 16) << o.name;
        // The old bank's chunks play in the device as it opened again.
        EXPECT_GE(Mix_PlayChannelTimed(-1, bank.chunks[1], 0, -1), 0) << o.name;
        ASSERT_TRUE(WaitFor([] { return Mix_Playing(-1) == 0; }, 2000)) << o.name;
        const uint32_t heard = soundNow;
        FrameAt(heard + 10000);  // reaps the effect's thread first, then rests
        FrameAt(heard + 20000);
        EXPECT_EQ(Vidl_SoundDeviceOpen(), 0) << o.name;
    }
}

// Silence is counted from the end of the last sound, while a sound's thread
// lives or a chunk plays the device stays, and a drill or the noise maker
// keeps it open however long she thinks.
TEST_F(RestingDevice, StaysOpenWhileAnythingPlaysOrWhileKept) {
    ASSERT_EQ(Vidl_LoadSoundBank(folder, bank), 2);
    Vidl_PlaySound(dir->path + "long.wav", 1);
    const uint32_t started = soundNow;
    ASSERT_TRUE(WaitFor([] { return Mix_Playing(-1) == 1; }, 1000));
    FrameAt(started + 30000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "the effect still plays";
    ASSERT_TRUE(WaitFor([] { return Mix_Playing(-1) == 0; }, 2000));
    FrameAt(started + 30050);  // the first look that finds silence
    FrameAt(started + 39000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "ten seconds from the sound's end, not its start";
    FrameAt(started + 40100);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 0);

    Vidl_KeepSoundDevice(1);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "keeping opens it";
    Vidl_KeepSoundDevice(1);
    Vidl_KeepSoundDevice(0);
    FrameAt(soundNow + 600000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "still kept once";
    Vidl_KeepSoundDevice(0);
    const uint32_t released = soundNow;
    FrameAt(released + 9000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 1) << "ten seconds from the keeping's end";
    FrameAt(released + 10000);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 0);
    EXPECT_GE(PlayBankChunk(), 0);
}

// A device that cannot open again is silent from then on, as a missing one
// at start: nothing plays, nothing waits, nothing is said.
TEST_F(RestingDevice, ADeviceThatCannotOpenAgainIsSilent) {
    ASSERT_EQ(Vidl_LoadSoundBank(folder, bank), 2);
    FrameAt(soundNow + 10000);
    ASSERT_EQ(Vidl_SoundDeviceOpen(), 0);
    // SDL starts its sound again for the next device, with a driver that is not there.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const unsigned start = NowMs();
    Vidl_PlaySound(folder + "a.wav", 1);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    EXPECT_EQ(PlayBankChunk(), -1);
    SoundBank another;
    EXPECT_EQ(Vidl_LoadSoundBank(folder, another), 0);
    EXPECT_EQ(Vidl_SoundDeviceOpen(), 0);
    EXPECT_LT(ElapsedSince(start), 600u);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Vidl_PlaySound(folder + "a.wav", 1);
    EXPECT_EQ(Vidl_SoundThreadCount(), 0) << "no second try";
}
