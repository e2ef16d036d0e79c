// The two journals of the current player: the protocol the trainer writes and
// the diary the child writes, one time-stamped line per entry.
#pragma once

#include <ctime>
#include <string>

// ProgramDirectory + "Protocols/" or "Diaries/" + PlayerName + ".txt".
std::string ProtocolPath();
std::string DiaryPath();

// 1 on success; on failure the journal's error box is shown and 0 returned.
int AppendProtocol(const std::string& text);
int AppendDiary(const std::string& text);

// Shows the whole file in one message box ("Datei ist leer!" for an empty or
// missing file). 0 after a read error, which shows the error box instead.
int ShowTextFile(const std::string& path);

// The diary screen: one line typed, written, noted in the protocol.
void WriteDiaryEntry();

// "%d.%m.%Y %H:%M:%S" in local time.
std::string JournalTimeStamp(std::time_t moment);

// Appends time stamp, blank, text and a line end to `path`, creating the file
// but not its folder. 1 when the whole line reached the file, else 0.
int AppendJournalLine(const std::string& path, const std::string& text);

// Reads every line of `path` without its line end (LF or CR LF), each
// followed by "\n". A missing file reads as empty. 0 when reading failed.
int ReadJournalText(const std::string& path, std::string& text);
