/*
 * Draws into a 16-colour screen in memory, one byte of palette index for each pixel, row after
 * row. Drawing calls clip to the screen, set pixels and report the area through Touch, which grows
 * fb.dirty and raises generation; TakeDirty hands that area over and empties it. The code relies
 * on pixels holding width times height bytes, which SetGraphMode sets up. Text is also remembered
 * in fb.texts, and TextStillShown checks such a run against a picture.
 */
#include "platform/framebuffer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font8x8.h"

namespace kav {

// Pixels hold indexes into this table, so its order matters: 1 is blue, 4 is red, and 8 to 15 are
// the brighter half.
const std::array<Rgb, 16> kVgaPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

// Keeps the low four bits, so any int becomes a valid index: 17 gives 1 and -1 gives 15.
uint8_t Palette(int color) { return static_cast<uint8_t>(color & 15); }

bool Inside(const Framebuffer& fb, int x, int y) {
    return x >= 0 && y >= 0 && x < fb.width && y < fb.height;
}

// Grows the changed rectangle by a rectangle already clipped to the screen.
void Touch(Framebuffer& fb, int x1, int y1, int x2, int y2) {
    DirtyRect& d = fb.dirty;
    if (d.Empty()) {
        // An empty rectangle is replaced, not merged, so its coordinates cannot leak into the
        // minimum and maximum. Merging may take in untouched pixels: (0,0)-(7,7) and
        // (100,100)-(107,107) become (0,0)-(107,107).
        d = {x1, y1, x2, y2};
    } else {
        d.x1 = std::min(d.x1, x1);
        d.y1 = std::min(d.y1, y1);
        d.x2 = std::max(d.x2, x2);
        d.y2 = std::max(d.y2, y2);
    }
    ++fb.generation;
}

// Does not call Touch; the caller does so once for the whole shape.
void Plot(Framebuffer& fb, int x, int y, uint8_t c) {
    if (!Inside(fb, x, y)) return;
    fb.pixels[static_cast<size_t>(y) * fb.width + x] = c;
}

// Clips the rectangle to the screen; false when nothing of it is on the screen.
bool ClipRect(const Framebuffer& fb, int& x1, int& y1, int& x2, int& y2) {
    // The corners are put in order first, since the clipping and the final test rely on it. Both
    // corners belong to the rectangle.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, fb.width - 1);
    y2 = std::min(y2, fb.height - 1);
    return x1 <= x2 && y1 <= y2;
}

// Bresenham's line, every pixel from one end to the other; the pixels off the screen are
// stepped over, so the part on the screen is exactly that of the whole line.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t c) {
    // Nothing to draw when both ends lie beyond the same edge.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= fb.width && x2 >= fb.width) ||
        (y1 >= fb.height && y2 >= fb.height))
        return;
    // dy is kept negative, so err can start as the plain sum. From (0,0) to (3,1), dx is 3, dy is
    // -1 and err is 2, and the pixels are (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        Plot(fb, x, y, c);
        if (x == x2 && y == y2) break;
        // Taken once, so both tests see the same error; when both hold, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    // ClipRect changes its arguments, so it works on copies. The whole box around the line is
    // reported, not just its pixels.
    int cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    if (ClipRect(fb, cx1, cy1, cx2, cy2)) Touch(fb, cx1, cy1, cx2, cy2);
}

constexpr size_t kTextsKept = 256;

// A text drawn where another began replaces it; the oldest go when the list is full.
void RememberText(Framebuffer& fb, int x, int y, std::string_view text) {
    // Black text returns before the removal below, so an earlier run at the same place stays in
    // the list.
    if (text.empty() || fb.color == gfx::Black) return;
    auto& texts = fb.texts;
    texts.erase(std::remove_if(texts.begin(), texts.end(), [&](const TextRun& r) { return r.x == x && r.y == y; }),
                texts.end());
    if (texts.size() >= kTextsKept) texts.erase(texts.begin());
    texts.push_back({x, y, fb.color, std::string(text)});
}

void DrawText(Framebuffer& fb, int x, int y, std::string_view text) {
    const uint8_t c = fb.color;
    int left = x;
    for (unsigned char ch : text) {
        // The highest bit of a glyph row is its leftmost pixel. Only set bits are drawn, so the
        // background shows through.
        const uint8_t* glyph = kFont8x8[ch];
        for (int row = 0; row < kCharHeight; ++row)
            for (int col = 0; col < kCharWidth; ++col)
                if (glyph[row] & (0x80 >> col)) Plot(fb, left + col, y + row, c);
        left += kCharWidth;
    }
    // With characters 8 wide, three of them at x = 10 end at 10 + 24 - 1 = 33.
    int x1 = x, y1 = y, x2 = x + static_cast<int>(text.size()) * kCharWidth - 1, y2 = y + kCharHeight - 1;
    if (!text.empty() && ClipRect(fb, x1, y1, x2, y2)) Touch(fb, x1, y1, x2, y2);
    RememberText(fb, x, y, text);
}

}  // namespace

void SetGraphMode(Framebuffer& fb) {
    fb.pixels.assign(static_cast<size_t>(fb.width) * fb.height, gfx::Black);
    fb.texts.clear();
    fb.color = gfx::White;
    fb.fillColor = gfx::White;
    fb.x = fb.y = 0;
    MarkAllDirty(fb);
}

int MaxX(const Framebuffer& fb) { return fb.width - 1; }
int MaxY(const Framebuffer& fb) { return fb.height - 1; }

void SetColor(Framebuffer& fb, int color) { fb.color = Palette(color); }
void SetSolidFill(Framebuffer& fb, int color) { fb.fillColor = Palette(color); }

void Bar(Framebuffer& fb, int x1, int y1, int x2, int y2) {
    if (!ClipRect(fb, x1, y1, x2, y2)) return;
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = &fb.pixels[static_cast<size_t>(y) * fb.width];
        // std::fill stops before its end pointer, hence the + 1: from 2 to 5 it sets four pixels.
        std::fill(row + x1, row + x2 + 1, fb.fillColor);
    }
    Touch(fb, x1, y1, x2, y2);
}

void MoveTo(Framebuffer& fb, int x, int y) {
    fb.x = x;
    fb.y = y;
}

void LineTo(Framebuffer& fb, int x, int y) {
    // MoveTo then keeps the end point unclipped, so the next line starts from the true point even
    // off the screen.
    DrawLine(fb, fb.x, fb.y, x, y, fb.color);
    MoveTo(fb, x, y);
}

void Line(Framebuffer& fb, int x1, int y1, int x2, int y2) { DrawLine(fb, x1, y1, x2, y2, fb.color); }

void PutPixel(Framebuffer& fb, int x, int y, int color) {
    // Plot would skip such a pixel by itself, but Touch expects coordinates on the screen.
    if (!Inside(fb, x, y)) return;
    Plot(fb, x, y, Palette(color));
    Touch(fb, x, y, x, y);
}

int GetPixel(const Framebuffer& fb, int x, int y) {
    // Off the screen the answer is 0, the same as for a black pixel.
    return Inside(fb, x, y) ? fb.pixels[static_cast<size_t>(y) * fb.width + x] : 0;
}

void OutText(Framebuffer& fb, std::string_view text) {
    DrawText(fb, fb.x, fb.y, text);
    // Moves on in x only, so a second OutText continues on the same line.
    fb.x += static_cast<int>(text.size()) * kCharWidth;
}

void OutTextXY(Framebuffer& fb, int x, int y, std::string_view text) { DrawText(fb, x, y, text); }

bool TextStillShown(const std::vector<uint8_t>& pixels, int width, int height, const TextRun& run) {
    int left = run.x;
    for (unsigned char ch : run.text) {
        const uint8_t* glyph = kFont8x8[ch];
        for (int row = 0; row < kCharHeight; ++row)
            for (int col = 0; col < kCharWidth; ++col) {
                const int x = left + col, y = run.y + row;
                // Only the glyph's own pixels on the screen are compared. A run of blank glyphs or
                // one wholly off the screen therefore counts as shown.
                if (!(glyph[row] & (0x80 >> col)) || x < 0 || y < 0 || x >= width || y >= height) continue;
                if (pixels[static_cast<size_t>(y) * width + x] != run.color) return false;
            }
        left += kCharWidth;
    }
    return true;
}

long ImageSize(int x1, int y1, int x2, int y2) {
    // Both ends count: (0,0)-(9,4) gives 10 * 5 = 50. The 1L makes the product a long.
    return (std::abs(x2 - x1) + 1L) * (std::abs(y2 - y1) + 1L);
}

void GetImage(const Framebuffer& fb, int x1, int y1, int x2, int y2, GfxImage& image) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    image.width = x2 - x1 + 1;
    image.height = y2 - y1 + 1;
    // The image keeps its full size even when part of it lies off the screen; GetPixel gives 0
    // there.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, gfx::Black);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                static_cast<uint8_t>(GetPixel(fb, x1 + x, y1 + y));
}

void PutImage(Framebuffer& fb, int x, int y, const GfxImage& image) {
    // The size check keeps the copy below from reading past the end of image.pixels.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height)
        return;
    int x1 = x, y1 = y, x2 = x + image.width - 1, y2 = y + image.height - 1;
    if (!ClipRect(fb, x1, y1, x2, y2)) return;
    // The source index counts from the unclipped x and y: at x = -3 the first column drawn is
    // image column 3.
    for (int py = y1; py <= y2; ++py)
        for (int px = x1; px <= x2; ++px)
            fb.pixels[static_cast<size_t>(py) * fb.width + px] =
                image.pixels[static_cast<size_t>(py - y) * image.width + (px - x)];
    Touch(fb, x1, y1, x2, y2);
}

DirtyRect TakeDirty(Framebuffer& fb) {
    DirtyRect d = fb.dirty;
    // Emptied after the copy, so each change is handed over once; generation is left as it is.
    fb.dirty = {};
    return d;
}

void MarkAllDirty(Framebuffer& fb) {
    fb.dirty = {};
    Touch(fb, 0, 0, fb.width - 1, fb.height - 1);
}

}  // namespace kav
