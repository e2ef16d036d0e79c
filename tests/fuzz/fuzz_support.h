// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Small pieces every fuzz target shares: a private folder, whole-file reads
// and writes, splitting an input into fields, and a check that stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A folder made once per process under $TMPDIR (or /tmp), ending in "/"; it
// is removed with everything in it when the process exits normally.
const std::string& FuzzDirectory();

// The whole file as bytes; `exists` tells a missing file from an empty one.
std::string FuzzReadFile(const std::string& path, bool* exists = nullptr);
// Replaces the file with exactly these bytes; aborts when that fails, since
// every later check would then test the wrong thing.
void FuzzWriteFile(const std::string& path, const std::string& bytes);

// Cuts `count` fields off the front of the input at NUL bytes; a field the
// input runs out before is empty. `rest` gets what follows the last field.
std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, size_t count,
                                   std::string& rest);

// A failed property: says which and where, shows the values, then aborts so
// that libFuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* what, const char* file, int line,
                           const std::string& details = "");
#define FUZZ_CHECK(condition, details)                                       \
    do {                                                                     \
        if (!(condition)) FuzzFail(#condition, __FILE__, __LINE__, details); \
    } while (0)

// The bytes with everything outside printable ASCII written as \xNN.
std::string FuzzQuote(const std::string& bytes);
