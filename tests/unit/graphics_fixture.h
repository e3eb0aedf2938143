// The program on the test host with its graphics screen up, and the ways to look at the
// picture: a pixel, a text drawn in the 8 x 8 font, a column's colours.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/graphics.h"
#include "kav.h"
#include "platform/font8x8.h"
#include "platform/test_host.h"
#include "support/temp_dir.h"
#include "receiver/receiver.h"

namespace kav::test {

struct GraphicsFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;

    void SetUp() override {
        HostSettings hs;
        hs.dataDir = dir.path();
        host = std::make_unique<TestHost>(hs);
        k = std::make_unique<Kav>(*host);
        k->config.type = 535;
        UseReceiverType(*k, 535);
        InitGraphics(*k);
        k->gfx.geometry = GeometryFor(kGfxWidth - 1, kGfxHeight - 1);
        ASSERT_TRUE(SetGraphicsMode(*k));
    }

    Framebuffer& fb() { return host->framebuffer; }
    int At(int x, int y) { return GetPixel(fb(), x, y); }
    int Y(int level) { return LevelToY(*k, level); }

    // The plot range and empty averages, as a new spectral plot starts.
    void Range(double start, double stop) {
        k->gfx.spectral.start = start;
        k->gfx.spectral.stop = stop;
        k->gfx.span = stop - start;
        k->gfx.columnAverage.fill(0);
        k->gfx.columnCount.fill(0);
    }
};

// True when text in colour stands at (x, y): every pixel of each glyph is in that colour
// (the pixels between the strokes are not looked at).
inline bool TextAt(const Framebuffer& fb, int x, int y, const std::string& text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((glyph[row] >> (7 - col)) & 1)
                    if (GetPixel(fb, x + 8 * static_cast<int>(i) + col, y + row) != colour) return false;
    }
    return true;
}

// Pixels of a colour in a rectangle (corners included).
inline int CountColour(const Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += GetPixel(fb, x, y) == colour;
    return n;
}

}  // namespace kav::test
