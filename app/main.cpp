#include <SDL.h>

#include "app.h"
#include "vidl.h"

namespace {

// TEMPORARY until the main menu is merged: keeps the window
// alive, presenting the console's frames, until it is closed or Escape is
// pressed.
void PresentFramesUntilClosed() {
    while (true) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return;
        }
        Vidl_PresentFrame();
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
