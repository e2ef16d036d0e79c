// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Numbolix.ini: reads see the file as it is on disk (it is parsed again
// only when it changed), every write reaches it before the call returns.
#pragma once

#include <string>
#include <vector>

#include "ini_text.h"

std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& fallback, const std::string& path);
int IniReadInt(const std::string& section, const std::string& key, const std::string& fallback,
               const std::string& path);
double IniReadFloat(const std::string& section, const std::string& key, const std::string& fallback,
                    const std::string& path);

// The reads above on a file's text that the caller read itself (a report
// that opens a child's files its own way).
std::string IniTextReadString(const IniText& text, const std::string& section,
                              const std::string& key, const std::string& fallback);
int IniTextReadInt(const IniText& text, const std::string& section, const std::string& key,
                   const std::string& fallback);
double IniTextReadFloat(const IniText& text, const std::string& section, const std::string& key,
                        const std::string& fallback);

// Non-zero on success. A "#" comment of the old value keeps its column.
int IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path);
int IniWriteInt(const std::string& section, const std::string& key, int value,
                const std::string& path);
int IniWriteFloat(const std::string& section, const std::string& key, double value,
                  const std::string& path);
// How IniWriteFloat writes a number: sixteen places after the point, with
// "." whatever the locale says.
std::string IniFloatText(double value);

// One key of a batch write; the value is stored as IniWriteString stores it.
struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
};
// Stores every entry of `writes` in one replacement of the file: after a
// crash the file holds all of them or none. Non-zero when all were stored; 0
// when none was (a refused name or value, an unwritable or too large file).
int IniWriteBatch(const std::vector<IniWrite>& writes, const std::string& path);

// A settings file this large is never read (reads give the defaults, writes
// store nothing): true for such a file, with its size in `size`.
bool IniFileTooLarge(const std::string& path, long long& size);

// The profile strings beneath the operations above, with the names and line
// rules of ini_text.h. The file is read once and reused until its size,
// times, inode or device change or we write it. A file larger than
// kProfileFileLimit is never read: reads give the default, writes 0.
constexpr long long kProfileFileLimit = 1024 * 1024;

// Copies at most capacity - 1 characters of the value (or of the default) into
// `value` and returns how many were copied.
int ReadProfileString(const char* section, const char* key, const char* fallback,
                      std::string& value, int capacity, const std::string& path);
// Sets the value (SetIniValue) and replaces the file (Platform_ReplaceFile),
// creating it if needed. Non-zero on success; 0 when nothing was written, also
// for a value holding a line break or a file the process may not write.
int WriteProfileString(const char* section, const char* key, const char* value,
                       const std::string& path);
// Sets every entry in turn, a later one seeing what an earlier one stored, and
// replaces the file once: a crash leaves all or none of them. `rule` may be
// null. Non-zero on success; 0 and nothing written when any entry is refused.
int WriteProfileStrings(const std::vector<IniWrite>& entries, const std::string& path,
                        IniValueRule rule);
