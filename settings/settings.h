// Numbolix.ini: reads see the file as it is on disk (it is parsed again
// only when it changed), every write reaches it before the call returns.
#pragma once

#include <string>
#include <vector>

std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& fallback, const std::string& path);
int IniReadInt(const std::string& section, const std::string& key, const std::string& fallback,
               const std::string& path);
double IniReadFloat(const std::string& section, const std::string& key, const std::string& fallback,
                    const std::string& path);

// Non-zero on success. A "#" comment of the old value keeps its column.
int IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path);
int IniWriteInt(const std::string& section, const std::string& key, int value,
                const std::string& path);
int IniWriteFloat(const std::string& section, const std::string& key, double value,
                  const std::string& path);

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
