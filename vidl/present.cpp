// Presenting a frame: the console's picture, the pace, the swap. The console
// lies above this layer, so it is reached only through the functions it
// handed over at its start-up.
#include <GL/gl.h>
#include <SDL_framerate.h>

#include <vector>

#include "vidl.h"
#include "vidl_state.h"

namespace {
FrameRenderer renderer{};
FrameHook frameHook = nullptr;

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
    // SDL_gfx's own setter stops at 200; the pace goes up to 1000 frames.
    if (framesPerSecond < 1 || framesPerSecond > 1000) return;
    vidl.frameRate.framecount = 0;
    vidl.frameRate.rate = static_cast<Uint32>(framesPerSecond);
    vidl.frameRate.rateticks = 1000.0f / static_cast<float>(framesPerSecond);
}

void Vidl_PresentFrame() {
    // An unchanged picture on an undamaged window is on screen already: the
    // frame keeps its pace and costs nothing else.
    const bool damaged = vidl.windowDamaged.exchange(false);
    const bool draw =
        HasRenderer() && (damaged || (captureFrames && capturedRender != renderer.renderCount()) ||
                          renderer.changed() != 0);
    if (draw) renderer.render(255);
    SDL_framerateDelay(&vidl.frameRate);
    if (draw) {
        if (captureFrames) CaptureBackBuffer();
        SDL_GL_SwapBuffers();
    }
    if (renderer.presented) renderer.presented();
    if (frameHook) frameHook();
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
