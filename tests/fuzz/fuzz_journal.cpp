// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The journal reader against the journal format: every line of the file
// without its line end (LF, or CR LF), each followed by one line feed; a
// failed read gives an empty text. The input is the file itself.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "journals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzDirectory() + "Fuzz.txt";
    FuzzWriteFile(path, file);

    std::string expected;
    size_t start = 0;
    while (start < file.size()) {
        const size_t newline = file.find('\n', start);
        std::string line =
            file.substr(start, newline == std::string::npos ? newline : newline - start);
        start = newline == std::string::npos ? file.size() : newline + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        expected += line + "\n";
    }

    std::string text = "stale";
    const int read = ReadJournalText(path, text);
    if (read == 0) {
        FUZZ_CHECK(text.empty(), FuzzQuote(text));
    } else {
        FUZZ_CHECK(text == expected,
                   "read " + FuzzQuote(text) + "\nexpected " + FuzzQuote(expected));
    }
    return 0;
}
