// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "vidl.h"
#include "widget_parts.h"
#include "widgets.h"

namespace {
// How one field shows its text: the end of a text longer than the field stays
// visible, the cursor stands just right of the text.
struct Field {
    int x;
    int y;
    int width;
    int foreground;
    int background;
    int showCursor;
    int mask;
};

void ShowField(const Field& field, const std::string& text, bool selected) {
    Glyphbox_HLine(' ', field.width, field.x, field.y, field.foreground, field.background, 0);
    const int textForeground = selected ? field.background : field.foreground;
    const int textBackground = selected ? field.foreground : field.background;
    const int n = TextLength(text);
    const int shownCount = std::min(n, field.width);
    std::string shown = text.substr(static_cast<size_t>(n - shownCount));
    if (field.mask != 0) shown.assign(shown.size(), static_cast<char>(field.mask));
    if (field.showCursor != 0) Glyphbox_SetCursorPosition(field.x + shownCount, field.y);
    Glyphbox_Print(shown.c_str(), field.x, field.y, textForeground, textBackground, 0);
}

// Whether `key`, adding `length` characters, may be typed; a selected text is
// replaced by it.
bool Accepts(int key, int length, const std::string& text, bool selected, int maxLength,
             int allowSpace, int inputKind) {
    if ((selected ? 0 : TextLength(text)) + length > maxLength) return false;
    if (allowSpace == 0 && key == ' ') return false;
    const bool signAllowed = text.empty() || selected;
    const bool isDigit = key >= '0' && key <= '9';
    const bool isSign = key == '+' || key == '-';
    switch (inputKind) {
        case kInputWholeNumber:
            return isDigit || (isSign && signAllowed);
        case kInputDecimalNumber:
            if (key == '.') return text.find('.') == std::string::npos;
            return isDigit || (isSign && signAllowed);
        default:
            return true;
    }
}

// A typed character that code page 437 has above 127 (umlauts, ß, é), read
// with the repeat rule of all typed keys; 0 for every other press.
int UpperHalfKey(KeyRepeat& repeat, const SDL_Event& record) {
    if (record.type != SDL_KEYDOWN) return 0;
    const int code = Glyphbox_Cp437FromUnicode(record.key.keysym.unicode);
    return code >= 128 ? Vidl_RepeatKey(repeat, code) : 0;
}

bool IsTypedCode(int key) {
    return (key >= 32 && key <= 126) || (key >= 128 && key <= 255);
}

// A name spells umlauts and ß with plain letters, so that it shows and names
// its files alike whatever the encoding (code page 437 codes of ä ö ü Ä Ö Ü ß).
struct Spelling {
    int code;
    const char* letters;
};
const Spelling kSpellings[] = {{0x84, "ae"}, {0x94, "oe"}, {0x81, "ue"}, {0x8E, "AE"},
                               {0x99, "OE"}, {0x9A, "UE"}, {0xE1, "ss"}};

// "" for what a name cannot take.
std::string SpelledOut(int code) {
    for (const Spelling& spelling : kSpellings) {
        if (spelling.code == code) return spelling.letters;
    }
    return "";
}

// What a typed code adds to the text of a field of `inputKind`.
std::string TypedText(int key, int inputKind) {
    if (key >= 128 && inputKind == kInputNameText) return SpelledOut(key);
    return std::string(1, static_cast<char>(key));
}
}  // namespace

int Glyphbox_LineEdit(std::string& work, std::string& answer, int maxLength, int x, int y,
                      int foreground, int background, int allowEmpty, int allowSpace,
                      int fieldWidth, int inputKind, int showCursor, int exitKeys, int mask) {
    const int cursorWas = Glyphbox_CursorVisible();
    const std::string initial = answer;
    std::string text = initial;
    bool selected = !initial.empty();
    if (fieldWidth == -1) fieldWidth = std::min(maxLength, ScreenBuffer.width - x - 2);
    const Field field{x, y, std::max(fieldWidth, 0), foreground, background, showCursor, mask};

    Glyphbox_ShowCursor(selected ? 0 : showCursor);
    Glyphbox_SetCursorBlinkPhase(1);
    ShowField(field, text, selected);

    // A close request before the loop leaves at once, with 0.
    int result = 0;
    RunWidgetLoop(
        [&](KeyRepeat& repeat, const SDL_Event& record) {
            bool leave = false;
            // Control keys by symbol, text by the translated character, so typed
            // text follows the keyboard layout; umlauts count as no key but where
            // the kind takes them.
            int key = Vidl_RepeatKeyByCharacter(repeat, record);
            if (key == 0 && (inputKind == kInputCodePageText || inputKind == kInputNameText)) {
                key = UpperHalfKey(repeat, record);
            }
            if (key == SDLK_ESCAPE) {
                // The first Escape undoes all edits, one without edits leaves.
                const bool changed = text != initial;
                text = initial;
                selected = true;
                Glyphbox_ShowCursor(0);
                ShowField(field, text, selected);
                leave = !changed;
            } else if (((exitKeys & kExitReturn) && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) ||
                       ((exitKeys & kExitUp) && key == SDLK_UP) ||
                       ((exitKeys & kExitDown) && key == SDLK_DOWN)) {
                if (allowEmpty != 0 || !text.empty()) {
                    result = key == SDLK_UP ? 2 : key == SDLK_DOWN ? 4 : 1;
                    answer = text;
                    leave = true;
                }
            } else if ((key == SDLK_RIGHT || key == SDLK_END) && selected) {
                selected = false;
                Glyphbox_ShowCursor(showCursor);
                ShowField(field, text, selected);
            } else if (key == SDLK_BACKSPACE && !text.empty()) {
                if (selected) {
                    text.clear();
                    selected = false;
                } else {
                    text.pop_back();
                }
                Glyphbox_ShowCursor(showCursor);
                ShowField(field, text, selected);
            } else if (key == SDLK_DELETE && selected) {
                text.clear();
                selected = false;
                Glyphbox_ShowCursor(showCursor);
                ShowField(field, text, selected);
            } else if (IsTypedCode(key)) {
                if (inputKind == kInputDecimalNumber && key == ',') key = '.';
                const std::string typed = TypedText(key, inputKind);
                if (!typed.empty() && Accepts(key, TextLength(typed), text, selected, maxLength,
                                              allowSpace, inputKind)) {
                    if (selected) text.clear();
                    text += typed;
                    selected = false;
                    Glyphbox_ShowCursor(showCursor);
                    ShowField(field, text, selected);
                }
            }
            return leave;
        },
        true);
    work = text;
    Glyphbox_ShowCursor(cursorWas);
    return result;
}

int Glyphbox_InputBox(std::string& answer, const std::string& initial, const std::string& title,
                      const std::string& prompt, int maxLength, int allowEmpty, int allowSpace,
                      int inputKind, int showCursor, int boxForeground, int boxBackground,
                      int fieldForeground, int fieldBackground, int mask) {
    const int separator = prompt.empty() ? 0 : 1;
    const int promptLength = TextLength(prompt);
    // A prompt too long for the screen leaves no field rather than a negative one.
    const int fieldWidth =
        std::max(0, std::min(maxLength, ScreenBuffer.width - separator - promptLength - 14));
    const int inner = std::max(separator + promptLength + fieldWidth, TextLength(title));
    const int boxWidth = inner + 4;
    const int left = (ScreenBuffer.width - boxWidth) / 2;
    const int top = (ScreenBuffer.height - 5) / 2;

    CellRegion saved;
    saved.SaveRect(left, top, left + boxWidth - 1, top + 4, 0, 0);
    Glyphbox_DrawBox(boxWidth, 5, title, boxForeground, boxBackground, 0, left, top);
    if (!prompt.empty()) Glyphbox_Print(prompt.c_str(), left + 2, top + 2, -1, -1, 0);
    std::string initialText = initial;
    const int result =
        Glyphbox_LineEdit(answer, initialText, maxLength, left + 2 + promptLength + separator,
                          top + 2, fieldForeground, fieldBackground, allowEmpty, allowSpace,
                          fieldWidth, inputKind, showCursor, kExitReturn, mask);
    saved.Restore(left, top, 0, 0);
    saved.Free();
    return result;
}
