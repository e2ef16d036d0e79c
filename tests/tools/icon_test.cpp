// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The window icon and the launcher icons: the painter remakes the committed
// files byte for byte, SDL reads them, and all show the same picture.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "picture.h"
#include "program_dir.h"
#include "whole_program.h"

namespace {

const char* const kWindowIcon = "data/Data/Media/Numbolix.bmp";

std::map<std::string, std::string> LauncherIcons(const std::string& root) {
    return FilesBelow(root + "/packaging/icons");
}

}  // namespace

TEST(Icon, ThePainterRemakesTheCommittedFilesByteForByte) {
    TempProgramDir dir;
    const std::string root = dir.path + "remade";
    std::string output;
    ASSERT_EQ(RunCommand({MAKE_ICON, root}, &output), 0) << output;

    EXPECT_EQ(ReadFile(root + "/" + kWindowIcon), ReadFile(SourceDir() + "/" + kWindowIcon));
    const auto remade = LauncherIcons(root);
    const auto committed = LauncherIcons(SourceDir());
    ASSERT_FALSE(remade.empty());
    ExpectSameFiles(remade, committed);
}

// The program loads its icon with IMG_Load; SDL_LoadBMP must agree, and each
// launcher icon is the same picture with every pixel a square.
TEST(Icon, WindowIconAndLauncherIconsShowOnePicture) {
    const std::string bmpPath = SourceDir() + "/" + kWindowIcon;
    const Picture icon = LoadPicture(bmpPath, PictureLoader::Bmp);
    ASSERT_EQ(icon.width, 32) << SDL_GetError();
    ASSERT_EQ(icon.height, 32);
    const Picture viaImage = LoadPicture(bmpPath, PictureLoader::Image);
    EXPECT_TRUE(viaImage.pixels == icon.pixels);

    const auto launcher = LauncherIcons(SourceDir());
    ASSERT_TRUE(launcher.count("32x32/numbolix.png"));
    for (const auto& entry : launcher) {
        SCOPED_TRACE(entry.first);
        const std::string path = SourceDir() + "/packaging/icons/" + entry.first;
        const Picture png = LoadPicture(path, PictureLoader::Image);
        std::string name = std::to_string(png.width);
        name += "x" + std::to_string(png.height) + "/numbolix.png";
        ASSERT_EQ(entry.first, name) << IMG_GetError();
        ASSERT_EQ(png.height, png.width);
        ASSERT_EQ(png.width % icon.width, 0);
        const int factor = png.width / icon.width;
        int differing = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                if (!(png.At(x, y) == icon.At(x / factor, y / factor))) {
                    if (differing++ == 0)
                        ADD_FAILURE()
                            << "first difference at " << x << "," << y << ": " << png.At(x, y)
                            << " against " << icon.At(x / factor, y / factor);
                }
        EXPECT_EQ(differing, 0);
    }
}

// A tile with rounded corners: the corners must come through as transparent,
// not as a black or white square around the tile.
TEST(Icon, CornersAreTransparentAndTheTileIsOpaque) {
    const Picture icon = LoadPicture(SourceDir() + "/" + kWindowIcon, PictureLoader::Bmp);
    ASSERT_EQ(icon.width, 32);
    const int last = icon.width - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(icon.At(x, y).a, 0) << x << "," << y;
    for (auto [x, y] : {std::pair{16, 0}, {0, 16}, {16, 16}, {last, 16}, {16, last}})
        EXPECT_EQ(icon.At(x, y).a, 255) << x << "," << y;
}
