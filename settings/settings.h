// Numbolix.ini: every read goes to the file, every write reaches it before
// the call returns.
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
// Writes every entry of `writes`; non-zero when all were stored.
int IniWriteBatch(const std::vector<IniWrite>& writes, const std::string& path);
