// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The two journals of the current player: the protocol the trainer writes and
// the diary the child writes, one time-stamped line per entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol_line.h"
#include "task_line.h"

// DataDirectory + "Protocols/" or "Diaries/" + PlayerName + ".txt".
std::string ProtocolPath();
std::string DiaryPath();
// DataDirectory + "Tasks/" + PlayerName + ".txt": every answered task.
std::string TaskRecordPath();

// 1 on success; on failure the journal's error box is shown and 0 returned.
int AppendProtocol(const std::string& text);
// `text` as the screen shows it (code page 437); the diary keeps it as UTF-8.
int AppendDiary(const std::string& text);

// As AppendProtocol, but a failure shows nothing: for a caller that saves
// first and shows afterwards (ShowProtocolFailure then).
int StoreProtocolLine(const std::string& text);
void ShowProtocolFailure();

// A failure the child must know of, such as a save that did not reach the
// disk: `text` in the trainer's error box (title "FEHLER", white on red).
void ShowErrorBox(const std::string& text);

// Shows the whole file in one message box ("Datei ist leer!" for an empty or
// missing file). 0 after a read error, which shows the error box instead.
// A line of valid UTF-8 is shown decoded (a character the code page lacks as
// "?"), any other line byte for byte in code page 437.
int ShowTextFile(const std::string& path);

// The diary screen: one line typed, written, noted in the protocol.
void WriteDiaryEntry();

// Appends the journal line of `text` (JournalLine) and a line end to `path`,
// creating the file (mode 0600, its folder synced) but not its folder. A
// file whose last line lacks its end (a power cut inside an append) gets it
// first, in the same write. Only a regular file that is no symbolic link is
// written. 1 when the whole line reached the disk (fdatasync); otherwise 0
// and the file is as it was before.
int AppendJournalLine(const std::string& path, const std::string& text);

// The one append of every journal and of the task record: `lines` (each
// with its line end) in one write, then fdatasync, under the same rules as
// AppendJournalLine. With `moveAsideAt` > 0 the writers of `path` take turns
// by a lock on it, and a file that would grow past that many bytes first
// becomes `path` + ".1" (replacing the one before) and a new one is begun.
int AppendJournalLines(const std::string& path, std::string_view lines, long moveAsideAt = 0);

// Appends a run's task lines to the player's task record in one write (see
// AppendJournalLines; the record moves aside at kTaskRecordFileBytes), making
// the folder Tasks/ (mode 0700) at the first write. Shows nothing. 1 when all
// reached the file or there were none; 0 when none did, also for a name that
// is not a safe player name.
int StoreTaskLines(const std::vector<TaskLine>& lines);

// The most of a journal the viewer shows: a longer one is shown from the
// first whole line of its last this many bytes.
constexpr long kShownJournalBytes = 1L << 20;

// Reads every line of `path` without its line end (LF or CR LF), each
// followed by "\n". A file that is missing or cannot be opened (a symbolic
// link) reads as empty. 0 when reading failed or `path` is no regular file.
int ReadJournalText(const std::string& path, std::string& text);
