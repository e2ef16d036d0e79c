#include <sys/types.h>

#include <cstdio>
#include <cstdlib>

#include "journals.h"
#include "platform.h"
#include "profile.h"

std::string ProtocolPath() {
    return ProgramDirectory + "Protocols/" + PlayerName + ".txt";
}

std::string DiaryPath() {
    return ProgramDirectory + "Diaries/" + PlayerName + ".txt";
}

std::string JournalTimeStamp(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char stamp[64];
    const size_t n = std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
    return std::string(stamp, n);
}

int AppendJournalLine(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return 0;
    // The whole line goes out in one write, so a failed write leaves no half line
    // in the buffer for the next entry.
    const std::string line = JournalTimeStamp(std::time(nullptr)) + " " + text + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // Closing flushes: a full disk shows only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

int ReadJournalText(const std::string& path, std::string& text) {
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 1;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, file)) >= 0) {
        std::string part(line, static_cast<size_t>(length));
        if (!part.empty() && part.back() == '\n') part.pop_back();
        if (!part.empty() && part.back() == '\r') part.pop_back();
        text += part;
        text += '\n';
    }
    const bool failed = std::ferror(file) != 0;
    std::free(line);
    std::fclose(file);
    if (failed) {
        text.clear();
        return 0;
    }
    return 1;
}
