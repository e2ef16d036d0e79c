// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The first sound after a long silence, against the same sound with the
// device open: from the call that plays an effect until the mixer first mixes
// its samples, through the trainer's own sound layer on whatever device
// SDL_AUDIODRIVER names (the benchmark: a PulseAudio of its own). Ten silent
// seconds are passed on a clock driven by this program, so the device closes
// as in the trainer without the waiting.
//   first_sound TRIALS
// Prints "open MILLISECONDS CALL" and "closed MILLISECONDS CALL" per trial,
// in turns; CALL is the play call's own milliseconds, which include opening
// the device again in the closed case.
#include <SDL.h>

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "vidl.h"
#include "vidl_testing.h"

namespace {
double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

uint32_t drivenNow = 1000;
uint32_t DrivenClock() {
    return drivenNow;
}

std::atomic<double> firstHeard{0};

// After every mix: the first buffer that is not silent.
void AfterMix(void*, Uint8* stream, int length) {
    if (firstHeard.load() != 0) return;
    for (int i = 0; i < length; ++i) {
        if (stream[i] != 0) {
            firstHeard.store(Now());
            return;
        }
    }
}

void Put(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// 50 ms of a loud square wave, 16-bit stereo at 44.1 kHz.
bool WriteClick(const std::string& path) {
    constexpr uint32_t kFrames = 2205;
    std::string wav = "RIFF";
    Put(wav, 36 + kFrames * 4, 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, 2, 2);
    Put(wav, 44100, 4);
    Put(wav, 44100 * 4, 4);
    Put(wav, 4, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, kFrames * 4, 4);
    for (uint32_t i = 0; i < kFrames; ++i) {
        const uint32_t sample = (i / 50) % 2 ? 0x4000 : 0xC000;
        Put(wav, sample, 2);
        Put(wav, sample, 2);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    return std::fclose(file) == 0 && written;
}

struct Timing {
    double heard;     // milliseconds from the play call until its samples are mixed; -1: never
    double returned;  // until the play call returned (the device opened, the effect loaded)
};

Timing TimeOneSound(const std::string& path) {
    firstHeard.store(0);
    const double start = Now();
    Vidl_PlaySound(path, 1);
    const double returned = Now();
    // The device may just have opened: the hook goes on it now.
    Mix_SetPostMix(AfterMix, nullptr);
    while (firstHeard.load() == 0 && Now() - start < 2.0) SDL_Delay(1);
    const double heard = firstHeard.load();
    // Let it end, so that the next trial starts from silence.
    while (Mix_Playing(-1) > 0 && Now() - start < 3.0) SDL_Delay(5);
    SDL_Delay(100);
    Mix_SetPostMix(nullptr, nullptr);
    return {heard > 0 ? (heard - start) * 1000 : -1, (returned - start) * 1000};
}

void Report(const char* device, const Timing& timing) {
    std::printf("%s %.2f %.2f\n", device, timing.heard, timing.returned);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char* argv[]) {
    const int trials = argc == 2 ? std::atoi(argv[1]) : 0;
    if (trials < 1) {
        std::fprintf(stderr, "usage: first_sound TRIALS\n");
        return 2;
    }
    if (Vidl_Init("first sound", "", 160, 120, 0, 0, 60, 0) != 1) return 1;
    if (!Vidl_SoundDeviceOpen()) {
        std::fprintf(stderr, "first_sound: no sound device\n");
        return 1;
    }
    const std::string path = "/tmp/numbolix-first-sound-" + std::to_string(getpid()) + ".wav";
    if (!WriteClick(path)) return 1;
    Vidl_SetClock(DrivenClock);
    for (int i = 0; i < trials; ++i) {
        Report("open", TimeOneSound(path));
        // Ten silent seconds on the driven clock; a frame lets the device rest.
        drivenNow += 20000;
        Vidl_PresentFrame();
        drivenNow += 20000;
        Vidl_PresentFrame();
        if (Vidl_SoundDeviceOpen()) {
            std::fprintf(stderr, "first_sound: the device did not close\n");
            break;
        }
        Report("closed", TimeOneSound(path));
    }
    std::remove(path.c_str());
    Vidl_Quit();
    return 0;
}
