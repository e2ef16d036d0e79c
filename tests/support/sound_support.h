// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Sounds in tests: a real Vidl window and mixer per test, and WAV files
// written on the spot.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Opens Vidl (small window, SDL's dummy audio driver) before each test and
// closes it after, so every test starts with all 16 channels free.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // For tests that close Vidl themselves.
    bool open = false;
};

// A 16-bit stereo 44100 Hz WAV file of `frames` frames of a quiet tone: the
// mixer's own format, so a loaded chunk holds exactly frames * 4 bytes.
void WriteTestWav(const std::string& path, int frames);

// A millisecond clock of our own: SDL's restarts when Vidl_Quit ends SDL.
unsigned NowMs();
unsigned ElapsedSince(unsigned start);
