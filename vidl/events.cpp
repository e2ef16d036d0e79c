// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The event pump every loop reads through, the key-repeat rule, and the two
// ready-made waits for a key.
#include <array>

#include "vidl.h"
#include "vidl_state.h"
#include "vidl_testing.h"

int32_t QuitRequested = 0;

namespace {
int32_t lastWaitKey = 27;
int32_t lastGetKey = 27;
// Whether the last of the two waits ended by the window's close request.
bool waitEndedByQuit = false;

// The one key-repeat rule: a new key acts at once, the same key again once
// its time has come.
int Repeat(KeyRepeat& repeat, int key) {
    const Uint32 now = SDL_GetTicks();
    if (key != repeat.lastKey) {
        repeat.lastKey = key;
        repeat.nextRepeat = now + kKeyRepeatDelayMs;
        return key;
    }
    // The tick counter wraps after 49 days; compare by difference.
    if (static_cast<int32_t>(now - repeat.nextRepeat) > 0) {
        repeat.nextRepeat = now + kKeyRepeatIntervalMs;
        return key;
    }
    return 0;
}

// What the queue has told about one key. SDL 1.2's repeat lives in the compat
// layer: when a key without text is pressed and released between two pumps,
// it goes on repeating the press after the release, with the key up in the
// keyboard state. Such presses belong to no key on the keyboard.
struct KeyRecord {
    bool pressTaken = false;    // a press was taken and its release not yet
    bool releaseFirst = false;  // a release came before its press was taken
};
std::array<KeyRecord, SDLK_LAST> keyRecords{};

// Events the queue holds at most: a release is looked for among them.
constexpr int kQueueLength = 128;

// Paces Vidl_GetKey's poll; a key waits at most this long to be seen.
constexpr Uint32 kKeyPollMs = 10;

bool KeyHeld(int symbol) {
    int count = 0;
    const Uint8* state = SDL_GetKeyState(&count);
    return state && symbol >= 0 && symbol < count && state[symbol] != 0;
}

bool ReleaseQueued(int symbol) {
    std::array<SDL_Event, kQueueLength> queued{};
    const int count = SDL_PeepEvents(queued.data(), kQueueLength, SDL_PEEKEVENT, SDL_KEYUPMASK);
    for (int i = 0; i < count; ++i) {
        if (queued[static_cast<size_t>(i)].key.keysym.sym == symbol) return true;
    }
    return false;
}

// Notes a key event just taken off the queue; false for a press that no key
// made. The keyboard state is that of the last pump, and the queue holds every
// event up to it, so a press that really happened has its key still down or
// its release queued behind it, or (when the layer delivers it late) its
// release taken just before it. Every release pairs with at most one press:
// however long the layer repeats, a press acts no more often than it was made.
//
// `fresh` tells whether the event is news from the user that the next frame
// should show at once: a new press, a release, a button, a close. A press of
// a key whose press was taken and not yet released is a held key's repeat,
// which the frames' pace governs.
bool TakeEvent(const SDL_Event& event, bool& fresh) {
    fresh = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
            event.type == SDL_QUIT;
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return true;
    fresh = true;
    const int symbol = event.key.keysym.sym;
    if (symbol < 0 || symbol >= SDLK_LAST) return true;
    KeyRecord& key = keyRecords[static_cast<size_t>(symbol)];
    if (event.type == SDL_KEYUP) {
        key.releaseFirst = !key.pressTaken;
        key.pressTaken = false;
        return true;
    }
    fresh = !key.pressTaken;
    if (KeyHeld(symbol) || ReleaseQueued(symbol)) {
        key.pressTaken = true;
        key.releaseFirst = false;
        return true;
    }
    if (key.releaseFirst) {
        key.releaseFirst = false;  // a press already over: it acts once
        return true;
    }
    fresh = false;
    return false;
}

// One pass's poll as every loop makes it; see Vidl_PollEvent.
int PollRecord(SDL_Event& record) {
    // Bounded: the layer's repeats cannot keep one pass polling.
    SDL_Event event;
    for (int polled = 0; polled < kQueueLength && SDL_PollEvent(&event); ++polled) {
        NoteEventTaken();
        bool fresh = false;
        if (!TakeEvent(event, fresh)) continue;
        if (fresh) NoteInputTaken();
        record = event;
        return 1;
    }
    // The kept press stands for a held key only while the keyboard holds it.
    if (record.type == SDL_KEYDOWN && !KeyHeld(record.key.keysym.sym)) {
        record = SDL_Event{};
        record.type = SDL_NOEVENT;
    }
    return 0;
}

bool IsEditSymbol(int symbol) {
    return symbol == SDLK_UP || symbol == SDLK_DOWN || symbol == SDLK_RIGHT || symbol == SDLK_END ||
           symbol == SDLK_DELETE;
}

// The key a pass reports for its record. The line editor reads by character,
// so typed text follows the keyboard layout, except its editing keys, which
// it reads by symbol.
int RepeatKey(KeyRepeat& repeat, const SDL_Event& record, bool byCharacter) {
    if (record.type == SDL_KEYUP) repeat = {0, 0};
    if (record.type != SDL_KEYDOWN) return 0;
    const int symbol = record.key.keysym.sym;
    if (!byCharacter || (IsEditSymbol(symbol) && symbol != repeat.lastKey)) {
        return Repeat(repeat, symbol);
    }
    const int character = Vidl_CharacterOf(record);
    if (character < 0) return 0;
    return Repeat(repeat, character);
}
}  // namespace

void DropQueuedEvents() {
    // Dropped keys still pair their presses and releases.
    SDL_Event dropped;
    while (SDL_PollEvent(&dropped)) {
        NoteEventTaken();
        bool fresh = false;
        TakeEvent(dropped, fresh);
    }
}

void Vidl_EnterLoop(SDL_Event& record) {
    SDL_EnableUNICODE(1);
    // Keys pressed before a loop starts belong to the screen before it.
    DropQueuedEvents();
    record = SDL_Event{};
    record.type = SDL_NOEVENT;
}

int Vidl_PollEvent(SDL_Event& record) {
    const int taken = PollRecord(record);
    // A close seen by a widget loop ends every loop after it, not just this
    // one. The two waits poll without this: a close only ends them.
    if (record.type == SDL_QUIT) QuitRequested = 1;
    return taken;
}

void Vidl_LeaveLoop() {
    SDL_EnableUNICODE(0);
}

int Vidl_CharacterOf(const SDL_Event& record) {
    const Uint16 character = record.key.keysym.unicode;
    if (character & 0xFF80) return -1;
    return character & 0xFF;
}

KeyRepeat Vidl_StartKeyRepeat() {
    return {0, SDL_GetTicks() + kKeyRepeatIntervalMs};
}

int Vidl_RepeatKeyBySymbol(KeyRepeat& repeat, const SDL_Event& record) {
    return RepeatKey(repeat, record, false);
}

int Vidl_RepeatKey(KeyRepeat& repeat, int key) {
    return Repeat(repeat, key);
}

int Vidl_RepeatKeyByCharacter(KeyRepeat& repeat, const SDL_Event& record) {
    return RepeatKey(repeat, record, true);
}

int Glyphbox_WaitKey(int mouseEnds) {
    SDL_Event record;
    Vidl_EnterLoop(record);
    waitEndedByQuit = false;
    bool ended = false;
    while (QuitRequested == 0) {
        PollRecord(record);
        if (record.type == SDL_KEYDOWN) {
            const int character = Vidl_CharacterOf(record);
            if (character >= 0) {
                lastWaitKey = character;
                ended = true;
            }
        } else if (record.type == SDL_MOUSEBUTTONUP) {
            if (mouseEnds != 0) ended = true;
        } else if (record.type == SDL_QUIT) {
            waitEndedByQuit = true;
            ended = true;
        }
        Vidl_PresentFrame();
        if (ended) break;
    }
    Vidl_LeaveLoop();
    return lastWaitKey;
}

int Vidl_GetKey(int mouseEnds, int byCharacter) {
    SDL_Event record;
    Vidl_EnterLoop(record);
    waitEndedByQuit = false;
    bool ended = false;
    while (!ended) {
        // Nothing is drawn here, so nothing paces the loop but this wait,
        // which a key ends at once.
        if (PollRecord(record) == 0) {
            RestSilentSoundDevice();
            if (SleepWhileIdle() == FrameWait::Paced) WaitForInput(kKeyPollMs);
            continue;
        }
        if (record.type == SDL_KEYDOWN) {
            if (byCharacter == 0) {
                lastGetKey = record.key.keysym.sym;
                ended = true;
            } else if (const int character = Vidl_CharacterOf(record); character >= 0) {
                lastGetKey = character;
                ended = true;
            }
        } else if (record.type == SDL_MOUSEBUTTONUP) {
            ended = mouseEnds != 0;
        } else if (record.type == SDL_QUIT) {
            waitEndedByQuit = true;
            ended = true;
        }
    }
    Vidl_LeaveLoop();
    return lastGetKey;
}

int Vidl_QuitAfterWait() {
    if (waitEndedByQuit) QuitRequested = 1;
    return QuitRequested;
}
