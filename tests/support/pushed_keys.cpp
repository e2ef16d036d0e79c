// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "pushed_keys.h"

#include <algorithm>

#include "vidl.h"

// Builds a press as SDL's own pump would queue it: the type is set both in the union's tag and in
// the key member, the state is pressed, and the typed character goes to keysym.unicode. Every
// other field stays zero from the value-initialisation.
SDL_Event KeyDownEvent(int symbol, int character) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = static_cast<SDLKey>(symbol);
    event.key.keysym.unicode = static_cast<Uint16>(character);
    return event;
}

int KeySymbolOf(int character) {
    // A capital letter maps to its lower case, e.g. 'Q' (81) gives 'q' (113). Any other code below
    // 256 is its own symbol, e.g. 252 gives 252, while 8364 gives 0.
    if (character >= 'A' && character <= 'Z') return character - 'A' + 'a';
    return character < 256 ? character : 0;
}

SDL_Event KeyUpEvent(int symbol) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(symbol);
    return event;
}

SDL_Event MouseUpEvent() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_RELEASED;
    return event;
}

SDL_Event QuitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

void PushEventAsKeyboard(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        // The key state is set before the event is queued, so a poll that sees the press already
        // finds its key held.
        SetKeyHeld(event.key.keysym.sym, event.type == SDL_KEYDOWN);
    }
    // SDL_PushEvent takes a non-const pointer, so it gets a local copy.
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
    // Pushed events come past the X connection a waiting screen sleeps on.
    Vidl_Wake();
}

void PushTogether(std::vector<SDL_Event> events) {
    // SDL_ADDEVENT adds the whole array in one call, with no poll between its events.
    SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_ADDEVENT, 0);
    Vidl_Wake();
}

void SetKeyHeld(int symbol, bool held) {
    int count = 0;
    Uint8* state = SDL_GetKeyState(&count);
    // Nothing changes when there is no state array yet or the symbol falls outside it.
    if (!state || symbol < 0 || symbol >= count) return;
    state[symbol] = held ? SDL_PRESSED : SDL_RELEASED;
}

void ReleaseAllKeys() {
    int count = 0;
    Uint8* state = SDL_GetKeyState(&count);
    if (state && count > 0) std::fill(state, state + count, Uint8{SDL_RELEASED});
}
