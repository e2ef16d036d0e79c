// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The power-cut check's model, on strings alone: the recorder's log of file
// calls replayed from a snapshot, the states a power cut could leave at each
// crash point under the ordered model, and the checks on each state.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace power_cut {

// One recorded call (see recorder.c), or a mark the player set when the
// program showed a box that says the work is saved.
struct Op {
    enum Kind {
        kMkdir,
        kCreate,
        kTrunc,
        kWrite,
        kFsync,
        kFdatasync,
        kRename,
        kLink,
        kUnlink,
        kChmod,
        kMark
    };
    Kind kind = kMark;
    std::string path, target;  // relative to the root; target for rename and link
    long long offset = 0;      // write offset, truncation size
    std::string bytes;         // written bytes; a mark's text
};

// False, with `problem` set, for a line that is no recorded call.
bool ParseLog(const std::string& text, std::vector<Op>& ops, std::string& problem);

// A folder tree: relative path ("a/b") to content; folders map to kFolder.
using Tree = std::map<std::string, std::string>;
inline const std::string kFolder = std::string("\0/folder/", 9);

struct Settings {
    std::string dataFolder;  // "" for the root, else "home/.local/share/numbolix/"
    // Torn writes: at every byte (full) or at a few (quick).
    bool everyTear = false;
};

// Every state a power cut could leave after each of the first `ops.size()`
// calls, checked. `onState` sees each distinct state once, with the crash
// point that first made it.
struct Report {
    size_t crashPoints = 0;
    size_t states = 0;                  // states checked, counted with repeats
    size_t distinctStates = 0;          // distinct trees among them
    std::vector<std::string> failures;  // one line per failing state
    Tree end;  // the state when nothing is lost: the real folder must equal it
};

Report CheckAllCrashStates(const Tree& snapshot, const std::vector<Op>& ops,
                           const Settings& settings,
                           const std::function<void(const Tree&, size_t)>& onState);

// The calls of a program that skipped some syncs: every folder sync (or
// every file sync) of a path starting with `under` ("" for all) left out. A
// sync changes no content and the program's later calls do not depend on it,
// so this is the log that program would have made. `dropped` counts them.
std::vector<Op> WithoutSyncs(const Tree& snapshot, const std::vector<Op>& ops, bool folders,
                             const std::string& under, size_t& dropped);

// The difference between two trees, "" when equal: the first path that is
// missing, extra or different.
std::string TreeDifference(const Tree& expected, const Tree& actual);

}  // namespace power_cut
