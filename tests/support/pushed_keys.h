// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Keys pushed into SDL's real queue as the keyboard would deliver them.
// SDL's pump sets the keyboard state together with the key events it queues;
// SDL_PushEvent queues the event alone. The event layer trusts a press only
// while the keyboard state holds its key or its release waits behind it, so a
// test's press marks its key down, as a held key would be, and its release up.
#pragma once

#include <SDL.h>

#include <vector>

SDL_Event KeyDownEvent(int symbol, int character = 0);
// The symbol SDL 1.2 gives the key that types `character` on a German
// keyboard: a letter's lower case, another Latin-1 character itself (digits,
// Backspace, umlauts), 0 beyond (AltGr combinations, dead keys).
int KeySymbolOf(int character);
SDL_Event KeyUpEvent(int symbol);
// A left-button release, as a click ends a wait.
SDL_Event MouseUpEvent();
// The window manager's close request.
SDL_Event QuitEvent();

// Marks the key of a key event down (press) or up (release) in the keyboard
// state, then queues the event; other events are only queued. Main thread only:
// the keyboard state is read there without a lock.
void PushEventAsKeyboard(const SDL_Event& event);

// Queues `events` in one step, so no poll sees part of them, and leaves the
// keyboard state alone: keys pressed and released between two pumps. Safe from
// any thread.
void PushTogether(std::vector<SDL_Event> events);

// The keyboard state of one key or of all keys, without any event.
void SetKeyHeld(int symbol, bool held);
void ReleaseAllKeys();
