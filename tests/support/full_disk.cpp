// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "program_dir.h"

namespace {
const char* const kFiller = ".filler";
}  // namespace

FullDisk::FullDisk() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/numbolix-full-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern + "/";
    if (mount("numbolix-full", pattern.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=64k,mode=0755") == 0) {
        mounted = true;
    } else {
        why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
    }
}

FullDisk::~FullDisk() {
    const std::string point = path.substr(0, path.size() - 1);
    if (mounted) umount2(point.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(point, ignored);
}

void FullDisk::Fill() const {
    const int fd = open((path + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create the filler");
    // Whole pages first, then byte by byte into the last one.
    const std::string page(kDiskPage, 'f');
    while (write(fd, page.data(), page.size()) > 0) {
    }
    while (write(fd, "f", 1) == 1) {
    }
    close(fd);
}

void FullDisk::Free() const {
    std::filesystem::remove(path + kFiller);
}

std::string FullDisk::Read(const std::string& relative) const {
    return ReadFile(path + relative);
}

void FullDisk::Write(const std::string& relative, const std::string& text) const {
    if (!WriteFile(path + relative, text)) throw std::runtime_error("cannot write " + relative);
}
