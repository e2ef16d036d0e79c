// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Console widgets: pop-up boxes over the screen buffer and their input loops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphbox.h"

// ---- Region save and restore ----------------------------------------------------

// A saved block of cells; cell (c, r) is cells[c + r * columns]. It knows
// nothing of where it came from: the caller says where to put it back.
// Rectangles are given by two corners, both included. Every copy is clipped to
// the block and the screen.
struct CellRegion {
    std::vector<Cell> cells;  // empty: no block
    int32_t columns = 0;
    int32_t rows = 0;

    CellRegion() = default;
    ~CellRegion() { Free(); }
    CellRegion(const CellRegion&) = delete;
    CellRegion& operator=(const CellRegion&) = delete;

    // 1 when a block of columns x rows cells filled with the character was made;
    // 0 for an empty size (the old block stays) or when memory ran out.
    int Allocate(int columnCount, int rowCount, int character, int foreground, int background);
    // Copies the screen rectangle into the block at (destColumn, destRow); makes
    // the block on first use. 0 when no block could be made.
    int SaveRect(int x1, int y1, int x2, int y2, int destColumn, int destRow);
    int SaveScreen();
    // Copies the block rectangle to the screen with its top-left at (x, y).
    int Blit(int bx1, int by1, int bx2, int by2, int x, int y);
    // Copies the block from (blockColumn, blockRow) on to the screen at (x, y).
    int Restore(int x, int y, int blockColumn, int blockRow);
    void Free();
};

// ---- Boxes, text layout and message box ---------------------------------------

// A filled box with the frame of FrameStyle and a title in its top edge;
// x or y -1 centres it in that direction.
void Glyphbox_DrawBox(int width, int height, const std::string& title, int foreground,
                      int background, int titleBlink, int x, int y);
// Splits at line feeds (CR dropped, tab = eight blanks) and wraps at blanks, or
// hard where a line has none, so that no line is longer than width (at least 1).
void Glyphbox_LayoutText(const std::string& text, std::vector<std::string>& lines, int width,
                         int& longest);
// Line feeds and the longest line, without wrapping.
void Glyphbox_MeasureText(const std::string& text, int& lineBreaks, int& longest);
// Shows the text page by page in a centred box, waits for a key after each page
// and puts the screen back. Shows nothing when the box or one line of text does
// not fit the screen.
void Glyphbox_MessageBox(const std::string& text, const std::string& title, int mouseEnds,
                         int foreground, int background, int titleBlink, int narrow);

// ---- Line editor and input box -------------------------------------------------

enum : int32_t {
    kInputText = 1,
    kInputWholeNumber = 2,
    kInputDecimalNumber = 3,
    // Free text that also takes what code page 437 has at 128 to 255 (ä ö ü
    // ß é ½ ...): the diary's, whose text names no file and guards nothing.
    kInputCodePageText = 4,
    // Free text for a name, which names files and a settings section: an
    // umlaut or ß is spelled out as two letters as the child types it
    // (ä ae, Ä AE, ß ss), every other character above 127 does nothing.
    kInputNameText = 5,
};
// Exit keys of the line editor and the button row, a bit set.
enum : int32_t {
    kExitReturn = 1,
    kExitUp = 2,
    kExitDown = 4,
};

// Edits one line in a field at (x, y). Returns 0 (Escape or quit request),
// 1 (Return, keypad Enter), 2 (Up) or 4 (Down). `work` gets the last text
// shown; `answer` holds the initial text and gets the accepted one. A field
// width of -1 takes the maximum length, at most screen width - x - 2. A mask
// character other than 0 is shown in place of every typed character.
int Glyphbox_LineEdit(std::string& work, std::string& answer, int maxLength, int x, int y,
                      int foreground, int background, int allowEmpty, int allowSpace,
                      int fieldWidth, int inputKind, int showCursor, int exitKeys, int mask = 0);
// A centred five-row box with a title, a prompt and a line editor; puts the
// screen back. Returns 0 or 1; `answer` holds the text shown last.
int Glyphbox_InputBox(std::string& answer, const std::string& initial, const std::string& title,
                      const std::string& prompt, int maxLength, int allowEmpty, int allowSpace,
                      int inputKind, int showCursor, int boxForeground, int boxBackground,
                      int fieldForeground, int fieldBackground, int mask = 0);

// ---- Question dialog -----------------------------------------------------------

// Equally wide buttons side by side from (x, y); Left and Right move the
// highlight. Returns 1, 2 or 4 for the exit key, 0 for Escape (selection -1)
// or a quit request. Colours -1 take their defaults from the cell at (x, y).
int Glyphbox_ButtonRow(const std::vector<std::string>& labels, int& selection, int x, int y,
                       int initialSelection, int selectedForeground, int selectedBackground,
                       int normalForeground, int normalBackground, int exitKeys);
// "JA" (0), "NEIN" (1), "ABBRECHEN" or Escape (-1). An initial selection of -1
// means the third button.
int Glyphbox_Question(const std::string& text, int initialSelection, int withCancel,
                      const std::string& title, int foreground, int background,
                      int selectedForeground, int selectedBackground, int normalForeground,
                      int normalBackground);

// ---- List menu -----------------------------------------------------------------

// A colour table holds one value per entry: the entry's foreground is its
// absolute amount, a negative value also makes the entry blink. Entries
// without a value (or with one outside -15..15) take the normal foreground.
using ColorTable = std::vector<int32_t>;

// Draws one page of the list; row -1 draws no highlight.
void Glyphbox_DrawList(const std::vector<std::string>& items, int x, int y, int selectedForeground,
                       int selectedBackground, int normalForeground, int normalBackground,
                       int rowStep, int page, int alignment, int row, int pageStart, int width,
                       const ColorTable* colorTable = nullptr);
// The selection loop: returns the chosen entry's index, or -1 for Escape, a
// quit request, or a quit request already pending on entry.
int Glyphbox_ListSelect(const std::vector<std::string>& items, int x, int y, int escapeAllowed,
                        int initialIndex, int width, int selectedForeground, int selectedBackground,
                        int normalForeground, int normalBackground, int spacing, int pageRows,
                        int alignment, const ColorTable* colorTable = nullptr);
// The list in a framed, centred box; saves nothing beneath it.
int Glyphbox_MenuBox(const std::vector<std::string>& items, const std::string& title,
                     int escapeAllowed, int initialIndex, int width, int boxForeground,
                     int boxBackground, int selectedForeground, int selectedBackground,
                     int normalForeground, int normalBackground, int spacing, int maxRows,
                     int alignment, const ColorTable* colorTable = nullptr);
