// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <GL/gl.h>
#include <SDL_image.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform.h"
#include "vidl.h"
#include "vidl_state.h"

VidlState vidl;

namespace {
// Sees every event as it is queued, before any loop takes it: the loops read
// events each their own way, and none of them must miss the window's damage.
int NoteWindowDamage(const SDL_Event* event) {
    if (event->type == SDL_VIDEOEXPOSE || event->type == SDL_ACTIVEEVENT) {
        vidl.windowDamaged.store(true);
    }
    return 1;
}
}  // namespace

void Vidl_SetCaption(const char* title, const char* iconPath) {
    SDL_WM_SetCaption(title, iconPath);
    if (!iconPath || !*iconPath) return;
    if (vidl.icon) SDL_FreeSurface(vidl.icon);
    vidl.icon = IMG_Load(iconPath);
    if (vidl.icon) SDL_WM_SetIcon(vidl.icon, nullptr);
}

void Vidl_InitGL() {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, vidl.displayWidth, vidl.displayHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, vidl.displayWidth, vidl.displayHeight, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Integer vertex coordinates then fall on pixel centres.
    glTranslatef(0.375f, 0.375f, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    vidl.windowDamaged.store(true);
}

namespace {
// The compat layer's switch for its OpenGL scaling, read when the video mode is set.
constexpr const char* kCompatScaling = "SDL12COMPAT_OPENGL_SCALING";

// Whether a window of this size can show the whole picture, decided here and
// alike on every release: the libraries' own verdicts differ between their
// versions (one refuses a width of 100000, the next opens that window, which
// then cannot hold the font). Full screen takes the display's modes only; a
// window may be larger than the display, never larger than the GL draws.
bool WindowUsable(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) return false;
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    int widest = desktop->current_w;
    int tallest = desktop->current_h;
    if (fullScreen) {
        SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_OPENGL);
        if (reinterpret_cast<intptr_t>(modes) == -1) return true;  // any size
        for (; modes && *modes; ++modes) {
            widest = std::max<int>(widest, (*modes)->w);
            tallest = std::max<int>(tallest, (*modes)->h);
        }
        return width <= widest && height <= tallest;
    }
    // The GL draws at least as far as the display reaches; only a larger
    // window needs its word, which takes a context of its own to ask.
    if (width <= widest && height <= tallest) return true;
    const GlLimits gl = ProbeGlLimits();
    return width <= gl.width && height <= gl.height;
}

// SDL falls back on drivers that show nothing when there is no display; the
// program would then wait for keys nobody can type. Only a user (or a test)
// who names such a driver in SDL_VIDEODRIVER gets it.
bool DriverShowsNothing() {
    char name[64] = "";
    if (!SDL_VideoDriverName(name, sizeof name)) return true;
    if (strcasecmp(name, "offscreen") != 0 && strcasecmp(name, "dummy") != 0) return false;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return !chosen || strcasecmp(chosen, name) != 0;
}
}  // namespace

int Vidl_Init(const char* title, const char* iconPath, int width, int height, int depth,
              uint32_t videoFlags, int framesPerSecond, int swapInterval) {
    vidl.screen = nullptr;
    vidl.icon = nullptr;
    vidl.pointer = nullptr;
    vidl.displayWidth = vidl.displayHeight = vidl.displayDepth = 0;

    // The compat layer's OpenGL scaling draws the window into a framebuffer
    // of its own and copies all of it at each swap; the window's own back
    // buffer then never holds the picture, and a frame could not show its
    // changes alone. Scaling has nothing to do in a window or at the
    // desktop's size, so it is off there unless the user set it; full screen
    // at another size keeps it. The layer reads the switch when its video
    // starts, before the desktop's size is known: when full screen turns out
    // to need it, the video starts again with it.
    const bool scalingSet = std::getenv(kCompatScaling) != nullptr;
    if (!scalingSet) setenv(kCompatScaling, "0", 1);
    // Video before the timer: the timer's thread would make every stdio call
    // take a lock, and opening the X input method reads the compose table
    // one character at a time.
    bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (started && !scalingSet && (videoFlags & SDL_FULLSCREEN) != 0) {
        const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
        if ((width != 0 && width != desktop->current_w) ||
            (height != 0 && height != desktop->current_h)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            unsetenv(kCompatScaling);
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
    }
    if (!scalingSet) unsetenv(kCompatScaling);
    if (!started) return 0;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0 || DriverShowsNothing()) {
        SDL_Quit();
        return 0;
    }
    // Without a sound device the program runs silently: audio is no condition.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_EnableKeyRepeat(static_cast<int>(kKeyRepeatDelayMs),
                        static_cast<int>(kKeyRepeatIntervalMs));
    std::atexit(SDL_Quit);

    Vidl_SetCaption(title, iconPath);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, swapInterval);

    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    if (width == 0) width = desktop->current_w;
    if (height == 0) height = desktop->current_h;
    if (depth == 0) depth = desktop->vfmt->BitsPerPixel;
    if (!WindowUsable(width, height, (videoFlags & SDL_FULLSCREEN) != 0)) return 0;
    vidl.displayWidth = width;
    vidl.displayHeight = height;
    vidl.displayDepth = depth;

    vidl.screen = SDL_SetVideoMode(width, height, depth, videoFlags | SDL_OPENGL);
    if (!vidl.screen) return 0;
    KeepGraphicsDriverLoaded();
    SDL_LockSurface(vidl.screen);
    SDL_FillRect(vidl.screen, nullptr, SDL_MapRGBA(vidl.screen->format, 0, 0, 0, 0));
    SDL_UnlockSurface(vidl.screen);

    SDL_SetEventFilter(NoteWindowDamage);
    StartIdleSleep();
    Vidl_InitGL();
    DetectChangesOnly(swapInterval);

    Mix_Init(MIX_INIT_MP3);
    OpenSoundDevice();

    Vidl_SetFrameRate(framesPerSecond);

    // A key pressed while the window opened belongs to nobody.
    DropQueuedEvents();
    return 1;
}

int Vidl_CenterWindow() {
    char* caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    if (!caption || !*caption) return 0;
    return Platform_CenterWindow(caption);
}

void Vidl_Quit() {
    if (vidl.icon) SDL_FreeSurface(vidl.icon);
    vidl.icon = nullptr;
    if (vidl.pointer) SDL_FreeCursor(vidl.pointer);
    vidl.pointer = nullptr;
    // Helper threads poll the mixer's channels: end them before it closes.
    Vidl_StopSounds();
    CloseSoundDevice();
    // SDL_mixer 1.2.12's Mix_Quit frees the sound-font path without forgetting
    // it, so a second start would use and free it again; this clears it properly.
    Mix_SetSoundFonts(nullptr);
    Mix_Quit();
    StopIdleSleep();
    SDL_Quit();
}

int Vidl_DisplayWidth() {
    return vidl.displayWidth;
}
int Vidl_DisplayHeight() {
    return vidl.displayHeight;
}
int Vidl_DisplayDepth() {
    return vidl.displayDepth;
}
int Vidl_FrameRate() {
    return static_cast<int>(SDL_getFramerate(&vidl.frameRate));
}
