// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "report_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "score_store.h"
#include "settings.h"

namespace {
std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's record of each activity the player holds, as the trainer
// reads it: a time of 0 or less is no record.
void AddRecords(const std::string& settingsFile, PlayerReport& player) {
    for (ActivityTally& tally : player.activities) {
        const ScoreKeys keys = ScoreKeysOf(tally.activity);
        const int seconds = IniReadInt(kRecordsSection, keys.recordTime, "0", settingsFile);
        if (seconds > 0 &&
            IniReadString(kRecordsSection, keys.recordHolder, "", settingsFile) == player.name) {
            tally.recordSeconds = seconds;
        }
    }
}

bool ReadPalette(const std::string& path, PaletteEntry (&palette)[16], int& read) {
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(path, kPaletteFileLimit, bytes)) return false;
    read = ParsePaletteText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), palette);
    return true;
}
}  // namespace

std::string TrainerDataFolder(std::string& problem) {
    return Platform_FindDataDirectory(App_GetProgramDirectory(), problem);
}

bool ReadDataFolder(const std::string& folder, int64_t today, std::vector<PlayerReport>& players,
                    std::string& problem) {
    const std::string protocols = InFolder(folder, "Protocols");
    struct stat info {};
    if (stat(protocols.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        problem = "kein Ordner Protocols/";
        return false;
    }
    if (faccessat(AT_FDCWD, protocols.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
        problem = "Protocols/ kann nicht gelesen werden";
        return false;
    }
    const std::string settingsFile = InFolder(folder, "Numbolix.ini");
    std::vector<std::string> names;
    constexpr std::string_view kSuffix = ".txt";
    for (const DirectoryEntry& entry : Platform_ListDirectory(protocols)) {
        const std::string_view name = entry.name;
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) {
            names.emplace_back(name.substr(0, name.size() - kSuffix.size()));
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        PlayerReport player;
        player.folder = folder;
        player.name = name;
        const std::string path = InFolder(protocols, name + std::string(kSuffix));
        std::string bytes;
        const int read = Platform_ReadJournal(path, kProtocolReadLimit, bytes, player.cut);
        if (read == 1) {
            CountProtocol(bytes, player.cut, today, player);
            AddRecords(settingsFile, player);
        } else {
            player.readable = false;
            std::cerr << "numbolix-report: " << path << ": keine normale Datei, nicht gelesen\n";
        }
        players.push_back(std::move(player));
    }
    return true;
}

bool ReadTrainerPalette(const std::string& folder, PaletteEntry (&palette)[16]) {
    const std::string palettes = App_GetProgramDirectory() + "Data/Palettes/";
    int read = 0;
    if (!ReadPalette(palettes + "EGA.dat", palette, read) || read < 16) return false;
    const std::string name =
        IniReadString("TEXT_MODE", "PALETTE", "EGA.dat", InFolder(folder, "Numbolix.ini"));
    // Only a file in the palette folder: the report may run as an
    // administrator over a child's settings.
    if (name.find('/') == std::string::npos) {
        ReadPalette(palettes + name, palette, read);
    }
    return true;
}
