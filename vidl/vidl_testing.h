// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Vidl's hooks for tests and benchmarks: what they drive (the clock, the
// longest sleep, a hook after every frame, the way of showing) and what they
// read back (the frame's pixels, how it waited, what it put on screen, the
// sound threads). The trainer itself uses none of them.
#pragma once

#include <cstdint>
#include <vector>

// ---- Frames -------------------------------------------------------------------

// Called after every swap of a presented frame. Tests push scripted events
// through it; nullptr removes it.
using FrameHook = void (*)();
void Vidl_SetFrameHook(FrameHook hook);

// While on, every presented frame is read back (before its swap); the last
// one is kept. Off frees it. ReadFramePixels gives it as RGBA rows from the
// top, 4 bytes a pixel, width x height; 1 when there is one, else 0.
void Vidl_CaptureFrames(int on);
int Vidl_ReadFramePixels(std::vector<uint8_t>& rgba, int& width, int& height);

// On 0 forces the swap of the whole window; on 1 shows changes alone again
// where the driver can. The result is 1 while changes alone are shown.
int Vidl_PresentChangesOnly(int on);

// Pixels the last presented frame put on screen (0: none).
int64_t Vidl_LastPresentedArea();

// ---- Pacing and the idle sleep ------------------------------------------------

// How the last paced frame waited: for its turn at the pace, or until a key,
// a button or a close cut that wait short, not at all because it shows fresh
// input (a new key, a release, a button, a close: such a frame is drawn and
// shown at once), or asleep until woken or until the longest sleep (250 ms
// unless set) passed.
enum class FrameWait { Paced, CutShort, AtOnce, Woken, SleptOut };
FrameWait Vidl_LastFrameWait();
// The clock of the pace, the sleep and the sound device's rest, in
// milliseconds; nullptr (the default) takes SDL_GetTicks. Vidl_Quit forgets
// it.
using ClockFunction = uint32_t (*)();
void Vidl_SetClock(ClockFunction now);
// Sets that longest sleep (1 ms to 60 s) until Vidl_Quit; tests lengthen it
// to tell what woke a screen from what merely ended its sleep.
void Vidl_SetLongestSleep(int milliseconds);

// ---- Sound ---------------------------------------------------------------------

// Helper threads of asynchronous effects not yet joined; the next
// Vidl_PlaySound or Vidl_StopSounds joins those that have finished.
int Vidl_SoundThreadCount();
// 1 while the sound device is open.
int Vidl_SoundDeviceOpen();

// ---- Pointer -------------------------------------------------------------------

// The two bit planes SDL takes of a pointer image (vidl.h's PointerImage):
// 4 bytes a row, leftmost pixel in bit 7.
struct PointerPlanes {
    uint8_t data[128];
    uint8_t mask[128];
    int hotX;
    int hotY;
};
PointerPlanes Vidl_MakePointerPlanes(const char* const image[37]);
