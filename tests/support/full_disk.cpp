// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "full_disk.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "program_dir.h"

namespace {
using FullDiskCall = int (*)(const char*);

// The injector's switch, when it is preloaded.
FullDiskCall Injector() {
    return reinterpret_cast<FullDiskCall>(dlsym(RTLD_DEFAULT, "NumbolixFullDisk"));
}
}  // namespace

FullDisk::FullDisk() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/numbolix-full-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // The injector compares the paths the kernel names open files by.
    path = std::filesystem::canonical(pattern).string() + "/";
    ready = Injector() != nullptr;
    if (!ready) why = "the step killer is not preloaded (see numbolix_add_test's FAULTS)";
}

FullDisk::~FullDisk() {
    Free();
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void FullDisk::Fill() const {
    if (!ready || !Injector()(path.c_str())) throw std::runtime_error("no full disk: " + why);
}

void FullDisk::Free() const {
    if (ready) Injector()(nullptr);
}

std::string FullDisk::Read(const std::string& relative) const {
    return ReadFile(path + relative);
}

void FullDisk::Write(const std::string& relative, const std::string& text) const {
    if (!WriteFile(path + relative, text)) throw std::runtime_error("cannot write " + relative);
}
