// Running command-line tools and comparing file trees, for the icon and
// installation tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_dir.h"

// Runs `arguments` (the first a path or a name looked up in PATH) and waits.
// Its exit status (-1 when it could not run or died by a signal); standard
// output and error together land in `output` when given.
int RunCommand(const std::vector<std::string>& arguments, std::string* output = nullptr);

// Every regular file below `root`, by path relative to it, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& root);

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

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// A picture as plain pixels, row by row from the top-left.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

enum class PictureLoader { Bmp, Image };  // SDL_LoadBMP, SDL_image's IMG_Load
// Empty (0 x 0) when the loader fails; a failed test when the picture has no
// alpha channel, which every icon of ours has.
Picture LoadPicture(const std::string& path, PictureLoader loader);
