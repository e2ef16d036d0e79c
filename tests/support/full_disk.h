// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A full disk for one test: a folder of its own in which, once filled, every
// write into a file fails as on a full tmpfs. The fault is injected at the
// write call by the preloaded step killer (tests/settings/step_killer.c;
// numbolix_add_test(... FAULTS)), so it needs no mount and no root;
// `ready` is false, and `why` says why, when it is not preloaded.
#pragma once

#include <string>

struct FullDisk {
    FullDisk();   // an empty folder of its own
    ~FullDisk();  // gives the space back and removes the folder
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // From now on a write into any file below `path` fails at once or, into
    // the last page of a file, after the bytes that still fit there.
    void Fill() const;
    // Gives the space back.
    void Free() const;
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;

    std::string path;  // the folder, ending with "/"
    bool ready = false;
    std::string why;  // why there is no full disk
};

// The size of a tmpfs page: the unit in which a file takes space.
inline constexpr size_t kDiskPage = 4096;
