// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The file work of numbolix-report around the pure report: data folders
// read, the trainer's colours found.
#pragma once

#include <string>
#include <vector>

#include "report.h"

// The most of one protocol that is read: about 110,000 lines, ten years of
// thirty runs a day. Of a longer one only its newest part is read.
constexpr size_t kProtocolReadLimit = size_t{8} << 20;

// The data folder this account's trainer uses, found (and made, for an
// account that never played) by the trainer's own rule; "" with the reason
// in `problem` when there is none.
std::string TrainerDataFolder(std::string& problem);

// Appends one player per Protocols/<NAME>.txt of the data folder, by name in
// byte order, with the records Numbolix.ini gives them. A protocol that is
// no regular file (a FIFO, a link, a device) is named on standard error and
// shown as unreadable. False, with the reason in `problem`, when the folder
// has no Protocols/ folder that can be read.
bool ReadDataFolder(const std::string& folder, int64_t today, std::vector<PlayerReport>& players,
                    std::string& problem);

// The colours the trainer of the data folder shows: the program's own
// Data/Palettes/EGA.dat, then the palette that Numbolix.ini names over it.
// False when not even EGA.dat could be read.
bool ReadTrainerPalette(const std::string& folder, PaletteEntry (&palette)[16]);
