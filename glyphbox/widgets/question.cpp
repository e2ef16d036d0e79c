// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vidl.h"
#include "widget_parts.h"
#include "widgets.h"

namespace {
// Returns 0 for an empty list. Every button in a row is drawn at this common width.
int LongestLabel(const std::vector<std::string>& labels) {
    int longest = 0;
    for (const std::string& label : labels) longest = std::max(longest, TextLength(label));
    return longest;
}
}  // namespace

// Returns 0 on Escape (with selection set to -1) or on a close request. It returns 1, 2 or 4 for
// Return, Up or Down, but only when that key is enabled in `exitKeys`.
int Glyphbox_ButtonRow(const std::vector<std::string>& labels, int& selection, int x, int y,
                       int initialSelection, int selectedForeground, int selectedBackground,
                       int normalForeground, int normalBackground, int exitKeys) {
    const int cursorWas = Glyphbox_CursorVisible();
    Glyphbox_ShowCursor(0);
    const int buttonWidth = LongestLabel(labels);
    const int count = static_cast<int>(labels.size());
    selection = initialSelection;
    FillDefaultColors(x, y, selectedForeground, selectedBackground, normalForeground,
                      normalBackground);

    // A close request leaves with 0.
    int result = 0;
    RunWidgetLoop([&](KeyRepeat& repeat, const SDL_Event& record) {
        const int key = Vidl_RepeatKeyBySymbol(repeat, record);
        // Escape always leaves, whatever `exitKeys` allows.
        if (key == SDLK_ESCAPE) {
            selection = -1;
            result = 0;
            return true;
        }
        if ((exitKeys & kExitReturn) && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
            result = 1;
            return true;
        }
        if ((exitKeys & kExitUp) && key == SDLK_UP) {
            result = 2;
            return true;
        }
        if ((exitKeys & kExitDown) && key == SDLK_DOWN) {
            result = 4;
            return true;
        }
        // Left and Right stop at the first and last button; they do not wrap.
        if (key == SDLK_RIGHT && selection < count - 1) ++selection;
        if (key == SDLK_LEFT && selection > 0) --selection;

        for (int i = 0; i < count; ++i) {
            // Buttons sit two cells apart. For example, with buttonWidth 9 the button at i = 2
            // starts at x + 22.
            const int buttonX = x + i * (buttonWidth + 2);
            const bool lit = i == selection;
            Glyphbox_HColorRun(lit ? selectedForeground : normalForeground,
                               lit ? selectedBackground : normalBackground, buttonWidth, buttonX, y,
                               0);
            // Centres the label inside its button, and an odd leftover cell goes to the right. For
            // example, "JA" in a 9-cell button gets pad 3.
            const int pad = (buttonWidth - TextLength(labels[static_cast<size_t>(i)])) / 2;
            Glyphbox_Print(labels[static_cast<size_t>(i)].c_str(), buttonX + pad, y, -1, -1, 0);
        }
        return false;
    });
    Glyphbox_ShowCursor(cursorWas);
    return result;
}

int Glyphbox_Question(const std::string& text, int initialSelection, int withCancel,
                      const std::string& title, int foreground, int background,
                      int selectedForeground, int selectedBackground, int normalForeground,
                      int normalBackground) {
    Glyphbox_ShowCursor(0);
    // With the third label added, every button is 9 cells wide; without it, 4.
    std::vector<std::string> labels = {"JA", "NEIN"};
    if (withCancel != 0) labels.emplace_back("ABBRECHEN");
    const int count = static_cast<int>(labels.size());
    const int buttonWidth = LongestLabel(labels);

    int lineBreaks = 0;
    int longest = 0;
    Glyphbox_MeasureText(text, lineBreaks, longest);
    // Each line break in the text adds one row to the box.
    const int height = (text.empty() ? 5 : 8) + lineBreaks;
    // The total width of the buttons with their gaps, minus the gap after the last one. For
    // example, three 9-cell buttons give 11 * 3 - 2 = 31.
    const int span = (buttonWidth + 2) * count - 2;
    const int inner = std::max({TextLength(title), longest, span});
    const int boxWidth = inner + 4;
    const int left = (ScreenBuffer.width - boxWidth) / 2;
    const int top = (ScreenBuffer.height - height) / 2;

    CellRegion saved;
    saved.SaveRect(left, top, left + boxWidth - 1, top + height - 1, 0, 0);
    Glyphbox_DrawBox(boxWidth, height, title, foreground, background, 0, left, top);
    size_t start = 0;
    // The text is split at '\n'. Because the test is `<=`, an empty line after a final newline is
    // still printed. The loop stops at the bottom of the screen.
    for (int row = top + 2; start <= text.size() && row < ScreenBuffer.height; ++row) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        Glyphbox_Print(text.substr(start, end - start).c_str(), left + 2, row, -1, -1, 0);
        start = end + 1;
    }

    int selection = 0;
    // An initialSelection of -1 starts on index 2.
    Glyphbox_ButtonRow(labels, selection, left + (boxWidth - span) / 2, top + height - 3,
                       initialSelection == -1 ? 2 : initialSelection, selectedForeground,
                       selectedBackground, normalForeground, normalBackground, kExitReturn);
    // Index 0 gives 0 and index 1 gives 1; Escape (-1) and index 2 both give -1.
    const int answer = selection == 0 ? 0 : selection == 1 ? 1 : -1;
    // Putting back the saved cells removes the box from the screen before returning.
    saved.Restore(left, top, 0, 0);
    saved.Free();
    return answer;
}
