// Running command-line tools and comparing file trees, for the icon and
// installation tests.
#pragma once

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
