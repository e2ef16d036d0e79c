// The floor for the start-up figure: a bare SDL 1.2 + OpenGL window of the
// given size that clears and swaps one frame and then writes a file, the
// same way the trainer's screen text view appears after its first menu frame.
//   bare_window WIDTH HEIGHT MARKER_FILE
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT MARKER_FILE\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const std::string marker = argv[3];
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
        SDL_Quit();
        return 1;
    }
    glClearColor(0, 0, 0, 0);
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
