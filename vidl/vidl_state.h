// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Vidl's module values, shared by its own source files only.
#pragma once

#include <SDL.h>
#include <SDL_framerate.h>

#include <atomic>

#include "vidl.h"
#include "vidl_testing.h"

struct VidlState {
    SDL_Surface* screen = nullptr;
    SDL_Surface* icon = nullptr;
    SDL_Cursor* pointer = nullptr;
    int displayWidth = 0;
    int displayHeight = 0;
    int displayDepth = 0;
    FPSmanager frameRate{};
    // Set when the window may have lost its picture (exposed, activated, a
    // new mode or GL state); the next presented frame is drawn and swapped.
    std::atomic<bool> windowDamaged{true};
};
extern VidlState vidl;

// Empties the event queue, as every loop does on entry and Vidl_Init at its end.
void DropQueuedEvents();

// In a sanitizer build, keeps the OpenGL driver loaded once the window has a
// context (see graphics_driver.cpp); nothing otherwise.
void KeepGraphicsDriverLoaded();

// The largest window side the GL draws whole, each way, from a context of its
// own (gl_limits.cpp); 0 when there is no X display or GL to ask.
struct GlLimits {
    int width = 0;
    int height = 0;
};
GlLimits ProbeGlLimits();

// Finds at start-up whether frames can show their changes alone (present.cpp);
// called once the window and its GL state are made, with the swap interval
// asked for (a copy then waits for the retrace where the driver can).
void DetectChangesOnly(int swapInterval);

// Sleeping while a screen waits (idle.cpp). Start once the window is open,
// stop before SDL goes; every event a loop takes is noted. The sleep itself
// returns at once (Paced) while the screen is not idle.
void StartIdleSleep();
void StopIdleSleep();
void NoteEventTaken();
FrameWait SleepWhileIdle();
// The milliseconds the pace, the sleep and the sound device's rest go by:
// SDL's ticks, or the clock a test drives (Vidl_SetClock).
Uint32 VidlNow();
// A fresh key, button or close was taken; the next frame takes the note and
// is shown without waiting for its turn.
void NoteInputTaken();
bool TakeInputNote();
// For the frame log's marks: when the last fresh input was taken, and now,
// in CLOCK_MONOTONIC seconds.
double InputTakenAt();
double MonotonicSeconds();
// Waits at most that long, or until a key, a button or a close is queued
// (read from the window's connection as it has news, or pushed with a
// Vidl_Wake); true when input ended it.
bool WaitForInput(Uint32 milliseconds);

// The sound device (sound.cpp): opened by Vidl_Init, closed by Vidl_Quit,
// and closed in between after a while with nothing playing; the main thread
// calls RestSilentSoundDevice while it waits.
void OpenSoundDevice();
void CloseSoundDevice();
void RestSilentSoundDevice();
