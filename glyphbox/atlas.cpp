// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL_gfxBlitFunc.h>
#include <SDL_rotozoom.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "console_state.h"
#include "glyphbox.h"
#include "platform.h"
#include "platform_files.h"
#include "vidl.h"

namespace {
// The atlas byte order red, green, blue, alpha on a little-endian word.
constexpr Uint32 kRedMask = 0x000000FF;
constexpr Uint32 kGreenMask = 0x0000FF00;
constexpr Uint32 kBlueMask = 0x00FF0000;
constexpr Uint32 kAlphaMask = 0xFF000000;

// An SDL surface on atlas pixels (red in the lowest byte), which stay the caller's.
SDL_Surface* AtlasSurface(std::vector<uint32_t>& pixels, int width, int height) {
    return SDL_CreateRGBSurfaceFrom(pixels.data(), width, height, 32, width * 4, kRedMask,
                                    kGreenMask, kBlueMask, kAlphaMask);
}

SDL_Surface* ReplicatePixels(SDL_Surface* glyph, int cellWidth, int cellHeight, double sx,
                             double sy) {
    const SDL_PixelFormat* format = glyph->format;
    SDL_Surface* scaled =
        SDL_CreateRGBSurface(glyph->flags, cellWidth, cellHeight, format->BitsPerPixel,
                             format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (!scaled) return nullptr;
    if (format->palette && scaled->format->palette) {
        SDL_SetColors(scaled, format->palette->colors, 0, format->palette->ncolors);
    }
    const int bytes = format->BytesPerPixel;
    SDL_LockSurface(glyph);
    SDL_LockSurface(scaled);
    const auto* source = static_cast<const uint8_t*>(glyph->pixels);
    auto* target = static_cast<uint8_t*>(scaled->pixels);
    for (int y = 0; y < glyph->h; ++y) {
        for (int x = 0; x < glyph->w; ++x) {
            const uint8_t* pixel = source + y * glyph->pitch + x * bytes;
            const int left = static_cast<int>(x * sx);
            const int top = static_cast<int>(y * sy);
            for (int dy = 0; dy < sy; ++dy) {
                const int row = top + dy;
                if (row >= cellHeight) break;
                for (int dx = 0; dx < sx; ++dx) {
                    const int column = left + dx;
                    if (column >= cellWidth) break;
                    std::memcpy(target + row * scaled->pitch + column * bytes, pixel,
                                static_cast<size_t>(bytes));
                }
            }
        }
    }
    SDL_UnlockSurface(scaled);
    SDL_UnlockSurface(glyph);
    return scaled;
}

// The widest and tallest of all the face's glyphs that are drawn.
void RaiseToGlyphMaxima(TTF_Font* face, int& width, int& height) {
    for (int code = 1; code <= 254; ++code) {
        if (code == 32) continue;
        const char text[2] = {static_cast<char>(code), 0};
        int w = 0;
        int h = 0;
        if (TTF_SizeText(face, text, &w, &h) != 0) continue;
        width = std::max(width, w);
        height = std::max(height, h);
    }
}
}  // namespace

int Glyphbox_NextPowerOfTwo(int n) {
    // Past 2^30 no power of two fits a signed 32-bit value: 0 means none.
    if (n > (1 << 30)) return 0;
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

AtlasPoint Glyphbox_AtlasPosition(int code) {
    const int column = code % 16;
    const int row = code / 16;
    return {static_cast<float>(column * console.cellWidth),
            static_cast<float>(row * console.cellHeight)};
}

int Glyphbox_CellWidth() {
    return console.cellWidth;
}
int Glyphbox_CellHeight() {
    return console.cellHeight;
}
int Glyphbox_AtlasWidth() {
    return console.atlasWidth;
}
int Glyphbox_AtlasHeight() {
    return console.atlasHeight;
}
int Glyphbox_FontFace() {
    return console.fontFace;
}

namespace {
// Bitmap font files are some hundred kilobytes; a larger file is no font of ours.
constexpr size_t kMaxFontBytes = 8 * 1024 * 1024;

TTF_Font* OpenFace(const std::vector<unsigned char>& bytes, int pointSize, long index) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    return TTF_OpenFontIndexRW(source, 1, pointSize, index);
}

void SetCellSize(int columns, int rows) {
    console.cellWidth = console.cellHeight = 0;
    if (columns < 1 || rows < 1) return;
    console.cellWidth = static_cast<int>(static_cast<double>(Vidl_DisplayWidth()) / columns);
    console.cellHeight = static_cast<int>(static_cast<double>(Vidl_DisplayHeight()) / rows);
}
}  // namespace

int Glyphbox_OpenFont(const std::string& path, int columns, int rows, int resizingMethod) {
    SetCellSize(columns, rows);
    if (console.cellWidth < 1 || console.cellHeight < 1) return 0;

    // Read once, as a regular file of sane size: a FIFO or device never blocks
    // the start, and every face below comes from the same bytes.
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(path, kMaxFontBytes, bytes) || bytes.empty()) return 0;
    TTF_Font* probe = OpenFace(bytes, 0, 0);
    if (!probe) return 0;
    const long faces = TTF_FontFaces(probe);
    TTF_CloseFont(probe);

    int bestWidth = -1;
    int bestHeight = -1;
    int bestFace = -1;
    // The maxima run on across faces: a face is chosen only when it beats
    // everything measured before it.
    int width = 0;
    int height = 0;
    for (long i = 0; i < faces; ++i) {
        TTF_Font* face = OpenFace(bytes, console.cellHeight, i);
        if (!face) break;
        RaiseToGlyphMaxima(face, width, height);
        const bool fitsBetter = (width > bestWidth || height > bestHeight) &&
                                width <= console.cellWidth && height <= console.cellHeight;
        const bool firstUsable = bestFace < 0 && width > 0 && height > 0;
        if (fitsBetter || firstUsable) {
            bestWidth = width;
            bestHeight = height;
            bestFace = static_cast<int>(i);
        }
        TTF_CloseFont(face);
    }
    if (bestFace < 0) return 0;

    if (console.font) TTF_CloseFont(console.font);
    console.font = nullptr;
    // The open font reads from these bytes for as long as it lives.
    console.fontBytes.swap(bytes);
    console.font = OpenFace(console.fontBytes, console.cellHeight, bestFace);
    console.fontFace = console.font ? bestFace : -1;
    if (!console.font) return 0;
    return Glyphbox_BuildAtlas(resizingMethod);
}

int Glyphbox_BuildAtlas(int resizingMethod) {
    if (!console.font || console.cellWidth < 1 || console.cellHeight < 1) return 0;
    const int width = Glyphbox_NextPowerOfTwo(16 * console.cellWidth);
    const int height = Glyphbox_NextPowerOfTwo(16 * console.cellHeight);
    if (width == 0 || height == 0) return 0;
    // The glyphs go straight into the pixels the cells are drawn from; the
    // GL gets them as a texture only when it draws cells itself.
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    SDL_Surface* atlas = AtlasSurface(pixels, width, height);
    if (!atlas) return 0;

    const SDL_Color colour = {Palette[15].red, Palette[15].green, Palette[15].blue, 0};
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 32) continue;
        SDL_Surface* glyph =
            TTF_RenderGlyph_Blended(console.font, static_cast<Uint16>(code), colour);
        if (!glyph) {
            SDL_FreeSurface(atlas);
            return 0;
        }
        SDL_Surface* scaled =
            Glyphbox_ResizeGlyph(glyph, console.cellWidth, console.cellHeight, resizingMethod);
        SDL_FreeSurface(glyph);
        if (!scaled) {
            SDL_FreeSurface(atlas);
            return 0;
        }
        SDL_Rect target = {static_cast<Sint16>((code % 16) * console.cellWidth),
                           static_cast<Sint16>((code / 16) * console.cellHeight),
                           static_cast<Uint16>(scaled->w), static_cast<Uint16>(scaled->h)};
        SDL_gfxBlitRGBA(scaled, nullptr, atlas, &target);
        SDL_FreeSurface(scaled);
    }
    SDL_FreeSurface(atlas);

    console.atlasPixels.swap(pixels);
    console.atlasWidth = width;
    console.atlasHeight = height;
    if (console.atlasTexture) glDeleteTextures(1, &console.atlasTexture);
    console.atlasTexture = 0;
    console.atlasUploadTried = false;
    ++console.atlasVersion;
    return 1;
}

GLuint AtlasTexture() {
    if (console.atlasTexture != 0 || console.atlasUploadTried || console.atlasPixels.empty()) {
        return console.atlasTexture;
    }
    // One try: a GL that cannot take the texture says so once, not every frame.
    console.atlasUploadTried = true;
    SDL_Surface* atlas = AtlasSurface(console.atlasPixels, console.atlasWidth, console.atlasHeight);
    if (!atlas) return 0;
    console.atlasTexture = Glyphbox_UploadTexture(atlas, GL_NEAREST, GL_NEAREST);
    SDL_FreeSurface(atlas);
    return console.atlasTexture;
}

SDL_Surface* Glyphbox_ResizeGlyph(SDL_Surface* glyph, int cellWidth, int cellHeight,
                                  int resizingMethod) {
    if (!glyph || glyph->w < 1 || glyph->h < 1 || cellWidth < 1 || cellHeight < 1) {
        return nullptr;
    }
    const double sx = static_cast<double>(cellWidth) / glyph->w;
    const double sy = static_cast<double>(cellHeight) / glyph->h;
    switch (resizingMethod) {
        case 1:
            return ReplicatePixels(glyph, cellWidth, cellHeight, sx, sy);
        case 2:
            return zoomSurface(glyph, sx, sy, SMOOTHING_OFF);
        case 3:
            return zoomSurface(glyph, sx, sy, SMOOTHING_ON);
        default:
            return nullptr;
    }
}

GLuint Glyphbox_UploadTexture(SDL_Surface* image, GLint minFilter, GLint magFilter) {
    if (!image || image->format->BytesPerPixel != 4 || image->w < 1 || image->h < 1) return 0;
    const int w = Glyphbox_NextPowerOfTwo(image->w);
    const int h = Glyphbox_NextPowerOfTwo(image->h);
    if (w == 0 || h == 0) return 0;

    // OpenGL reads w x h tightly packed texels; an image of another size or
    // row pitch is copied into such a block first, so nothing past its pixels
    // is ever read.
    std::vector<uint8_t> padded;
    const void* pixels = image->pixels;
    SDL_LockSurface(image);
    if (w != image->w || h != image->h || image->pitch != w * 4) {
        padded.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
        for (int y = 0; y < image->h; ++y) {
            std::memcpy(padded.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4u,
                        static_cast<const uint8_t*>(image->pixels) + y * image->pitch,
                        static_cast<size_t>(image->w) * 4u);
        }
        pixels = padded.data();
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Errors of earlier calls must not be taken for this upload's; the loop is
    // bounded because a lost context may report errors forever.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLenum error = glGetError();
    glBindTexture(GL_TEXTURE_2D, 0);
    SDL_UnlockSurface(image);

    if (error == GL_NO_ERROR) return texture;
    glDeleteTextures(1, &texture);
    if (error == GL_OUT_OF_MEMORY) Platform_MessageBox("Numbolix", "Out Of Memory");
    return 0;
}
