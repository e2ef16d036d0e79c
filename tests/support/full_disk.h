// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A real full disk for one test: a small tmpfs of its own, filled to its
// last byte. Mounting needs root; without it `mounted` stays false and the
// test says so and skips.
#pragma once

#include <string>

struct FullDisk {
    FullDisk();   // mounts an empty tmpfs of 64 KiB
    ~FullDisk();  // unmounts it, with whatever is in it
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Takes every free byte for a file of its own, so that the next write
    // into any other file fails at once or, into the last page of a file,
    // after the bytes that still fit there.
    void Fill() const;
    // Gives the space back.
    void Free() const;
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;

    std::string path;  // the mount point, ending with "/"
    bool mounted = false;
    std::string why;  // why it could not be mounted
};

// The size of a tmpfs page: the unit in which a file takes space.
inline constexpr size_t kDiskPage = 4096;
