// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Vidl: the window, OpenGL, input, frame pacing and sound effects on SDL 1.2.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>

// ---- Video, GL and window set-up --------------------------------------------

// 1 on success, 0 on failure. Width, height or depth 0 take the desktop's.
int Vidl_Init(const char* title, const char* iconPath, int width, int height, int depth,
              uint32_t videoFlags, int framesPerSecond, int swapInterval);
void Vidl_SetCaption(const char* title, const char* iconPath);
void Vidl_InitGL();
int Vidl_CenterWindow();
void Vidl_Quit();

// The size requested from SDL_SetVideoMode, which the console sizes its cells by.
int Vidl_DisplayWidth();
int Vidl_DisplayHeight();
int Vidl_DisplayDepth();
int Vidl_FrameRate();  // the pace the frame-rate manager took (1 to 1000, else 30)
// Restarts the frame-rate manager at this pace; outside 1 to 1000 it keeps 30.
void Vidl_SetFrameRate(int framesPerSecond);

// ---- Event pump, key waiting and frame pacing -------------------------------

// Set once the user asked to close the window or shut-down began; while it is
// set, waits and widget loops return at once.
extern int32_t QuitRequested;

// What presenting a frame asks of the console that draws into the window. The
// console sits above this layer: it hands these over at its start-up and
// takes them back at its shut-down. Without them a frame is only paced.
struct FrameRenderer {
    // The picture into the back buffer: all of it, or, while the back buffer
    // is kept (Vidl_BackBufferKept), what changed. Either way it names the
    // rectangles it drew with Vidl_AddChangedRect.
    void (*render)(int opacity);
    int (*changed)();           // 1 when render(255) would now give another picture
    uint32_t (*renderCount)();  // pictures rendered so far, presented or not
    void (*presented)();        // after every presented frame
};
void Vidl_SetFrameRenderer(const FrameRenderer& renderer);  // FrameRenderer{}: none

// Render the screen buffer, wait for the frame's turn, show it.
void Vidl_PresentFrame();
// Render and show at once, without the pace: a still picture.
void Vidl_ShowFrame();

// How a frame reaches the window. Where the driver copies a rectangle of the
// back buffer to the window (GLX_MESA_copy_sub_buffer) and nothing of SDL's
// stands between the two, only the rectangles a frame changed are copied and
// the buffers are never swapped, so the back buffer keeps the picture from
// one frame to the next. Asked to wait for the retrace, the copy waits for it
// where the driver can; where only the swap can wait, frames are swapped.
// Elsewhere each frame swaps the whole window (vidl_testing.h can force that).
//
// 1 when the back buffer still holds the last rendered picture, so that a
// frame need only draw what changed.
int Vidl_BackBufferKept();
// A rectangle of the window (pixels, from the top-left) that the frame being
// rendered drew; the frame shows these and nothing else.
void Vidl_AddChangedRect(int x, int y, int width, int height);

// A waiting screen that has heard nothing for a second, and whose frame has
// nothing to draw, sleeps between its frames until the window has an event.
// Whatever else changes what it would show or read (a timer that flips a
// blink phase, a thread that pushes an event) wakes it with this; any thread
// may call it.
void Vidl_Wake();

// Every interactive loop starts and ends with these: UNICODE translation on,
// queued events dropped, the record marked empty; UNICODE off again.
void Vidl_EnterLoop(SDL_Event& record);
void Vidl_LeaveLoop();
// One pass's poll of a widget loop: takes the next event into `record` and
// returns 1, or returns 0 and keeps the record when the queue is empty. A
// press that no key made (the compat layer's repeat of a key already
// released) is passed over, and a kept press stays in the record only while
// its key is held down. A close request in the record sets QuitRequested.
int Vidl_PollEvent(SDL_Event& record);

// The pace of a held key, for SDL's own repeat and the loops' rule alike: it
// acts at once, again after the delay, then every interval.
constexpr uint32_t kKeyRepeatDelayMs = 500;
constexpr uint32_t kKeyRepeatIntervalMs = 30;

// Key-repeat state of one running loop.
struct KeyRepeat {
    int32_t lastKey = 0;
    uint32_t nextRepeat = 0;
};
KeyRepeat Vidl_StartKeyRepeat();  // last key 0, next repeat one interval from now
// The key this pass reports for `record` read by symbol (0 for none).
int Vidl_RepeatKeyBySymbol(KeyRepeat& repeat, const SDL_Event& record);
// The line editor's reading: Up, Down, Right, End and Delete by symbol (once
// per press), everything else by character with the repeat rule.
int Vidl_RepeatKeyByCharacter(KeyRepeat& repeat, const SDL_Event& record);
// The repeat rule for a key a loop read by itself.
int Vidl_RepeatKey(KeyRepeat& repeat, int key);
// The translated character of a key press when it is below 128, else -1.
int Vidl_CharacterOf(const SDL_Event& record);

// The two waits end on a close request without setting QuitRequested, and the
// key they return then is an old one.
int Glyphbox_WaitKey(int mouseEnds);
// Waits for a key without presenting frames, sleeping between polls.
int Vidl_GetKey(int mouseEnds, int byCharacter);
// For callers that end on a close as the widget loops do: sets QuitRequested
// when the last Glyphbox_WaitKey or Vidl_GetKey ended by the close request,
// and returns QuitRequested.
int Vidl_QuitAfterWait();

// ---- Sound effects -----------------------------------------------------------

constexpr int kSoundBankSize = 256;

// Entries 0 to count - 1 are loaded chunks owned by the bank.
struct SoundBank {
    Mix_Chunk* chunks[kSoundBankSize] = {};
    int32_t count = 0;
};

// Plays a WAV file once; asynchronous non-zero returns at once and lets a
// helper thread play and free it, 0 returns when it has finished.
void Vidl_PlaySound(const std::string& path, int asynchronous);
// Loads every file of `folder` (ending with "/") in listing order, up to 256;
// files that do not load leave no gap. Returns the count.
int Vidl_LoadSoundBank(const std::string& folder, SoundBank& bank);
void Vidl_FreeSoundBank(SoundBank& bank);
// Plays `chunk` (a Mix_Chunk*) on the first free channel, waits until that
// channel is silent and frees it. Returns 0.
int Vidl_SoundThread(void* chunk);
// Halts every channel and waits (at most 2 s) until all helper threads of
// asynchronous effects have freed their chunks; Vidl_Quit calls it before it
// closes the mixer.
void Vidl_StopSounds();
// The sound device closes after 10 s without sound, when no effect's thread
// lives, on the main thread as it waits for its frames or keys. Playing an
// effect or loading a bank opens it again, in the format the loaded chunks
// were converted to, with its 16 channels. Whoever plays a chunk by itself
// (Mix_PlayChannelTimed) asks for the device first: 1 when sounds can play;
// 0 without a device, or one that could not open again (silent, as a
// missing device at start).
int Vidl_SoundReady();
// Where every key may bring a sound (a drill, the noise maker) the device
// stays open from 1 to 0; they nest. 1 opens it when it rests.
void Vidl_KeepSoundDevice(int on);

// ---- Mouse pointer -----------------------------------------------------------

// An XPM-like picture: size header, three colour lines, 32 rows of 32 pixels
// ("X" black, "." white, anything else transparent), the hot spot "x,y".
using PointerImage = const char* const[37];
extern const char* const kEmptyPointer[37];

SDL_Cursor* Vidl_MakePointer(const char* const image[37]);
int Vidl_SetPointer(const char* const image[37]);
