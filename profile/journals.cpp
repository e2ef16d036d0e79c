#include "journals.h"

#include "platform.h"
#include "profile.h"
#include "widgets.h"

namespace {
const char* const kProtocolFailure = "Protokoll kann nicht geschrieben werden!";

int AppendToJournal(const std::string& path, const std::string& text) {
    // The file is named after the player: a name that could leave the folder is never used.
    return IsSafePlayerName(PlayerName) && AppendJournalLine(path, text) ? 1 : 0;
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
    if (AppendToJournal(DiaryPath(), text)) return 1;
    ShowErrorBox("Tagebuch kann nicht geschrieben werden!");
    return 0;
}

int ShowTextFile(const std::string& path) {
    std::string text;
    if (!ReadJournalText(path, text)) {
        ShowErrorBox("Datei kann nicht gelesen werden!");
        return 0;
    }
    Glyphbox_MessageBox(text.empty() ? "Datei ist leer!" : text, "", 1, 15, 1, 0, 0);
    return 1;
}

void WriteDiaryEntry() {
    std::string line;
    Glyphbox_InputBox(line, "", "MEIN TAGEBUCH", "Schreibe etwas in dein Tagebuch :", 1024, 1, 1,
                      kInputText, 1, 15, 6, 15, 0);
    // A closed window is no confirmation: what was typed is not saved.
    if (QuitRequested || line.empty()) return;
    if (!AppendDiary(line)) return;
    Vidl_PlaySound(SoundDirectory + "Sounds/Schreibmaschine alt.wav", 1);
    AppendProtocol(ProtocolEntryText({.kind = ProtocolKind::Diary}));
    Glyphbox_MessageBox("Gespeichert!", "", 1, 15, 2, 0, 0);
}
