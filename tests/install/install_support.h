// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Accounts of their own and listings of file trees, for the installation tests.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "picture.h"
#include "program_dir.h"
#include "whole_program.h"

// Everything below `root` (the root itself as ""), each with its kind, mode,
// size, change time and, for a link, its target: equal listings mean that
// nothing below was written, made, removed or changed.
std::map<std::string, std::string> TreeListing(const std::string& root);

// A user of the machine for a test: a home of its own and, when the tests run
// as root, an unprivileged user and group id of its own (no entry in the
// password file is needed). Run as an ordinary user, the tests' own ids.
struct TestAccount {
    TestAccount(const std::string& homeFolder, uid_t id);
    std::string home;  // made, and given to the account
    uid_t uid;
    gid_t gid;
    // Its data folder by the base directory rules, ending with "/".
    std::string DataFolder() const { return home + "/.local/share/numbolix/"; }
    // The environment a login of this account would give the program.
    std::vector<std::string> Environment() const;
    // `command` run as this account (through setpriv when the tests run as root).
    std::vector<std::string> Run(const std::vector<std::string>& command) const;
};
