// The operating-system services the trainer needs, built on Linux and X11.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The program's own directory and the paths built from it. Set once by
// App_Init; tests point them at a temporary program directory.
extern std::string ProgramDirectory;  // ends with "/"
extern std::string SoundDirectory;    // ProgramDirectory + "Sounds/"
extern std::string SettingsFile;      // ProgramDirectory + "Numbolix.ini"

// Full path of the running executable ("" when the system does not tell).
std::string Platform_ProgramPath();
// Directory of the running executable, with its trailing "/".
std::string App_GetProgramDirectory();

// With hold non-zero, one X connection stays open and serves the window
// calls below until the call with 0 closes it. An X server whose last client
// leaves resets itself, and a window opened during the reset waits for it:
// the start-up holds the connection of its single-instance check until its
// own window exists.
void Platform_HoldDisplay(int hold);

// True when a top-level window titled exactly `title` exists on the X display;
// that window is then mapped and raised. No display or no such window: false.
bool Platform_RaiseWindow(const char* title);

// A modal box with `text` and one OK button; `caption` is its title. It closes
// on OK, Return, keypad Enter, Escape or the window manager's close request.
// The text also goes to standard error, and only there when there is no
// display or NUMBOLIX_NO_MESSAGE_BOX is set to a non-empty value.
void Platform_MessageBox(const std::string& caption, const std::string& text);

// From now on a broken connection to the X server ends the process at once,
// with a line on standard error and `exitStatus`, from whatever thread finds
// it broken. For every connection of the process (Xlib has one handler).
void Platform_EndOnDisplayLoss(int exitStatus);

// Moves the top-level window titled `title` to the centre of the screen as the
// window-placement rule computes it. Returns non-zero on success, 0 otherwise.
int Platform_CenterWindow(const char* title);

// Profile strings: the INI services behind the settings store. Section and key
// names match without regard to ASCII case; the first matching section and in
// it the first matching key count. A name that no line could hold (empty, a
// line break, "]" in a section, "=" or a leading "[", ";" or "#" in a key) is
// never found and never written.
// Copies at most capacity - 1 characters of the value (or of the default) into
// `value` and returns how many were copied.
int Platform_ReadProfileString(const char* section, const char* key, const char* fallback,
                               std::string& value, int capacity, const std::string& path);
// Lines may end in CR LF, LF or a lone CR. The file is read once and reused
// until its size, times, inode or device change or we write it. A file larger
// than kProfileFileLimit is never read: reads give the default, writes 0.
//
// Replaces the key line's value in place, or adds the key at the end of its
// section, or the section at the end of the file, which is created if needed.
// Every other line stays byte for byte, with its own line end. The file is
// replaced as a whole (temporary beside it, synced, renamed), keeping its mode
// and, where the process may set them, its owner and group, so it is always
// either the old or the new one. Non-zero on success; 0 when nothing was
// written, also for a value holding a line break or a file the process may
// not write (however the folder is set).
int Platform_WriteProfileString(const char* section, const char* key, const char* value,
                                const std::string& path);

constexpr long long kProfileFileLimit = 1024 * 1024;

struct ProfileString {
    std::string section;
    std::string key;
    std::string value;
};
// Turns the value a caller writes into the text stored after "=", given the
// old one as it stands in its columns ("" for a new key): the text after the
// key name with "=" and the blanks around it as blanks.
using ProfileValueRule = std::string (*)(const std::string& oldColumns, const std::string& value);
// Applies every entry in turn, as Platform_WriteProfileString would, to the
// file in memory and replaces the file once: a crash leaves all or none of
// them. A later entry sees what an earlier one stored. `rule` may be null.
// Non-zero on success; 0 and nothing written when any entry is refused.
int Platform_WriteProfileStrings(const std::vector<ProfileString>& entries, const std::string& path,
                                 ProfileValueRule rule);

// True when `path` is a file over kProfileFileLimit; `size` then holds its size.
bool Platform_ProfileFileTooLarge(const std::string& path, long long& size);

// Removes the temporaries that writers of `path` left when they died
// (".NAME.tmp-PID-N" beside the file, PID no longer running). Returns how many.
int Platform_RemoveStrayTemporaries(const std::string& path);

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

// A block of `bytes` for a large picture, on huge pages where the system
// allows: its first touch then costs a few page faults, not thousands. Not
// zeroed; nullptr when there is no memory. Freed with Platform_FreeLargeBlock.
void* Platform_AllocateLargeBlock(size_t bytes);
void Platform_FreeLargeBlock(void* block);
