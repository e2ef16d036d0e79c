// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// How long the console takes to draw a full screen and to start, on the real
// stack (run it under Xvfb like the tests):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/console_bench
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "glyphbox.h"
#include "program_dir.h"
#include "vidl.h"

namespace {
// Every cell a glyph, every eighth blinking, the pointer over a cell and the
// cursor shown in its on phase.
void FillFullScreen() {
    for (int y = 0; y < ScreenBuffer.height; ++y) {
        for (int x = 0; x < ScreenBuffer.width; ++x) {
            const int code = 33 + (x + y * 7) % 200;
            Glyphbox_PutCell(code == 32 ? 33 : code, x, y, (x + y) % 16, (x * 3 + y) % 16,
                             (x + y) % 8 == 0 ? 1 : 0);
        }
    }
    Glyphbox_WarpToCell(40, 25);
    Glyphbox_SetCursorPosition(10, 10);
    Glyphbox_ShowCursor(1);
    Glyphbox_StopBlinkTimers();
    Glyphbox_SetAttributeBlinkPhase(1);
    Glyphbox_SetCursorBlinkPhase(1);
}

// False, with the benchmark marked as failed, when the console does not start.
bool StartConsole(benchmark::State& state, int method) {
    if (Glyphbox_Init("Data/Fonts/ASCII.fon", method, 80, 50, 0, 15, 0) == 1) return true;
    state.SkipWithError("console did not start");
    return false;
}

void BM_RenderFrame(benchmark::State& state) {
    if (!StartConsole(state, 3)) return;
    FillFullScreen();
    while (state.KeepRunning()) {
        Glyphbox_Render(255);
        glFinish();  // the software renderer's work, not just the queued calls
    }
    Glyphbox_Quit();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Render and swap with no pacing: the frames a second the stack can give.
void BM_FramesUnpaced(benchmark::State& state) {
    if (!StartConsole(state, 3)) return;
    FillFullScreen();
    while (state.KeepRunning()) {
        Glyphbox_Render(255);
        SDL_GL_SwapBuffers();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());  // items/s = frames a second
    Glyphbox_Quit();
}
BENCHMARK(BM_FramesUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConsoleStart(benchmark::State& state) {
    const int method = static_cast<int>(state.range(0));
    while (state.KeepRunning()) {
        if (!StartConsole(state, method)) break;
        glFinish();
        state.PauseTiming();
        Glyphbox_Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConsoleStart)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    setenv("NUMBOLIX_SOURCE_DIR", NUMBOLIX_BENCH_SOURCE_DIR, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    TempProgramDir dir;
    dir.Use();
    if (Vidl_Init("Numbolix bench", "", 1280, 1024, 0, 0, 1000, 0) != 1) {
        std::fprintf(stderr, "no window: run under Xvfb\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Vidl_Quit();
    return 0;
}
