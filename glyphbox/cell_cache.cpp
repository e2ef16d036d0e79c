// The window's picture kept between frames. The cells are drawn on the
// processor into the picture in memory, only those that show otherwise than
// last time; the picture goes to the back buffer band by band through one
// small texture behind a framebuffer object. No GL draw call is made: a
// software GL compiles a pipeline at its first draw, which costs more than
// many frames of this, and the drawing of a few hundred cells is cheaper in
// plain code. The texture is a band, not the window: a fresh page of memory
// costs a fault, and a window-sized texture cost a start tens of
// milliseconds, while copying the whole picture each frame costs little.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console_state.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// Rows of the picture in the texture at a time.
constexpr int kBandRows = 128;

// The framebuffer entry points of GL 3 and ARB_framebuffer_object.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC generate = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC remove = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit = nullptr;
    bool complete = false;
};

template <typename Function>
Function Entry(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// The driver's entry points stay the same for the whole process.
const FramebufferFunctions& Framebuffers() {
    static const FramebufferFunctions functions = [] {
        FramebufferFunctions f;
        f.generate = Entry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        f.remove = Entry<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        f.bind = Entry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        f.attach = Entry<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
        f.status = Entry<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        f.blit = Entry<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
        f.complete = f.generate && f.remove && f.bind && f.attach && f.status && f.blit;
        return f;
    }();
    return functions;
}

bool ContextHasFramebuffers() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::atoi(version) >= 3) return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
}

// The cache holds 8 bits a channel; a window with fewer would round
// differently from drawing into it directly.
bool WindowHasEightBitChannels() {
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    return red == 8 && green == 8 && blue == 8;
}

// Words of the picture and the atlas: red in the lowest byte, then green,
// blue and alpha, as GL_UNSIGNED_INT_8_8_8_8_REV reads them.
constexpr uint32_t Channel(uint32_t word, int index) {
    return (word >> (8 * index)) & 0xFF;
}

uint32_t Word(uint32_t rgb, uint32_t alpha) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | (alpha << 24);
}

// The product of two 8-bit values as fractions of 255, rounded to nearest:
// the texture colour times the vertex colour.
constexpr uint32_t Multiply(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// A product in the GL's 8-bit blending: the division by 255 done by shifts,
// rounded as Mesa's software rasterizer does (other GLs may differ by one).
constexpr uint32_t Weighted(uint32_t value, uint32_t weight) {
    uint32_t t = value * weight;
    t += t >> 8;
    return (t + 128) >> 8;
}

// One channel of `source` over `target` as GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA blends it: an alpha of 255 gives the source, 0 the
// target.
constexpr uint32_t Blend(uint32_t source, uint32_t target, uint32_t alpha) {
    return std::min<uint32_t>(Weighted(source, alpha) + Weighted(target, 255 - alpha), 255);
}

// A glyph texel in a colour (the atlas modulated by it) over a picture pixel.
uint32_t BlendTexel(uint32_t texel, uint32_t colour, uint32_t target) {
    const uint32_t alpha = Channel(texel, 3);
    if (alpha == 0) return target;
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t source = Multiply(Channel(colour, i), Channel(texel, i));
        result |= Blend(source, Channel(target, i), alpha) << (8 * i);
    }
    return result | (Blend(alpha, Channel(target, 3), alpha) << 24);
}

uint8_t ClearChannel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A cell's rectangle on the picture, clipped to it. The picture's rows run
// from the bottom, like the texture's.
struct Span {
    int left, right, top, bottom;  // right and bottom exclusive, rows from the top
    bool Empty() const { return left >= right || top >= bottom; }
};

Span CellSpan(int x, int y) {
    return {std::max(x, 0), std::min(x + console.cellWidth, console.cacheWidth), std::max(y, 0),
            std::min(y + console.cellHeight, console.cacheHeight)};
}

uint32_t* PictureRow(int rowFromTop) {
    return console.cachePixels.get() + static_cast<size_t>(console.cacheHeight - 1 - rowFromTop) *
                                           static_cast<size_t>(console.cacheWidth);
}

void FillCell(int x, int y, uint32_t word) {
    const Span span = CellSpan(x, y);
    if (span.Empty()) return;
    for (int row = span.top; row < span.bottom; ++row) {
        std::fill(PictureRow(row) + span.left, PictureRow(row) + span.right, word);
    }
}

void BlendGlyph(int x, int y, int code, uint32_t colour) {
    const Span span = CellSpan(x, y);
    if (span.Empty()) return;
    const AtlasPoint at = Glyphbox_AtlasPosition(code & 255);
    const int u = static_cast<int>(at.u) - x;
    const int v = static_cast<int>(at.v) - y;
    for (int row = span.top; row < span.bottom; ++row) {
        if (row + v < 0 || row + v >= console.atlasHeight) continue;
        const uint32_t* texels =
            console.atlasPixels.data() + static_cast<size_t>(row + v) * console.atlasWidth;
        uint32_t* pixels = PictureRow(row);
        const int left = std::max(span.left, -u);
        const int right = std::min(span.right, console.atlasWidth - u);
        for (int column = left; column < right; ++column) {
            pixels[column] = BlendTexel(texels[column + u], colour, pixels[column]);
        }
    }
}

// Outside the grid the picture shows the clear colour.
void FillMargins(int gridLeft, int gridTop, int gridRight, int gridBottom, uint32_t word) {
    const int width = console.cacheWidth;
    const int left = std::clamp(gridLeft, 0, width);
    const int right = std::clamp(gridRight, left, width);
    for (int row = 0; row < console.cacheHeight; ++row) {
        uint32_t* pixels = PictureRow(row);
        if (row < gridTop || row >= gridBottom) {
            std::fill(pixels, pixels + width, word);
            continue;
        }
        std::fill(pixels, pixels + left, word);
        std::fill(pixels + right, pixels + width, word);
    }
}

bool WhollyOnPicture(int x, int y) {
    return x >= 0 && y >= 0 && x + console.cellWidth <= console.cacheWidth &&
           y + console.cellHeight <= console.cacheHeight;
}

// Both cells lie wholly on the picture.
void CopyCell(int fromX, int fromY, int x, int y) {
    for (int row = 0; row < console.cellHeight; ++row) {
        std::memcpy(PictureRow(y + row) + x, PictureRow(fromY + row) + fromX,
                    static_cast<size_t>(console.cellWidth) * sizeof(uint32_t));
    }
}
}  // namespace

bool PrepareCellCache() {
    const int width = Vidl_DisplayWidth();
    const int height = Vidl_DisplayHeight();
    if (console.cacheFramebuffer && console.cacheWidth == width && console.cacheHeight == height) {
        return true;
    }
    Glyphbox_DropCellCache();
    // Past 32768 pixels a side no GL has textures that large.
    if (width < 1 || height < 1 || width > 32768 || height > 32768 || !Framebuffers().complete ||
        !ContextHasFramebuffers() || !WindowHasEightBitChannels()) {
        return false;
    }
    console.cachePixels.reset(static_cast<uint32_t*>(Platform_AllocateLargeBlock(
        static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t))));
    if (!console.cachePixels) return false;
    const FramebufferFunctions& framebuffers = Framebuffers();
    glGenTextures(1, &console.cacheTexture);
    glBindTexture(GL_TEXTURE_2D, console.cacheTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, std::min(height, kBandRows), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    framebuffers.generate(1, &console.cacheFramebuffer);
    framebuffers.bind(GL_FRAMEBUFFER, console.cacheFramebuffer);
    framebuffers.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, console.cacheTexture,
                        0);
    const bool complete = framebuffers.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    framebuffers.bind(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Glyphbox_DropCellCache();
        return false;
    }
    console.cacheWidth = width;
    console.cacheHeight = height;
    return true;
}

void DrawCellCache(const FrameInputs& inputs, bool whole) {
    const GridOffset offset = CurrentGridOffset();
    if (whole) {
        const uint32_t clear = ClearChannel(inputs.clearColour[0]) |
                               (ClearChannel(inputs.clearColour[1]) << 8) |
                               (ClearChannel(inputs.clearColour[2]) << 16) |
                               (static_cast<uint32_t>(ClearChannel(inputs.clearColour[3])) << 24);
        FillMargins(offset.x, offset.y, offset.x + inputs.columns * console.cellWidth,
                    offset.y + inputs.rows * console.cellHeight, clear);
    }
    const size_t count = console.wantedCells.size();
    const auto columns = static_cast<size_t>(std::max(inputs.columns, 1));
    // Equal cells look alike: of a run of them (a background, a line, a
    // frame) one is drawn and the others are copies.
    size_t model = count;
    int modelX = 0;
    int modelY = 0;
    for (size_t i = 0; i < count; ++i) {
        const DrawnCell& cell = console.wantedCells[i];
        if (!whole && cell == console.drawnCells[i]) continue;
        const int x = offset.x + static_cast<int>(i % columns) * console.cellWidth;
        const int y = offset.y + static_cast<int>(i / columns) * console.cellHeight;
        if (model < count && cell == console.wantedCells[model] && WhollyOnPicture(x, y)) {
            CopyCell(modelX, modelY, x, y);
        } else {
            FillCell(x, y, Word(cell.background, 255));
            if (cell.glyph >= 0) BlendGlyph(x, y, cell.glyph, Word(cell.glyphColour, 255));
            if (cell.cursor >= 0) BlendGlyph(x, y, cell.cursor, Word(cell.cursorColour, 255));
            if (WhollyOnPicture(x, y)) {
                model = i;
                modelX = x;
                modelY = y;
            }
        }
    }

    // The back buffer holds nothing after a swap: the whole picture, band by
    // band from the bottom (the picture's row 0 is the window's last).
    const FramebufferFunctions& framebuffers = Framebuffers();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, console.cacheTexture);
    framebuffers.bind(GL_READ_FRAMEBUFFER, console.cacheFramebuffer);
    framebuffers.bind(GL_DRAW_FRAMEBUFFER, 0);
    for (int row = 0; row < console.cacheHeight; row += kBandRows) {
        const int rows = std::min(kBandRows, console.cacheHeight - row);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, console.cacheWidth, rows, GL_RGBA,
                        GL_UNSIGNED_INT_8_8_8_8_REV,
                        console.cachePixels.get() +
                            static_cast<size_t>(row) * static_cast<size_t>(console.cacheWidth));
        framebuffers.blit(0, 0, console.cacheWidth, rows, 0, row, console.cacheWidth, row + rows,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    framebuffers.bind(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Glyphbox_DropCellCache() {
    if (console.cacheFramebuffer) Framebuffers().remove(1, &console.cacheFramebuffer);
    if (console.cacheTexture) glDeleteTextures(1, &console.cacheTexture);
    console.cacheFramebuffer = 0;
    console.cacheTexture = 0;
    console.cacheWidth = console.cacheHeight = 0;
    console.cachePixels.reset();
    console.frameDrawn = false;
}
