#include <GL/gl.h>
#include <SDL.h>
#include <SDL_framerate.h>

#include "app.h"

namespace {

// TEMPORARY until the console and the main menu are merged: keeps the window
// alive, paced like every presented frame, until it is closed or Escape is
// pressed.
void PresentFramesUntilClosed() {
    FPSmanager pace;
    SDL_initFramerate(&pace);
    SDL_setFramerate(&pace, static_cast<Uint32>(MaxFps));
    while (true) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_framerateDelay(&pace);
        SDL_GL_SwapBuffers();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // A failed start has already shown its message; SDL shuts itself down at exit.
    int result = App_Init();
    if (result != 1) return result;

    PlayerName = App_PlayerNameFromArguments(argc, argv);
    PresentFramesUntilClosed();

    App_Quit();
    return 0;
}
