// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "journals.h"

#include "platform_files.h"
#include "profile.h"
#include "vidl.h"
#include "widgets.h"

namespace {
const char* const kProtocolFailure = "Protokoll kann nicht geschrieben werden!";

int AppendToJournal(const std::string& path, const std::string& text) {
    // The file is named after the player: a name that could leave the folder is never used.
    return IsSafePlayerName(PlayerName) && AppendJournalLine(path, text) ? 1 : 0;
}

// Each line as its writer meant it: valid UTF-8 (the diary's own lines) is
// decoded; any other line (older files, ones edited in Latin-1 or code page
// 437) shows its bytes as before.
std::string ScreenTextOfLines(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string decoded;
        shown += Glyphbox_Utf8TextToCp437(line, decoded) ? decoded : line;
        if (end < text.size()) shown += '\n';
        start = end + 1;
    }
    return shown;
}
}  // namespace

void ShowErrorBox(const std::string& text) {
    Glyphbox_MessageBox(text, "FEHLER", 1, 15, 4, 0, 0);
}

int StoreProtocolLine(const std::string& text) {
    return AppendToJournal(ProtocolPath(), text);
}

void ShowProtocolFailure() {
    ShowErrorBox(kProtocolFailure);
}

int AppendProtocol(const std::string& text) {
    if (StoreProtocolLine(text)) return 1;
    ShowProtocolFailure();
    return 0;
}

int AppendDiary(const std::string& text) {
    // UTF-8, so that any editor reads the child's umlauts.
    if (AppendToJournal(DiaryPath(), Glyphbox_Cp437TextToUtf8(text))) return 1;
    ShowErrorBox("Tagebuch kann nicht geschrieben werden!");
    return 0;
}

int ShowTextFile(const std::string& path) {
    std::string text;
    if (!ReadJournalText(path, text)) {
        ShowErrorBox("Datei kann nicht gelesen werden!");
        return 0;
    }
    Glyphbox_MessageBox(text.empty() ? "Datei ist leer!" : ScreenTextOfLines(text), "", 1, 15, 1, 0,
                        0);
    return 1;
}

void WriteDiaryEntry() {
    std::string line;
    Glyphbox_InputBox(line, "", "MEIN TAGEBUCH", "Schreibe etwas in dein Tagebuch :", 1024, 1, 1,
                      kInputCodePageText, 1, 15, 6, 15, 0);
    // A closed window is no confirmation: what was typed is not saved.
    if (QuitRequested || line.empty()) return;
    if (!AppendDiary(line)) return;
    Vidl_PlaySound(SoundDirectory + "Sounds/Schreibmaschine alt.wav", 1);
    ProtocolEntry written;
    written.kind = ProtocolKind::Diary;
    AppendProtocol(ProtocolEntryText(written));
    Glyphbox_MessageBox("Gespeichert!", "", 1, 15, 2, 0, 0);
}
