// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "alphabet_game.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "activity_parts.h"
#include "base.h"
#include "evaluation.h"
#include "glyphbox.h"
#include "platform_files.h"
#include "score_store.h"
#include "vidl.h"
#include "widgets.h"

namespace {
constexpr int kTasks = 25;
constexpr int kRightColour = 10;
constexpr int kWrongColour = 12;

const char* const kPicture[4] = {
    " ____ ____ ____ ",
    "||A |||B |||C ||",
    "||__|||__|||__||",
    "|/__\\|/__\\|/__\\|",
};

// A screen narrower than the row starts it in column 0; letters past the right
// edge are clipped by the primitives.
int LetterColumn(int letter) {
    const int x0 = std::max(0, (ScreenBuffer.width - 52) / 2);
    return x0 + 2 * (letter - 'a');
}

void DrawLetter(int letter, int colour) {
    const char text[2] = {UpperAscii(static_cast<char>(letter)), '\0'};
    Glyphbox_Print(text, LetterColumn(letter), ScreenBuffer.height / 2, colour, -1, 0);
}

void DrawBoard() {
    const int middle = ScreenBuffer.height / 2;
    Glyphbox_Clear(177, 1, 9, 0);
    for (int i = 0; i < 4; ++i) PrintCentered(4 + i, kPicture[i], 15, 1);
    PrintCentered(middle - 4, "WAS KOMMT ALS NAECHSTES?", 15, -1);
    PrintCentered(middle + 4, "DRUECKE A BIS Z AUF DER TASTATUR", 15, -1);
    // A's slot stays: A is drawn there at once.
    for (int letter = 'b'; letter <= 'z'; ++letter) {
        Glyphbox_PutCell(0, LetterColumn(letter), middle, 15, -1, 0);
    }
}

}  // namespace

void RunAlphabetGame() {
    DrillOutcome outcome;
    outcome.drillName = kAlphabetGameName;
    outcome.startTime = static_cast<int64_t>(std::time(nullptr));
    int letter = 'a';
    int colour = kRightColour;
    int correct = 0;

    // Every letter typed brings a sound: the device stays open until the end.
    Vidl_KeepSoundDevice(1);
    DrawBoard();
    while (true) {
        DrawLetter(letter, colour);
        Vidl_PresentFrame();
        Glyphbox_SetCursorPosition(LetterColumn(letter) + 2, ScreenBuffer.height / 2);
        Glyphbox_ShowCursor(1);
        const int key = Glyphbox_WaitKey(0);
        Glyphbox_ShowCursor(0);
        // The key a closed window leaves behind is an old one: a close ends the
        // run as an abort, and the program then shuts down.
        if (Vidl_QuitAfterWait() != 0) {
            outcome.aborted = true;
            break;
        }
        if (key >= 'a' && key <= 'z') {
            ++letter;
            if (key == letter) {
                Vidl_PlaySound(SoundDirectory + "Sounds/Blupp kurz 2.wav", 1);
                ++correct;
                colour = kRightColour;
            } else {
                Vidl_PlaySound(SoundDirectory + "Sounds/Blupp kurz 3.wav", 1);
                colour = kWrongColour;
            }
            if (letter == 'z') break;
        } else if (key == 27) {
            const bool confirmed = ConfirmAbort();
            // A window closed while the question is open leaves it without a choice.
            if (confirmed || QuitRequested != 0) {
                outcome.aborted = true;
                break;
            }
        }
    }
    DrawLetter(letter, colour);
    Vidl_PresentFrame();
    Vidl_KeepSoundDevice(0);

    outcome.correctCount = correct;
    outcome.wrongCount = kTasks - correct;
    EvaluateDrill(outcome);
}
