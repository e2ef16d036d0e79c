#include "journals.h"

#include "platform.h"
#include "profile.h"
#include "widgets.h"

namespace {
void ShowError(const std::string& text) {
    Glyphbox_MessageBox(text, "FEHLER", 1, 15, 4, 0, 0);
}

int AppendToJournal(const std::string& path, const std::string& text, const char* failure) {
    // The file is named after the player: a name that could leave the folder is never used.
    if (IsSafePlayerName(PlayerName) && AppendJournalLine(path, text)) return 1;
    ShowError(failure);
    return 0;
}
}  // namespace

int AppendProtocol(const std::string& text) {
    return AppendToJournal(ProtocolPath(), text, "Protokoll kann nicht geschrieben werden!");
}

int AppendDiary(const std::string& text) {
    return AppendToJournal(DiaryPath(), text, "Tagebuch kann nicht geschrieben werden!");
}

int ShowTextFile(const std::string& path) {
    std::string text;
    if (!ReadJournalText(path, text)) {
        ShowError("Datei kann nicht gelesen werden!");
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
    AppendProtocol("In das Tagebuch geschrieben");
    Glyphbox_MessageBox("Gespeichert!", "", 1, 15, 2, 0, 0);
}
