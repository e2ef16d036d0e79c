#include "window_noise.h"

#include <SDL.h>

#include <initializer_list>

void IgnoreWindowNoise() {
    for (const Uint8 type : {SDL_ACTIVEEVENT, SDL_VIDEOEXPOSE, SDL_MOUSEMOTION}) {
        SDL_EventState(type, SDL_IGNORE);
    }
}
