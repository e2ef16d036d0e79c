// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The file work of numbolix-report around the pure report: data folders
// read, the trainer's colours found.
//
// An administrator runs the report as root over the pupils' folders, where
// each pupil could plant a symbolic link (Protocols -> /root/secret). So a
// data folder is opened one step at a time: on its way a link is followed
// only when it and the folder it stands in belong to root or to whoever runs
// the report; in the data folder (Protocols, Tasks, Numbolix.ini, each
// protocol and task record) no link is followed at all. What is not read is named with its reason.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report.h"

// The most of one protocol that is read: about 110,000 lines, ten years of
// thirty runs a day. Of a longer one only its newest part is read.
constexpr size_t kProtocolReadLimit = size_t{8} << 20;

// The data folder this account's trainer uses, found (and made, for an
// account that never played) by the trainer's own rule; "" with the reason
// in `problem` when there is none.
std::string TrainerDataFolder(std::string& problem);

// What reading one data folder gave besides its players.
struct FolderRead {
    bool repeated = false;           // the same folder was read before under another path
    std::string problem;             // why the whole folder was skipped
    std::vector<std::string> notes;  // its files not read, each "PATH: reason"
    std::string palette;             // PALETTE of its Numbolix.ini, "EGA.dat" by default
};

// Appends one player per Protocols/<NAME>.txt of the data folder, by name in
// byte order, with the records Numbolix.ini gives them and the facts of her
// task record (Tasks/<NAME>.txt.1, then Tasks/<NAME>.txt); a file that is
// no regular file, or a link, is not read, and the page says why. False,
// with the reason in `read.problem`, when the folder cannot be opened or
// has no Protocols/ folder that can be read; false with `read.repeated`
// when `seen` already holds it.
bool ReadDataFolder(const std::string& folder, int64_t today,
                    std::set<std::pair<dev_t, ino_t>>& seen, std::vector<PlayerReport>& players,
                    FolderRead& read);

// The colours the trainer shows: the program's own Data/Palettes/EGA.dat,
// then the palette `name` (a file in the same folder) over it. False when
// not even EGA.dat could be read.
bool ReadTrainerPalette(const std::string& name, PaletteEntry (&palette)[16]);
