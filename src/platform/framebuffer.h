// The graphics screen: 640 x 480 pixels of the 16 standard VGA colours, kept in memory,
// with the drawing operations the plots use. A window (gfx_window.h) shows it; without
// one (tests, --graphics none) the plots draw here all the same and the screen can still
// be saved as a PNG file (png.h).
//
// Coordinates are pixels, x to the right, y downward, origin top left. Every operation
// clips at the screen's edges: what falls outside is dropped, the rest is drawn as usual.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr int kGfxWidth = 640, kGfxHeight = 480;

// The standard palette numbers.
namespace gfx {
constexpr uint8_t Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
                  LightGray = 7, DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
                  LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
}  // namespace gfx

struct Rgb { uint8_t r, g, b; };
// The colours of the VGA's 16-colour mode as it comes up after a mode set.
extern const std::array<Rgb, 16> kVgaPalette;

// The rectangle of pixels changed since the window last took it (inclusive corners;
// empty when x1 > x2).
struct DirtyRect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool Empty() const { return x1 > x2 || y1 > y2; }
};

// Text as it was drawn: where, in which colour, which characters. An output whose cells
// are too coarse for the 8 x 8 font writes it as text instead (TextStillShown tells
// whether it has been drawn over since).
struct TextRun {
    int x = 0, y = 0;
    uint8_t color = 0;
    std::string text;
};

struct Framebuffer {
    int width = kGfxWidth, height = kGfxHeight;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kGfxWidth * kGfxHeight, 0);  // row by row
    uint8_t color = gfx::White;      // drawing colour of lines, pixels by line and text
    uint8_t fillColor = gfx::White;  // colour of Bar (the fill is always solid)
    int x = 0, y = 0;                // the current position
    DirtyRect dirty;
    uint64_t generation = 0;         // counts the changes, so a window sees that one came
    std::vector<TextRun> texts;      // the latest texts drawn, oldest first
};

// A rectangle copied out of the screen by GetImage: width x height palette numbers.
struct GfxImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Setting the mode (again): the screen black, colour and fill colour white, the current
// position at (0, 0).
void SetGraphMode(Framebuffer& fb);

int MaxX(const Framebuffer& fb);   // 639
int MaxY(const Framebuffer& fb);   // 479

void SetColor(Framebuffer& fb, int color);       // 0-15; other numbers are taken modulo 16
void SetSolidFill(Framebuffer& fb, int color);   // solid fill in this colour

// A filled rectangle in the fill colour, both corners included, in either order. The
// current position stays.
void Bar(Framebuffer& fb, int x1, int y1, int x2, int y2);

void MoveTo(Framebuffer& fb, int x, int y);
// A line from the current position to (x, y), both ends drawn, in the drawing colour;
// (x, y) becomes the current position.
void LineTo(Framebuffer& fb, int x, int y);
// A line between two points; the current position stays.
void Line(Framebuffer& fb, int x1, int y1, int x2, int y2);

void PutPixel(Framebuffer& fb, int x, int y, int color);
int GetPixel(const Framebuffer& fb, int x, int y);   // 0 outside the screen

// Text in the 8 x 8 font and the drawing colour, the top left of the first character at
// the current position; only the character's own pixels are drawn (the background shows
// through). OutText moves the current position 8 pixels right per character; OutTextXY
// draws at (x, y) and leaves the current position alone. Characters are PC codes.
void OutText(Framebuffer& fb, std::string_view text);
void OutTextXY(Framebuffer& fb, int x, int y, std::string_view text);
constexpr int kCharWidth = 8, kCharHeight = 8;

// Bytes an image of the rectangle takes (one per pixel), corners in either order.
long ImageSize(int x1, int y1, int x2, int y2);
// Copies the rectangle out (corners included, in either order); pixels outside the
// screen read as black. PutImage copies it back with its top left at (x, y), exactly,
// dropping what falls outside the screen.
void GetImage(const Framebuffer& fb, int x1, int y1, int x2, int y2, GfxImage& image);
void PutImage(Framebuffer& fb, int x, int y, const GfxImage& image);

// True while every dot of run's characters still shows in run's colour in pixels (a
// screen of width x height).
bool TextStillShown(const std::vector<uint8_t>& pixels, int width, int height, const TextRun& run);

// For the window: takes the changed rectangle and marks the screen as shown.
DirtyRect TakeDirty(Framebuffer& fb);
// Marks the whole screen changed (a window that must be drawn afresh).
void MarkAllDirty(Framebuffer& fb);

}  // namespace kav
