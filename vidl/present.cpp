// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Presenting a frame: the console's picture, the pace, and the way to the
// window. The console lies above this layer, so it is reached only through
// the functions it handed over at its start-up.
//
// A swap puts the whole window on screen and leaves the back buffer
// undefined, so every frame would have to draw and copy the whole picture.
// Where the driver can copy a rectangle of the back buffer to the window
// instead, a frame copies only what it changed: a blink or a pointer move
// costs its cells, not the window. The back buffer is then never swapped and
// keeps the picture for the next frame.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <SDL_framerate.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "present_path.h"
#include "vidl.h"
#include "vidl_state.h"
#include "vidl_testing.h"

namespace {
FrameRenderer renderer{};
FrameHook frameHook = nullptr;

using CopySubBufferFunction = void (*)(Display*, GLXDrawable, int, int, int, int);
using GetSyncValuesFunction = Bool (*)(Display*, GLXDrawable, int64_t*, int64_t*, int64_t*);
using WaitForMscFunction = Bool (*)(Display*, GLXDrawable, int64_t, int64_t, int64_t, int64_t*,
                                    int64_t*, int64_t*);
using GetVideoSyncFunction = int (*)(unsigned int*);
using WaitVideoSyncFunction = int (*)(int, int, unsigned int*);

void WaitForNoRetrace() {}

struct ChangesOnly {
    bool available = false;  // what the driver and the window allow
    bool wanted = true;      // off forces the swap
    CopySubBufferFunction copy = nullptr;
    Display* display = nullptr;
    GLXDrawable drawable = 0;
    // The back buffer holds the last rendered picture: only a copy keeps it,
    // and a damage, a swap or a new way of showing loses it.
    bool backBufferKept = false;
    // WAIT_FOR_RETRACE on the copy: the wait the driver offers, chosen with
    // the way of showing.
    void (*waitForRetrace)() = WaitForNoRetrace;
    GetSyncValuesFunction getSyncValues = nullptr;
    WaitForMscFunction waitForMsc = nullptr;
    GetVideoSyncFunction getVideoSync = nullptr;
    WaitVideoSyncFunction waitVideoSync = nullptr;
};
ChangesOnly changesOnly;

// How a frame drawn into the back buffer reaches the window; one of the two
// below, chosen when the window is made and when a test switches.
struct ShowingPath {
    void (*show)();
};

// The rectangles the frame being rendered drew, in GL's window coordinates
// (rows from the bottom), clipped to the window.
struct Rect {
    int x, y, width, height;
};
std::vector<Rect> changedRects;
int64_t lastPresentedArea = 0;
FrameWait lastFrameWait = FrameWait::Paced;

// SDL 1.2's compat layer may draw the GL window into a framebuffer of its
// own and copy that to the window at each swap (its OpenGL scaling). What the
// program takes for the window's framebuffer 0 is then that one, and a
// rectangle copied from the window's back buffer would be stale. The compat
// layer hands out its own glBindFramebuffer for this; the driver's
// glGetIntegerv tells what it bound.
bool DrawsStraightIntoTheWindow() {
    const auto bind =
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    if (!bind) return true;  // no framebuffer objects: none can stand in between
    while (glGetError() != GL_NO_ERROR) {
    }
    bind(GL_FRAMEBUFFER, 0);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return glGetError() == GL_NO_ERROR && bound == 0;
}

bool captureFrames = false;
std::vector<uint8_t> capturedFrame;  // RGBA, rows from the top
int capturedWidth = 0;
int capturedHeight = 0;
int64_t capturedRender = -1;  // the render the captured frame comes from

bool HasRenderer() {
    return renderer.render && renderer.changed && renderer.renderCount;
}

// The back buffer is undefined after a swap, so the frame is read before it.
void CaptureBackBuffer() {
    const int width = vidl.displayWidth;
    const int height = vidl.displayHeight;
    if (width < 1 || height < 1) return;
    const size_t row = static_cast<size_t>(width) * 4u;
    std::vector<uint8_t> upsideDown(row * static_cast<size_t>(height));
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    capturedFrame.resize(upsideDown.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = upsideDown.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(from, from + row, capturedFrame.data() + static_cast<size_t>(y) * row);
    }
    capturedWidth = width;
    capturedHeight = height;
    capturedRender = renderer.renderCount();
}
}  // namespace

void Vidl_SetFrameRenderer(const FrameRenderer& frameRenderer) {
    renderer = frameRenderer;
}

void Vidl_SetFrameRate(int framesPerSecond) {
    SDL_initFramerate(&vidl.frameRate);
    vidl.frameRate.baseticks = VidlNow();
    // SDL_gfx's own setter stops at 200; the pace goes up to 1000 frames.
    if (framesPerSecond < 1 || framesPerSecond > 1000) return;
    vidl.frameRate.framecount = 0;
    vidl.frameRate.rate = static_cast<Uint32>(framesPerSecond);
    vidl.frameRate.rateticks = 1000.0f / static_cast<float>(framesPerSecond);
}

namespace {
// NUMBOLIX_FRAME_LOG: a line per paced frame for the benchmark that times
// keys from outside, in monotonic seconds: when its wait ended and how it
// waited, then its marks, 0 where it had none: when its pass took a fresh
// input, when its render began and ended, when its copy or swap returned.
// Opened at the first frame; -2 before, -1 without.
int frameLog = -2;

bool FrameLogOpen() {
    if (frameLog == -2) {
        const char* path = std::getenv("NUMBOLIX_FRAME_LOG");
        frameLog = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return frameLog >= 0;
}

struct FrameMarks {
    double waitEnded = 0;
    double inputTaken = 0;
    double renderBegan = 0;
    double renderEnded = 0;
    double shown = 0;
};

void WriteFrameLog(FrameWait wait, const FrameMarks& marks) {
    static constexpr char kLetters[] = {'P', 'C', 'A', 'W', 'S'};
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "%.6f %c %.6f %.6f %.6f %.6f\n", marks.waitEnded,
                      kLetters[static_cast<int>(wait)], marks.inputTaken, marks.renderBegan,
                      marks.renderEnded, marks.shown);
    if (length > 0 && length < static_cast<int>(sizeof line)) {
        // A lost mark only thins the measurement.
        [[maybe_unused]] const ssize_t written = write(frameLog, line, static_cast<size_t>(length));
    }
}

// SDL_gfx's frame-rate manager, waiting as the idle sleep does: the frame's
// turn is the reference time plus n frame durations; a late frame starts the
// count again from now. A key, a button or a close ends the wait early, so
// that the pass that takes it shows it at once; the turn is then kept for
// the next frame, so that keys neither hurry the frames nor push their turns
// ahead.
FrameWait PaceFrame() {
    FPSmanager& pace = vidl.frameRate;
    ++pace.framecount;
    const Uint32 now = VidlNow();
    const Uint32 turn =
        pace.baseticks + static_cast<Uint32>(static_cast<float>(pace.framecount) * pace.rateticks);
    pace.lastticks = now;
    if (static_cast<int32_t>(turn - now) < 0) {
        pace.framecount = 0;
        pace.baseticks = now;
        return FrameWait::Paced;
    }
    // At most one frame's time, whatever a clock set anew says.
    const auto frame = static_cast<Uint32>(pace.rateticks) + 1;
    if (turn == now || !WaitForInput(std::min(turn - now, frame))) return FrameWait::Paced;
    --pace.framecount;
    return FrameWait::CutShort;
}
}  // namespace

namespace {
// The swap waits for the retrace by its swap interval; a copy waits with one
// of these, so that a changed rectangle does not tear on a screen without a
// compositor.
void WaitForOmlRetrace() {
    int64_t ust = 0, msc = 0, sbc = 0;
    if (changesOnly.getSyncValues(changesOnly.display, changesOnly.drawable, &ust, &msc, &sbc)) {
        changesOnly.waitForMsc(changesOnly.display, changesOnly.drawable, msc + 1, 0, 0, &ust, &msc,
                               &sbc);
    }
}

void WaitForSgiRetrace() {
    unsigned int count = 0;
    // The next count, whatever it is: the next retrace.
    if (changesOnly.getVideoSync(&count) == 0) {
        changesOnly.waitVideoSync(2, static_cast<int>((count + 1) % 2), &count);
    }
}

// The whole back buffer onto the window; it is undefined afterwards.
void SwapWhole() {
    SDL_GL_SwapBuffers();
    changesOnly.backBufferKept = false;
    lastPresentedArea = int64_t{vidl.displayWidth} * vidl.displayHeight;
}

// The rectangles the frame drew onto the window; the back buffer keeps the
// picture.
void CopyChanges() {
    assert(changesOnly.copy && changesOnly.display && changesOnly.drawable != 0);
    lastPresentedArea = 0;
    if (!changedRects.empty()) changesOnly.waitForRetrace();
    for (const Rect& r : changedRects) {
        changesOnly.copy(changesOnly.display, changesOnly.drawable, r.x, r.y, r.width, r.height);
        lastPresentedArea += int64_t{r.width} * r.height;
    }
    // The copy flushes the GL; with nothing to copy the frame is on screen already.
    changesOnly.backBufferKept = true;
}

constexpr ShowingPath kSwapWhole{SwapWhole};
constexpr ShowingPath kCopyChanges{CopyChanges};
const ShowingPath* showing = &kSwapWhole;

// The way the window allows and a test asked for; the back buffer holds
// nothing to build on until a frame has gone the new way.
void ChooseShowingPath() {
    showing = changesOnly.available && changesOnly.wanted ? &kCopyChanges : &kSwapWhole;
    changesOnly.backBufferKept = false;
}

void Present(bool paced) {
    // An unchanged picture on an undamaged window is on screen already: the
    // frame keeps its pace and costs nothing else. A damaged window is drawn
    // and shown whole.
    const bool damaged = vidl.windowDamaged.exchange(false);
    if (damaged) changesOnly.backBufferKept = false;
    const bool draw =
        HasRenderer() && (damaged || (captureFrames && capturedRender != renderer.renderCount()) ||
                          renderer.changed() != 0);
    changedRects.clear();
    lastPresentedArea = 0;
    const bool marking = paced && FrameLogOpen();
    FrameMarks marks;
    if (draw) {
        if (marking) marks.renderBegan = MonotonicSeconds();
        renderer.render(255);
        if (marking) marks.renderEnded = MonotonicSeconds();
    }
    if (paced) {
        RestSilentSoundDevice();
        if (TakeInputNote()) {
            // The pass took a new key: what it shows goes to the window now.
            lastFrameWait = FrameWait::AtOnce;
            marks.inputTaken = InputTakenAt();
        } else {
            lastFrameWait = PaceFrame();
            // Scripted frames (a hook) come at the pace, whatever the screen shows.
            if (lastFrameWait == FrameWait::Paced && !draw && !frameHook) {
                lastFrameWait = SleepWhileIdle();
            }
        }
        if (marking) marks.waitEnded = MonotonicSeconds();
    }
    if (draw) {
        if (captureFrames) CaptureBackBuffer();
        showing->show();
        if (marking) marks.shown = MonotonicSeconds();
    }
    if (!paced) return;
    if (marking) WriteFrameLog(lastFrameWait, marks);
    if (renderer.presented) renderer.presented();
    if (frameHook) frameHook();
}
}  // namespace

void Vidl_PresentFrame() {
    Present(true);
}

void Vidl_ShowFrame() {
    Present(false);
}

namespace {
template <typename Function>
Function GlxFunction(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}
}  // namespace

namespace {
// What the driver offers for the copy of changed rectangles; `available`
// stays false where something is missing.
void FindChangesOnly(int swapInterval) {
    int doubleBuffered = 0;
    if (SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered) != 0 || doubleBuffered != 1) {
        return;
    }
    changesOnly.display = glXGetCurrentDisplay();
    changesOnly.drawable = glXGetCurrentDrawable();
    if (!changesOnly.display || changesOnly.drawable == 0) return;
    const char* extensions =
        glXQueryExtensionsString(changesOnly.display, DefaultScreen(changesOnly.display));
    const PresentPath path = ChoosePresentPath(extensions, swapInterval);
    if (!path.copyChanges) return;
    changesOnly.copy = GlxFunction<CopySubBufferFunction>("glXCopySubBufferMESA");
    changesOnly.available = changesOnly.copy != nullptr && DrawsStraightIntoTheWindow();
    switch (path.wait) {
        case RetraceWait::OmlSyncControl:
            changesOnly.getSyncValues = GlxFunction<GetSyncValuesFunction>("glXGetSyncValuesOML");
            changesOnly.waitForMsc = GlxFunction<WaitForMscFunction>("glXWaitForMscOML");
            if (!changesOnly.getSyncValues || !changesOnly.waitForMsc)
                changesOnly.available = false;
            changesOnly.waitForRetrace = WaitForOmlRetrace;
            break;
        case RetraceWait::SgiVideoSync:
            changesOnly.getVideoSync = GlxFunction<GetVideoSyncFunction>("glXGetVideoSyncSGI");
            changesOnly.waitVideoSync = GlxFunction<WaitVideoSyncFunction>("glXWaitVideoSyncSGI");
            if (!changesOnly.getVideoSync || !changesOnly.waitVideoSync) {
                changesOnly.available = false;
            }
            changesOnly.waitForRetrace = WaitForSgiRetrace;
            break;
        case RetraceWait::NoWait:
            break;
    }
}
}  // namespace

void DetectChangesOnly(int swapInterval) {
    changesOnly = ChangesOnly{};
    FindChangesOnly(swapInterval);
    ChooseShowingPath();
}

int Vidl_PresentChangesOnly(int on) {
    changesOnly.wanted = on != 0;
    ChooseShowingPath();
    vidl.windowDamaged.store(true);
    return showing == &kCopyChanges ? 1 : 0;
}

int Vidl_BackBufferKept() {
    return changesOnly.backBufferKept ? 1 : 0;
}

void Vidl_AddChangedRect(int x, int y, int width, int height) {
    // Clipped to the window, and turned into GL's rows from the bottom.
    const int64_t left = std::clamp<int64_t>(x, 0, vidl.displayWidth);
    const int64_t right = std::clamp<int64_t>(int64_t{x} + width, left, vidl.displayWidth);
    const int64_t top = std::clamp<int64_t>(y, 0, vidl.displayHeight);
    const int64_t bottom = std::clamp<int64_t>(int64_t{y} + height, top, vidl.displayHeight);
    if (left == right || top == bottom) return;
    changedRects.push_back({static_cast<int>(left), static_cast<int>(vidl.displayHeight - bottom),
                            static_cast<int>(right - left), static_cast<int>(bottom - top)});
}

int64_t Vidl_LastPresentedArea() {
    return lastPresentedArea;
}

FrameWait Vidl_LastFrameWait() {
    return lastFrameWait;
}

void Vidl_SetFrameHook(FrameHook hook) {
    frameHook = hook;
}

void Vidl_CaptureFrames(int on) {
    captureFrames = on != 0;
    if (!captureFrames) {
        capturedFrame.clear();
        capturedWidth = capturedHeight = 0;
        capturedRender = -1;
    }
}

int Vidl_ReadFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba = capturedFrame;
    width = capturedWidth;
    height = capturedHeight;
    return capturedFrame.empty() ? 0 : 1;
}
