// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The floors the benchmark sets our figures beside: a bare SDL 1.2 + OpenGL
// window of the given size that only clears and swaps.
//   bare_window WIDTH HEIGHT MARKER_FILE
//       one frame, then writes the file, the same way the trainer's screen
//       text view appears after its first menu frame; stays open until ended
//   bare_window --frames N WIDTH HEIGHT
//       N frames as fast as they go; prints "wall_ms cpu_ms" per frame
//   bare_window --paced SECONDS WIDTH HEIGHT
//       60 frames a second for that long; prints the processor share in %
//       of one core (all threads)
//   bare_window --waiting SECONDS WIDTH HEIGHT
//       one frame, then for that long only what a waiting program cannot
//       leave out: events polled 60 times a second and a sound device open
//       (silence); prints the processor share as --paced does
//   bare_window --keys WIDTH HEIGHT
//       titled "bare window": waits with SDL_WaitEvent and, on each key,
//       clears (to another grey) and swaps the whole window; until closed
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {
double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool OpenWindow(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
        SDL_Quit();
        return false;
    }
    glClearColor(0, 0, 0, 0);
    return true;
}

void Frame() {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

int Frames(int frames, int width, int height) {
    if (frames < 1 || !OpenWindow(width, height)) return 1;
    for (int i = 0; i < 20; ++i) Frame();  // as the others warm up
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < frames; ++i) Frame();
    std::printf("%.3f %.3f\n", (Seconds(CLOCK_MONOTONIC) - wall) * 1000.0 / frames,
                (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1000.0 / frames);
    SDL_Quit();
    return 0;
}

// Calls `pass` 60 times a second for that long and prints the processor
// share in % of one core (all threads).
void PacedFor(double seconds, void (*pass)()) {
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (long frame = 1;; ++frame) {
        pass();
        const double due = wall + static_cast<double>(frame) / 60.0;
        const double now = Seconds(CLOCK_MONOTONIC);
        if (now - wall >= seconds) break;
        if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
    }
    std::printf("%.2f\n", (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 100.0 /
                              (Seconds(CLOCK_MONOTONIC) - wall));
}

int Paced(double seconds, int width, int height) {
    if (seconds <= 0 || !OpenWindow(width, height)) return 1;
    for (int i = 0; i < 20; ++i) Frame();
    PacedFor(seconds, Frame);
    SDL_Quit();
    return 0;
}

void Silence(void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
}

int Waiting(double seconds, int width, int height) {
    if (seconds <= 0 || !OpenWindow(width, height)) return 1;
    // The trainer's sound set-up: 44.1 kHz stereo, buffers of 1024 frames.
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = Silence;
    const bool sound =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_OpenAudio(&wanted, nullptr) == 0;
    if (sound) SDL_PauseAudio(0);
    Frame();
    PacedFor(seconds, [] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    });
    if (sound) SDL_CloseAudio();
    SDL_Quit();
    return 0;
}

// Key to screen's floor: SDL 1.2's own wait (sdl12-compat polls every
// 10 ms inside it) and a whole new picture for each key.
int Keys(int width, int height) {
    if (!OpenWindow(width, height)) return 1;
    SDL_WM_SetCaption("bare window", nullptr);
    Frame();
    float grey = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type != SDL_KEYDOWN) continue;
        grey = grey > 0.5f ? 0.1f : 0.9f;
        glClearColor(grey, grey, grey, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
    SDL_Quit();
    return 0;
}

int FirstFrame(int width, int height, const std::string& marker) {
    if (!OpenWindow(width, height)) return 1;
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();

    // Written beside and renamed, as the screen text view does.
    const std::string temporary = marker + ".tmp";
    if (FILE* file = std::fopen(temporary.c_str(), "wb")) {
        std::fputs("first frame\n", file);
        std::fclose(file);
        std::rename(temporary.c_str(), marker.c_str());
    }
    // Stay open like a real program until the timer ends us.
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "--frames") == 0) {
        return Frames(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc == 5 && std::strcmp(argv[1], "--paced") == 0) {
        return Paced(std::atof(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc == 5 && std::strcmp(argv[1], "--waiting") == 0) {
        return Waiting(std::atof(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--keys") == 0) {
        return Keys(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4) return FirstFrame(std::atoi(argv[1]), std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr,
                 "usage: bare_window WIDTH HEIGHT MARKER_FILE\n"
                 "       bare_window --frames N WIDTH HEIGHT\n"
                 "       bare_window --paced SECONDS WIDTH HEIGHT\n"
                 "       bare_window --waiting SECONDS WIDTH HEIGHT\n"
                 "       bare_window --keys WIDTH HEIGHT\n");
    return 2;
}
