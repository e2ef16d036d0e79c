// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Our present path under the changed-frame workload of tcod_frame.c: 80 x 50
// cells of 16 x 20 in a 1280 x 1024 window, 400 random cells (or as many as
// asked) changed per frame, swap interval 0, each frame shown at once (no pacing
// wait: the others have none). Prints "wall_ms cpu_ms" per frame. Run under Xvfb;
// tools/bench-frame.sh does.
//   frame_bench [frames] [cells changed per frame] [two-pass | swap]
// "two-pass" draws every frame cell by cell straight into the window, the
// way without the kept picture; "swap" shows every frame by swapping the
// whole window, the way where the driver cannot copy a rectangle.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base.h"
#include "glyphbox.h"
#include "program_dir.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
constexpr int kColumns = 80;
constexpr int kRows = 50;

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The shared source from seed 12345 (main seeds it), which tcod_frame.c
// retypes in C, so both draw the same cells.
int Next() {
    return NextRandom();
}

void ChangeCell() {
    const int x = Next() % kColumns;
    const int y = Next() % kRows;
    const int code = Next() % 256;
    const int foreground = Next() % 16;
    const int background = Next() % 16;
    Glyphbox_PutCell(code, x, y, foreground, background, 0);
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int changed = argc > 2 ? std::atoi(argv[2]) : 400;
    if (frames < 1 || changed < 1) return 2;
    setenv("NUMBOLIX_SOURCE_DIR", NUMBOLIX_BENCH_SOURCE_DIR, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempProgramDir dir;
    dir.Use();
    if (Vidl_Init("Numbolix frame bench", "", 1280, 1024, 0, 0, 1000, 0) != 1) {
        std::fprintf(stderr, "no window: run under Xvfb\n");
        return 1;
    }
    if (Glyphbox_Init("Data/Fonts/ASCII.fon", 3, kColumns, kRows, 0, 15, 0) != 1) {
        std::fprintf(stderr, "console did not start\n");
        Vidl_Quit();
        return 1;
    }
    const char* way = argc > 3 ? argv[3] : "";
    Glyphbox_UseCellCache(std::strcmp(way, "two-pass") == 0 ? 0 : 1);
    Vidl_PresentChangesOnly(std::strcmp(way, "swap") == 0 ? 0 : 1);
    SeedRandom(12345u);
    for (int i = 0; i < kColumns * kRows; ++i) ChangeCell();
    // Warm up like the other side: the first frames fill caches.
    for (int i = 0; i < 20; ++i) {
        ChangeCell();
        Vidl_ShowFrame();
    }
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 0; i < changed; ++i) ChangeCell();
        Vidl_ShowFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    std::printf("%.3f %.3f\n", (Seconds(CLOCK_MONOTONIC) - wall) * 1000.0 / frames,
                (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1000.0 / frames);
    Glyphbox_Quit();
    Vidl_Quit();
    return 0;
}
