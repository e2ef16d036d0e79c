// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "sound_support.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "ui_driver.h"
#include "vidl.h"

void SoundTest::SetUp() {
    // The frame rate here is 30 rather than OpenTestWindow's default.
    ASSERT_TRUE(OpenTestWindow(320, 200, 30));
    // Without the mixer every sound test would pass by playing nothing.
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the dummy audio device did not open";
    open = true;
}

void SoundTest::TearDown() {
    // Vidl_Quit runs only when SetUp passed both asserts and the test has not cleared `open` after
    // closing Vidl itself.
    if (open) Vidl_Quit();
    open = false;
}

namespace {
void Put(std::string& b, uint32_t v, int bytes) {
    // Appends `v` little-endian, low byte first, e.g. Put(b, 16, 2) appends 0x10 then 0x00.
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

void WriteTestWav(const std::string& path, int frames) {
    // Four bytes per frame: two channels of 16 bits each.
    const auto dataSize = static_cast<uint32_t>(frames) * 4;
    std::string b = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the data, e.g. 1000 frames give 36 + 4000 = 4036.
    Put(b, 36 + dataSize, 4);
    b += "WAVEfmt ";
    Put(b, 16, 4);
    Put(b, 1, 2);  // PCM
    Put(b, 2, 2);  // stereo
    Put(b, 44100, 4);
    // Byte rate is the sample rate times the 4-byte block of one frame.
    Put(b, 44100 * 4, 4);
    Put(b, 4, 2);
    Put(b, 16, 2);
    b += "data";
    Put(b, dataSize, 4);
    for (int i = 0; i < frames; ++i) {
        // A sine of amplitude 3000 out of 32767, the same on both channels.
        const auto v = static_cast<int16_t>(3000 * std::sin(i * 0.05));
        Put(b, static_cast<uint16_t>(v), 2);
        Put(b, static_cast<uint16_t>(v), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << b;
}

unsigned NowMs() {
    using namespace std::chrono;
    return static_cast<unsigned>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

unsigned ElapsedSince(unsigned start) {
    // Unsigned subtraction wraps, so the difference stays right when the truncated millisecond
    // count rolls over between the two readings.
    return NowMs() - start;
}
