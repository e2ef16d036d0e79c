// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Files, folders and the program's own paths, without a window: the part of
// the operating-system services a program that shows none (a report, a tool)
// links alone (platform_files).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program's own directory (read-only data) and the folder it writes
// into, and the paths built from them. Set once by App_Init; tests point them
// at a temporary program directory.
extern std::string ProgramDirectory;  // ends with "/"
extern std::string SoundDirectory;    // ProgramDirectory + "Sounds/"
extern std::string DataDirectory;     // ends with "/"; see Platform_FindDataDirectory
extern std::string SettingsFile;      // DataDirectory + kSettingsFileName
// The settings file's name in every folder that holds one.
inline constexpr const char* kSettingsFileName = "Numbolix.ini";

// Full path of the running executable ("" when the system does not tell).
std::string Platform_ProgramPath();
// Directory of the running executable, with its trailing "/".
std::string App_GetProgramDirectory();

// The folder a program in `programDirectory` writes its settings and
// journals into. When a Numbolix.ini stands in the program directory (a
// build tree, a folder on a stick), that directory itself. Otherwise the
// account's own data folder (Platform_AccountDataFolder), made when missing
// with its Protocols/ and Diaries/ (new folders mode 0700); a new folder's
// Numbolix.ini is copied once from the administrator's file
// (Platform_SystemConfigDirectory of the install prefix + "/numbolix/"),
// else from the template "<P>/share/numbolix/", for a program directory
// "<P>/lib/numbolix/". An existing Numbolix.ini is never replaced. ""
// when there is no usable folder; `problem` then says why.
std::string Platform_FindDataDirectory(const std::string& programDirectory, std::string& problem);
// $XDG_DATA_HOME/numbolix/, else $HOME/.local/share/numbolix/, each variable
// only when it holds an absolute path; "" when neither does.
std::string Platform_AccountDataFolder();
// Where an install below `prefix` keeps its administrator's settings, by the
// GNU rule: /etc for /usr (and the root), /etc/opt/X for /opt/X, else
// `prefix` + "/etc".
std::string Platform_SystemConfigDirectory(const std::string& prefix);

// Reads from `fd`'s offset until the file ends or `bytes` holds `limit`
// bytes; a caller that must tell a file over its cap asks for one byte more.
// False after a read error.
bool Platform_ReadUpTo(int fd, size_t limit, std::string& bytes);
bool Platform_ReadUpTo(int fd, size_t limit, std::vector<unsigned char>& bytes);
// Every byte or false: a full disk shows as a short write first, then an error.
bool Platform_WriteAll(int fd, std::string_view bytes);

// Replaces the file at `path` as a whole with `content`: a temporary beside
// it, synced, renamed over it, so that the file is always either the old or
// the new one. A link is followed and survives. The new file keeps the old
// one's mode and, where the process may set them, its owner and group; a
// missing file is created. False, and nothing changed, when that fails, also
// for a file the process may not write (however the folder is set) or one
// that is no regular file. On success `written` describes the new file.
bool Platform_ReplaceFile(const std::string& path, std::string_view content, struct stat& written);
// True when Platform_ReplaceFile would not turn `path` away before writing:
// it is missing, or a regular file the process may write.
bool Platform_MayReplaceFile(const std::string& path);

// Puts `content` at `path` only when nothing stands there: a whole copy
// under a writer's temporary name (cleaned up like theirs after a crash),
// synced, linked into place and its folder synced. Where the file system has
// no hard links, renameat2(RENAME_NOREPLACE) places it; where that is
// refused too, a rename under the lock name ".NAME.lock". False when `path`
// exists (`problem` empty) or the copy fails (`problem` says why).
bool Platform_CreateFileOnce(const std::string& path, std::string_view content, mode_t mode,
                             std::string& problem);

// Removes the temporaries that writers of `path` left when they died
// (".NAME.tmp-PID-N" beside the file, PID no longer running, or made before
// the system's last boot whatever the PID). Returns how many.
int Platform_RemoveStrayTemporaries(const std::string& path);

// Makes the names in `folder` durable (fsync of the folder). A folder that
// cannot be opened or synced (a home of mode 0711, a file system that
// refuses) is passed over.
void Platform_SyncFolder(const std::string& folder);

// The entries of a directory without "." and "..", sorted by name without
// regard to ASCII letter case (exact bytes break ties), as Windows lists them;
// so sound banks and sets keep one order on every file system. A missing or
// unreadable directory gives an empty list.
struct DirectoryEntry {
    std::string name;
    bool isDirectory;
};
std::vector<DirectoryEntry> Platform_ListDirectory(const std::string& folder);

// Reads a whole data file into `bytes`, only when `path` names a regular file
// (no FIFO, device or directory; opening never blocks) of at most `maxBytes`
// bytes. False, with `bytes` empty, for anything else or a read error.
bool Platform_ReadRegularFile(const std::string& path, size_t maxBytes,
                              std::vector<unsigned char>& bytes);

// Reads a journal (a protocol or a diary): only a regular file that is no
// symbolic link, opened so that a FIFO or a device never holds the program
// up. A file over `maxBytes` is read from its last `maxBytes` bytes on, and
// `cut` says so; the caller drops the torn line in front. 1 when read; 0 when
// it cannot be opened (missing, a link); -1 for anything that is no regular
// file or a read that failed. `bytes` is empty unless 1 is returned.
int Platform_ReadJournal(const std::string& path, size_t maxBytes, std::string& bytes, bool& cut);
// The same of `name` in the open folder `folder` (or AT_FDCWD); after 0,
// errno says why it could not be opened (ELOOP: a link).
int Platform_ReadJournalAt(int folder, const std::string& name, size_t maxBytes, std::string& bytes,
                           bool& cut);
