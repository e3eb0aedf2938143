// The graphics screen's drawing operations, checked pixel by pixel.
#include <gtest/gtest.h>

#include <random>

#include "platform/font8x8.h"
#include "platform/framebuffer.h"

namespace kav {
namespace {

int CountColor(const Framebuffer& fb, int color) {
    int n = 0;
    for (uint8_t p : fb.pixels) n += p == color;
    return n;
}

Framebuffer Sized(int w, int h) {
    Framebuffer fb;
    fb.width = w;
    fb.height = h;
    fb.pixels.assign(static_cast<size_t>(w) * h, 0);
    return fb;
}

TEST(GfxFramebuffer, SetGraphModeClearsAndResetsColourAndPosition) {
    Framebuffer fb;
    SetSolidFill(fb, gfx::Red);
    Bar(fb, 0, 0, MaxX(fb), MaxY(fb));
    SetColor(fb, gfx::Cyan);
    MoveTo(fb, 100, 200);
    SetGraphMode(fb);
    EXPECT_EQ(CountColor(fb, gfx::Black), 640 * 480);
    EXPECT_EQ(fb.color, gfx::White);
    EXPECT_EQ(fb.fillColor, gfx::White);
    EXPECT_EQ(fb.x, 0);
    EXPECT_EQ(fb.y, 0);
    EXPECT_EQ(MaxX(fb), 639);
    EXPECT_EQ(MaxY(fb), 479);
}

TEST(GfxFramebuffer, BarFillsItsCornersInclusiveInEitherOrder) {
    Framebuffer fb;
    MoveTo(fb, 7, 9);
    SetSolidFill(fb, gfx::Red);
    Bar(fb, 12, 12, 10, 10);
    for (int y = 9; y <= 13; ++y)
        for (int x = 9; x <= 13; ++x) {
            const bool inside = x >= 10 && x <= 12 && y >= 10 && y <= 12;
            EXPECT_EQ(GetPixel(fb, x, y), inside ? gfx::Red : gfx::Black) << x << "," << y;
        }
    EXPECT_EQ(CountColor(fb, gfx::Red), 9);
    EXPECT_EQ(fb.x, 7);   // a bar leaves the current position alone
    EXPECT_EQ(fb.y, 9);
    // A bar one pixel high, as the plots clear a band.
    SetSolidFill(fb, gfx::Green);
    Bar(fb, 1, 1, 609, 1);
    EXPECT_EQ(CountColor(fb, gfx::Green), 609);
}

TEST(GfxFramebuffer, BarIsClippedAtTheEdges) {
    Framebuffer fb;
    SetSolidFill(fb, gfx::Yellow);
    Bar(fb, -5, -5, 1, 2);          // top left: 2 x 3
    Bar(fb, 637, 478, 700, 900);    // bottom right: 3 x 2
    Bar(fb, 700, 10, 800, 20);      // wholly off the screen
    Bar(fb, -30, 10, -20, 20);
    EXPECT_EQ(CountColor(fb, gfx::Yellow), 6 + 6);
    EXPECT_EQ(GetPixel(fb, 0, 0), gfx::Yellow);
    EXPECT_EQ(GetPixel(fb, 639, 479), gfx::Yellow);
}

TEST(GfxFramebuffer, LinesDrawBothEndsAndOnePixelPerStep) {
    struct Case { int x1, y1, x2, y2; };
    const Case cases[] = {
        {35, 77, 35, 436},     // the left axis
        {35, 436, 609, 436},   // the bottom axis
        {33, 155, 35, 155},    // a tick
        {10, 10, 20, 15},      // shallow
        {20, 15, 10, 10},      // the same backwards
        {100, 100, 103, 140},  // steep
        {300, 300, 250, 250},  // diagonal up-left
        {5, 5, 5, 5},          // a single point
    };
    for (const Case& c : cases) {
        Framebuffer fb;
        SetColor(fb, gfx::LightCyan);
        Line(fb, c.x1, c.y1, c.x2, c.y2);
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(GetPixel(fb, c.x1, c.y1), gfx::LightCyan);
        EXPECT_EQ(GetPixel(fb, c.x2, c.y2), gfx::LightCyan);
        EXPECT_EQ(CountColor(fb, gfx::LightCyan),
                  std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
        // Every pixel lies within half a pixel of the ideal line.
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) {
                if (GetPixel(fb, x, y) != gfx::LightCyan || (c.x1 == c.x2 && c.y1 == c.y2)) continue;
                const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
                const double off = std::abs(dy * (x - c.x1) - dx * (y - c.y1)) / std::max(std::abs(dx), std::abs(dy));
                EXPECT_LE(off, 0.5 + 1e-9) << x << "," << y;
            }
    }
}

TEST(GfxFramebuffer, LineToFollowsTheCurrentPosition) {
    Framebuffer fb;
    SetColor(fb, gfx::Yellow);
    MoveTo(fb, 35, 200);
    LineTo(fb, 36, 180);
    LineTo(fb, 37, 190);
    EXPECT_EQ(fb.x, 37);
    EXPECT_EQ(fb.y, 190);
    EXPECT_EQ(GetPixel(fb, 35, 200), gfx::Yellow);
    EXPECT_EQ(GetPixel(fb, 36, 180), gfx::Yellow);
    EXPECT_EQ(GetPixel(fb, 37, 190), gfx::Yellow);
    // Line() draws without moving.
    Line(fb, 0, 0, 3, 0);
    EXPECT_EQ(fb.x, 37);
    EXPECT_EQ(GetPixel(fb, 3, 0), gfx::Yellow);
}

TEST(GfxFramebuffer, ClippedLinesKeepThePixelsOfTheWholeLine) {
    // A level far above the scale puts a line end above the screen; what is drawn on the
    // screen must be the very pixels of the unclipped line.
    struct Case { int x1, y1, x2, y2; };
    const Case cases[] = {{600, -20, 660, 40}, {-50, 300, 20, 290}, {320, 470, 330, 530}, {-10, -10, 700, 500}};
    for (const Case& c : cases) {
        Framebuffer fb;
        Framebuffer big = Sized(640 + 200, 480 + 200);   // the same screen, 100 pixels bigger on each side
        SetColor(fb, gfx::White);
        SetColor(big, gfx::White);
        MoveTo(fb, c.x1, c.y1);
        LineTo(fb, c.x2, c.y2);
        Line(big, c.x1 + 100, c.y1 + 100, c.x2 + 100, c.y2 + 100);
        int drawn = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(GetPixel(fb, x, y), GetPixel(big, x + 100, y + 100)) << x << "," << y;
                drawn += GetPixel(fb, x, y) != 0;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(fb.x, c.x2);
        EXPECT_EQ(fb.y, c.y2);
    }
}

TEST(GfxFramebuffer, PutPixelClipsAndTakesColoursModulo16) {
    Framebuffer fb;
    PutPixel(fb, 0, 0, gfx::LightRed);
    PutPixel(fb, 639, 479, gfx::Green);
    PutPixel(fb, 10, 10, 16 + 3);
    PutPixel(fb, -1, 0, gfx::White);
    PutPixel(fb, 640, 0, gfx::White);
    PutPixel(fb, 0, 480, gfx::White);
    EXPECT_EQ(GetPixel(fb, 0, 0), gfx::LightRed);
    EXPECT_EQ(GetPixel(fb, 639, 479), gfx::Green);
    EXPECT_EQ(GetPixel(fb, 10, 10), 3);
    EXPECT_EQ(CountColor(fb, gfx::Black), 640 * 480 - 3);
    EXPECT_EQ(GetPixel(fb, -1, -1), 0);
}

TEST(GfxFont, EveryPrintableCharacterHasAGlyphAndSpaceIsBlank) {
    for (int c = 33; c < 127; ++c) {
        int bits = 0;
        for (int r = 0; r < 8; ++r) bits |= kFont8x8[c][r];
        EXPECT_NE(bits, 0) << "character " << c;
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(kFont8x8[' '][r], 0);
    EXPECT_EQ(Cp437FromUnicode('A'), 'A');
    EXPECT_EQ(Cp437FromUnicode(0x00FC), 0x81);   // u umlaut
    EXPECT_EQ(Cp437FromUnicode(0x2502), 0xB3);   // box line
    EXPECT_EQ(Cp437FromUnicode(0x4E2D), 0);
}

// Compares the 8 x 8 cell at (x, y) with the glyph: glyph pixels in fg, others in bg.
void ExpectGlyph(const Framebuffer& fb, int x, int y, unsigned char ch, int fg, int bg) {
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
            const bool on = kFont8x8[ch][r] & (0x80 >> col);
            ASSERT_EQ(GetPixel(fb, x + col, y + r), on ? fg : bg)
                << "'" << ch << "' at " << x + col << "," << y + r;
        }
}

TEST(GfxFramebuffer, OutTextDrawsAtTheCurrentPositionAndMovesOn) {
    Framebuffer fb;
    SetSolidFill(fb, gfx::Blue);
    Bar(fb, 0, 0, 639, 479);   // the background must show through the glyphs
    SetColor(fb, gfx::Green);
    MoveTo(fb, 1, 1);
    OutText(fb, "GR");
    EXPECT_EQ(fb.x, 1 + 16);
    EXPECT_EQ(fb.y, 1);
    OutText(fb, "A");
    EXPECT_EQ(fb.x, 1 + 24);
    ExpectGlyph(fb, 1, 1, 'G', gfx::Green, gfx::Blue);
    ExpectGlyph(fb, 9, 1, 'R', gfx::Green, gfx::Blue);
    ExpectGlyph(fb, 17, 1, 'A', gfx::Green, gfx::Blue);

    SetColor(fb, gfx::White);
    OutTextXY(fb, 5, 152, "+9");
    EXPECT_EQ(fb.x, 25);   // OutTextXY leaves the current position
    ExpectGlyph(fb, 5, 152, '+', gfx::White, gfx::Blue);
    ExpectGlyph(fb, 13, 152, '9', gfx::White, gfx::Blue);
}

TEST(GfxFramebuffer, TextIsClippedPixelByPixelAtTheEdges) {
    Framebuffer fb;
    SetColor(fb, gfx::White);
    OutTextXY(fb, 636, 476, "MM");   // half of the first M is on the screen
    OutTextXY(fb, -4, -4, "W");
    Framebuffer big = Sized(660, 500);
    SetColor(big, gfx::White);
    OutTextXY(big, 636, 476, "MM");
    for (int y = 476; y < 480; ++y)
        for (int x = 636; x < 640; ++x) EXPECT_EQ(GetPixel(fb, x, y), GetPixel(big, x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(fb, x, y), (kFont8x8['W'][y + 4] & (0x80 >> (x + 4))) ? 15 : 0);
}

TEST(GfxFramebuffer, GetAndPutImageRoundTripExactly) {
    Framebuffer fb;
    std::mt19937 rng(7);
    for (auto& p : fb.pixels) p = static_cast<uint8_t>(rng() & 15);
    const Framebuffer before = fb;

    // The column under Find's cursor: x 35 + c from level 60 to level 240.
    GfxImage column;
    EXPECT_EQ(ImageSize(300, 77, 300, 436), 360);
    GetImage(fb, 300, 436, 300, 77, column);   // corners in either order
    EXPECT_EQ(column.width, 1);
    EXPECT_EQ(column.height, 360);
    SetColor(fb, gfx::LightGreen);
    Line(fb, 300, 436, 300, 77);
    PutImage(fb, 300, 77, column);
    EXPECT_EQ(fb.pixels, before.pixels);

    GfxImage block;
    GetImage(fb, 10, 20, 109, 69, block);
    ASSERT_EQ(ImageSize(10, 20, 109, 69), static_cast<long>(block.pixels.size()));
    SetGraphMode(fb);
    PutImage(fb, 10, 20, block);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 10 && x <= 109 && y >= 20 && y <= 69;
            ASSERT_EQ(GetPixel(fb, x, y), inside ? GetPixel(before, x, y) : 0) << x << "," << y;
        }
}

TEST(GfxFramebuffer, ImagesOverTheEdgeReadBlackAndPutClipped) {
    Framebuffer fb;
    SetSolidFill(fb, gfx::White);
    Bar(fb, 0, 0, 639, 479);
    GfxImage img;
    GetImage(fb, 636, 0, 643, 1, img);   // half off the right edge
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 2);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(img.pixels[x], x < 4 ? gfx::White : gfx::Black);

    SetGraphMode(fb);
    PutImage(fb, -4, 479, img);   // its right half lands on the screen, its lower row off it
    EXPECT_EQ(GetPixel(fb, 0, 479), gfx::Black);   // image column 4 was off the screen: black
    EXPECT_EQ(CountColor(fb, gfx::White), 0);
    PutImage(fb, 636, 479, img);
    EXPECT_EQ(CountColor(fb, gfx::White), 4);
    PutImage(fb, 700, 700, img);   // nowhere on the screen: nothing happens
    EXPECT_EQ(CountColor(fb, gfx::White), 4);
}

TEST(GfxFramebuffer, ChangedRectangleCoversWhatWasDrawn) {
    Framebuffer fb;
    SetGraphMode(fb);
    DirtyRect all = TakeDirty(fb);
    EXPECT_EQ(all.x1, 0);
    EXPECT_EQ(all.x2, 639);
    EXPECT_EQ(all.y2, 479);
    EXPECT_TRUE(TakeDirty(fb).Empty());

    const uint64_t g = fb.generation;
    PutPixel(fb, 50, 60, 1);
    Line(fb, 100, 10, 90, 200);
    OutTextXY(fb, 630, 5, "AB");   // runs off the right edge
    EXPECT_GT(fb.generation, g);
    const DirtyRect d = TakeDirty(fb);
    EXPECT_EQ(d.x1, 50);
    EXPECT_EQ(d.y1, 5);
    EXPECT_EQ(d.x2, 639);
    EXPECT_EQ(d.y2, 200);

    PutPixel(fb, -1, -1, 1);   // nothing drawn, nothing changed
    Bar(fb, 700, 700, 800, 800);
    EXPECT_TRUE(TakeDirty(fb).Empty());
}

}  // namespace
}  // namespace kav
