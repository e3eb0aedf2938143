// The pictures made of the framebuffer: symbols as libchafa chooses them cell by cell,
// sent as only the cells that changed (a sweep step changes a few cells, not the screen);
// sixel images as libchafa encodes them, after the first only the cells around a change;
// kitty images as PNG files (ours), which the terminal scales itself.
#include "platform/gfx_terminal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/framebuffer.h"
#include "platform/png.h"
#include "platform/terminal.h"

#ifdef KAV_HAVE_CHAFA
#include <chafa.h>
#endif

namespace kav {

#ifdef KAV_HAVE_CHAFA

namespace {

// The environment as the terminal database reads it.
class EnvArray {
public:
    explicit EnvArray(const std::vector<std::string>& env) {
        for (const std::string& e : env) ptrs_.push_back(const_cast<gchar*>(e.c_str()));
        ptrs_.push_back(nullptr);
    }
    gchar** get() { return ptrs_.data(); }

private:
    std::vector<gchar*> ptrs_;
};

ChafaTermInfo* DetectInfo(const std::vector<std::string>& env) {
    EnvArray e(env);
    return chafa_term_db_detect(chafa_term_db_get_default(), e.get());
}

// The database's sequences of a terminal that speaks sixel.
ChafaTermInfo* SixelInfo() { return DetectInfo({"TERM=mlterm"}); }

void AppendCursorTo(std::string& out, int row, int col) {
    out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The picture at w x h: each pixel takes the brightest colour of the framebuffer pixels
// it covers (the one it lands on, when larger). Plots are thin lines on black; averaged
// down to a terminal's cells they would fade to grey, kept bright they stay plots.
void Resample(const std::vector<uint8_t>& in, int inW, int inH, int w, int h,
              const std::array<int, 16>& brightness, std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * inH / h, y1 = std::max(y0 + 1, (y + 1) * inH / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * inW / w, x1 = std::max(x0 + 1, (x + 1) * inW / w);
            uint8_t best = in[static_cast<size_t>(y0) * inW + x0] & 15;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t c = in[static_cast<size_t>(sy) * inW + sx] & 15;
                    if (brightness[c] > brightness[best]) best = c;
                }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    }
}

// What the encoders share: the palette as chafa takes it, and the brightness that decides
// which colour a resampled pixel keeps.
struct Palette {
    Palette() {
        for (int i = 0; i < 16; ++i) {
            const Rgb& c = kVgaPalette[i];
            rgba[i] = {c.r, c.g, c.b, 255};
            brightness[i] = 299 * c.r + 587 * c.g + 114 * c.b;
        }
    }
    void ToRgba(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) const {
        out.resize(in.size() * 4);
        for (size_t i = 0; i < in.size(); ++i) std::memcpy(&out[i * 4], rgba[in[i] & 15].data(), 4);
    }
    std::array<std::array<uint8_t, 4>, 16> rgba{};
    std::array<int, 16> brightness{};
};

bool SamePlace(const PictureLayout& a, const PictureLayout& b) {
    return a.col == b.col && a.row == b.row && a.cellsW == b.cellsW && a.cellsH == b.cellsH &&
           a.pxW == b.pxW && a.pxH == b.pxH;
}

// A new place for the picture (the first frame, a resize): black all round.
constexpr const char* kClearAll = "\033[0m\033[?25l\033[40m\033[2J";

ChafaCanvasConfig* FlatConfig() {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    // The framebuffer has 16 flat colours: no dithering, no smoothing of its edges.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_work_factor(config, 0.5f);
    return config;
}

// Symbols: chafa chooses a character and two colours for every cell; the cells that
// differ from what the terminal shows are sent.
class SymbolEncoder : public PictureEncoder {
public:
    SymbolEncoder(int colours, SymbolSet set) : colours_(colours), set_(set) {
        symbols_ = chafa_symbol_map_new();
        // Blocks for areas and edges, braille for the thin lines and dots of a plot; the
        // console's font has only the half blocks.
        const int tags = set == SymbolSet::Unicode   ? CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BRAILLE
                         : set == SymbolSet::Console ? CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF
                                                     : CHAFA_SYMBOL_TAG_ASCII | CHAFA_SYMBOL_TAG_SPACE;
        chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(tags));
    }
    ~SymbolEncoder() override {
        if (canvas_) chafa_canvas_unref(canvas_);
        chafa_symbol_map_unref(symbols_);
    }
    SymbolEncoder(const SymbolEncoder&) = delete;
    SymbolEncoder& operator=(const SymbolEncoder&) = delete;

    void Reset() override { cleared_ = false; }

    std::string Frame(const std::vector<uint8_t>& pixels, int w, int h, const TermSize& size,
                      const std::vector<TextRun>& texts) override {
        const PictureLayout l = LayoutPicture(TermForm::Symbols, size);
        std::string out;
        if (l.cellsW <= 0 || l.cellsH <= 0) return out;
        if (!cleared_ || !SamePlace(l, layout_)) {
            out += kClearAll;
            shown_.clear();
            cleared_ = true;
            MakeCanvas(l);
        }
        layout_ = l;
        // braille's 2 x 4 dots a cell, each dot then as the 4 x 2 pixels it is of chafa's
        // 8 x 8 cell: chafa has no scaling left to do, which would blur dots into greys.
        const int dw = l.cellsW * 2, dh = l.cellsH * 4;
        // The texts still shown are written as characters; their dots would only smear
        // the cells around them.
        shownTexts_.clear();
        for (const TextRun& run : texts)
            if (TextStillShown(pixels, w, h, run)) shownTexts_.push_back(&run);
        withoutTexts_ = pixels;
        for (const TextRun* run : shownTexts_) EraseText(withoutTexts_, w, h, *run);
        Resample(withoutTexts_, w, h, dw, dh, palette_.brightness, dots_);
        Resample(dots_, dw, dh, dw * 4, dh * 2, palette_.brightness, resampled_);
        palette_.ToRgba(resampled_, rgba_);
        chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), dw * 4, dh * 2,
                                     dw * 16);
        ReadCells(l);
        WriteTexts(w, h, l);
        AppendChangedCells(out, l);
        return out;
    }

private:
    struct Shown {
        uint32_t ch;
        int fg, bg;
        bool operator==(const Shown&) const = default;
    };

    void MakeCanvas(const PictureLayout& l) {
        if (canvas_) chafa_canvas_unref(canvas_);
        ChafaCanvasConfig* config = FlatConfig();
        chafa_canvas_config_set_geometry(config, l.cellsW, l.cellsH);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        chafa_canvas_config_set_canvas_mode(config, colours_ == 16    ? CHAFA_CANVAS_MODE_INDEXED_16
                                                    : colours_ == 256 ? CHAFA_CANVAS_MODE_INDEXED_256
                                                                      : CHAFA_CANVAS_MODE_TRUECOLOR);
        chafa_canvas_config_set_symbol_map(config, symbols_);
        canvas_ = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
    }

    void AppendColour(std::string& out, int colour, bool fg) {
        if (colours_ == 16) {
            const int base = (fg ? 30 : 40) + (colour >= 8 ? 60 : 0);
            out += std::to_string(base + (colour & 7));
        } else if (colours_ == 256) {
            out += (fg ? "38;5;" : "48;5;") + std::to_string(colour);
        } else {
            out += (fg ? "38;2;" : "48;2;") + std::to_string(colour >> 16 & 255) + ";" +
                   std::to_string(colour >> 8 & 255) + ";" + std::to_string(colour & 255);
        }
    }

    static void EraseText(std::vector<uint8_t>& pixels, int w, int h, const TextRun& run) {
        int left = run.x;
        for (unsigned char ch : run.text) {
            const uint8_t* glyph = kFont8x8[ch];
            for (int row = 0; row < kCharHeight; ++row)
                for (int col = 0; col < kCharWidth; ++col) {
                    const int x = left + col, y = run.y + row;
                    if ((glyph[row] & (0x80 >> col)) && x >= 0 && y >= 0 && x < w && y < h)
                        pixels[static_cast<size_t>(y) * w + x] = gfx::Black;
                }
            left += kCharWidth;
        }
    }

    // The cells as chafa chose them.
    void ReadCells(const PictureLayout& l) {
        cells_.resize(static_cast<size_t>(l.cellsW) * l.cellsH);
        for (int y = 0; y < l.cellsH; ++y)
            for (int x = 0; x < l.cellsW; ++x) {
                Shown& c = cells_[static_cast<size_t>(y) * l.cellsW + x];
                c.ch = chafa_canvas_get_char_at(canvas_, x, y);
                if (colours_ == 0) chafa_canvas_get_colors_at(canvas_, x, y, &c.fg, &c.bg);
                else chafa_canvas_get_raw_colors_at(canvas_, x, y, &c.fg, &c.bg);
                c.fg = std::max(c.fg, 0);
                c.bg = std::max(c.bg, 0);
                // A cell of one colour is a blank in it, whatever symbol chafa chose.
                if (c.fg == c.bg) c.ch = ' ';
            }
    }

    // A colour of the palette as the cells hold colours.
    int CellColour(int index) const {
        if (colours_ != 0) return index;
        const Rgb& c = kVgaPalette[index & 15];
        return c.r << 16 | c.g << 8 | c.b;
    }

    // The 8 x 8 font is lost in cells of a few pixels: the texts still on the screen are
    // written as characters, one a cell, centred where the text stands.
    void WriteTexts(int w, int h, const PictureLayout& l) {
        for (const TextRun* text : shownTexts_) {
            const TextRun& run = *text;
            const int n = static_cast<int>(run.text.size());
            const int row = (run.y + kCharHeight / 2) * l.cellsH / h;
            const int centre = (run.x + n * kCharWidth / 2) * l.cellsW / w;
            if (row < 0 || row >= l.cellsH) continue;
            for (int i = 0; i < n; ++i) {
                const int col = centre - n / 2 + i;
                if (col < 0 || col >= l.cellsW) continue;
                Shown& c = cells_[static_cast<size_t>(row) * l.cellsW + col];
                const auto code = static_cast<uint8_t>(run.text[static_cast<size_t>(i)]);
                const uint32_t ch = set_ == SymbolSet::Ascii ? static_cast<uint8_t>(Cp437ToAscii(code))
                                                             : static_cast<uint32_t>(Cp437ToUnicode(code));
                c = {code == ' ' ? U' ' : ch, CellColour(run.color), CellColour(gfx::Black)};
                if (c.ch == ' ') c.fg = c.bg;
            }
        }
    }

    void AppendChangedCells(std::string& out, const PictureLayout& l) {
        const size_t n = static_cast<size_t>(l.cellsW) * l.cellsH;
        if (shown_.size() != n) shown_.assign(n, Shown{0, -1, -1});
        int fg = -1, bg = -1;   // as the terminal has them now (-1: not known)
        bool sent = false;
        for (int y = 0; y < l.cellsH; ++y) {
            int nextCol = -1;   // where the terminal's cursor is on this row
            for (int x = 0; x < l.cellsW; ++x) {
                const Shown& c = cells_[static_cast<size_t>(y) * l.cellsW + x];
                Shown& was = shown_[static_cast<size_t>(y) * l.cellsW + x];
                if (was == c) continue;
                was = c;
                sent = true;
                if (nextCol != x) AppendCursorTo(out, l.row + y, l.col + x);
                if (c.fg != fg || c.bg != bg) {
                    out += "\033[";
                    AppendColour(out, c.fg, true);
                    out += ';';
                    AppendColour(out, c.bg, false);
                    out += 'm';
                    fg = c.fg;
                    bg = c.bg;
                }
                AppendUtf8(out, c.ch);
                nextCol = x + 1;
            }
        }
        if (sent) out += "\033[0m";
    }

    int colours_;
    SymbolSet set_;
    Palette palette_;
    ChafaSymbolMap* symbols_ = nullptr;
    ChafaCanvas* canvas_ = nullptr;
    std::vector<uint8_t> withoutTexts_, dots_, resampled_, rgba_;
    std::vector<const TextRun*> shownTexts_;
    PictureLayout layout_;
    bool cleared_ = false;
    std::vector<Shown> cells_, shown_;
};

// Sixel: the picture at its laid out size in pixels, as chafa encodes it. After the
// first frame only the cells around what changed are sent (a sweep step changes one
// column of the plot), where the terminal tells its cell size.
class SixelEncoder : public PictureEncoder {
public:
    SixelEncoder() : info_(SixelInfo()) {}
    ~SixelEncoder() override { chafa_term_info_unref(info_); }
    SixelEncoder(const SixelEncoder&) = delete;
    SixelEncoder& operator=(const SixelEncoder&) = delete;

    void Reset() override { cleared_ = false; }

    std::string Frame(const std::vector<uint8_t>& pixels, int w, int h, const TermSize& size,
                      const std::vector<TextRun>&) override {
        const PictureLayout l = LayoutPicture(TermForm::Sixel, size);
        std::string out;
        if (l.pxW <= 0 || l.pxH <= 0) return out;
        if (!cleared_ || !SamePlace(l, layout_)) {
            out += kClearAll;
            shown_.clear();
            cleared_ = true;
        }
        layout_ = l;
        Resample(pixels, w, h, l.pxW, l.pxH, palette_.brightness, picture_);
        Tile t{0, 0, l.pxW, l.pxH};
        if (shown_.size() == picture_.size() && l.cellW > 0 && l.cellH > 0) {
            if (!ChangedTile(l, &t)) return out;
        }
        AppendCursorTo(out, l.row + t.y / std::max(1, l.cellH), l.col + t.x / std::max(1, l.cellW));
        AppendTile(out, l, t);
        shown_ = picture_;
        return out;
    }

private:
    struct Tile { int x, y, w, h; };

    // The cells around the pixels that differ from what the terminal shows; the whole
    // picture when that is most of it. False when nothing differs.
    bool ChangedTile(const PictureLayout& l, Tile* t) const {
        int x1 = l.pxW, y1 = l.pxH, x2 = -1, y2 = -1;
        for (int y = 0; y < l.pxH; ++y) {
            const size_t row = static_cast<size_t>(y) * l.pxW;
            for (int x = 0; x < l.pxW; ++x) {
                if (picture_[row + x] == shown_[row + x]) continue;
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
        }
        if (x2 < 0) return false;
        const int tx = x1 / l.cellW * l.cellW, ty = y1 / l.cellH * l.cellH;
        t->x = tx;
        t->y = ty;
        t->w = std::min(l.pxW, (x2 / l.cellW + 1) * l.cellW) - tx;
        t->h = std::min(l.pxH, (y2 / l.cellH + 1) * l.cellH) - ty;
        if (static_cast<long>(t->w) * t->h * 2 > static_cast<long>(l.pxW) * l.pxH) *t = {0, 0, l.pxW, l.pxH};
        return true;
    }

    void AppendTile(std::string& out, const PictureLayout& l, const Tile& t) {
        tile_.resize(static_cast<size_t>(t.w) * t.h);
        for (int y = 0; y < t.h; ++y)
            std::copy_n(picture_.begin() + static_cast<long>((t.y + y) * l.pxW + t.x), t.w,
                        tile_.begin() + static_cast<long>(y) * t.w);
        palette_.ToRgba(tile_, rgba_);
        ChafaCanvasConfig* config = FlatConfig();
        // A sixel image is as large as its canvas in pixels: one "cell" a pixel makes it
        // exactly the size wanted.
        chafa_canvas_config_set_geometry(config, t.w, t.h);
        chafa_canvas_config_set_cell_geometry(config, 1, 1);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
        chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
        ChafaCanvas* canvas = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), t.w, t.h, t.w * 4);
        GString* s = chafa_canvas_print(canvas, info_);
        out.append(s->str, s->len);
        g_string_free(s, TRUE);
        chafa_canvas_unref(canvas);
    }

    ChafaTermInfo* info_;
    Palette palette_;
    std::vector<uint8_t> picture_, shown_, tile_, rgba_;
    PictureLayout layout_;
    bool cleared_ = false;
};

// Kitty: the framebuffer as a PNG of its own 640 x 480 pixels, which the terminal scales
// to the cells laid out. (chafa sends kitty images as raw pixels, some 1.6 MB a frame;
// the PNG of a plot is a few kB.) One image id, replaced by each frame, and no replies.
class KittyEncoder : public PictureEncoder {
public:
    void Reset() override { cleared_ = false; }

    std::string Frame(const std::vector<uint8_t>& pixels, int w, int h, const TermSize& size,
                      const std::vector<TextRun>&) override {
        const PictureLayout l = LayoutPicture(TermForm::Kitty, size);
        std::string out;
        if (l.cellsW <= 0 || l.cellsH <= 0) return out;
        const bool newPlace = !cleared_ || !SamePlace(l, layout_);
        if (newPlace) {
            out += kClearAll;
            cleared_ = true;
        } else if (pixels == shown_) {
            return out;
        }
        layout_ = l;
        shown_ = pixels;
        fb_.width = w;
        fb_.height = h;
        fb_.pixels = pixels;
        const std::vector<uint8_t> png = EncodePng(fb_);
        if (png.empty()) return out;
        gchar* b64 = g_base64_encode(png.data(), png.size());
        const std::string_view data(b64);
        AppendCursorTo(out, l.row, l.col);
        constexpr size_t kChunk = 4096;   // the protocol's largest piece
        for (size_t at = 0; at < data.size(); at += kChunk) {
            const bool more = at + kChunk < data.size();
            out += "\033_G";
            if (at == 0)
                out += "a=T,f=100,i=1,q=2,C=1,c=" + std::to_string(l.cellsW) + ",r=" + std::to_string(l.cellsH) + ",";
            out += more ? "m=1;" : "m=0;";
            out.append(data.substr(at, kChunk));
            out += "\033\\";
        }
        g_free(b64);
        return out;
    }

private:
    Framebuffer fb_;
    std::vector<uint8_t> shown_;
    PictureLayout layout_;
    bool cleared_ = false;
};

}  // namespace

std::unique_ptr<PictureEncoder> MakePictureEncoder(TermForm form, int colours, SymbolSet set) {
    switch (form) {
        case TermForm::Sixel: return std::make_unique<SixelEncoder>();
        case TermForm::Kitty: return std::make_unique<KittyEncoder>();
        case TermForm::Symbols: break;
    }
    return std::make_unique<SymbolEncoder>(colours, set);
}

int DetectTermColours(const std::vector<std::string>& env) {
    ChafaTermInfo* info = DetectInfo(env);
    const int colours = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) ? 0
                        : chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256) ? 256
                                                                                            : 16;
    chafa_term_info_unref(info);
    return colours;
}

TermForm DetectTermForm(const std::vector<std::string>& env, const ProbeAnswer& answer) {
    ChafaTermInfo* info = DetectInfo(env);
    const bool kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    const bool sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
    chafa_term_info_unref(info);
    if (kitty) return TermForm::Kitty;
    // The device attributes are the terminal's own word on sixel (xterm has it only as a
    // VT340, tmux only when built with it): they overrule the database both ways.
    if (answer.attributes) return answer.sixel ? TermForm::Sixel : TermForm::Symbols;
    return sixel ? TermForm::Sixel : TermForm::Symbols;
}

bool HaveChafa() { return true; }

#else  // no libchafa in this build

std::unique_ptr<PictureEncoder> MakePictureEncoder(TermForm, int, SymbolSet) { return nullptr; }
int DetectTermColours(const std::vector<std::string>&) { return 16; }
TermForm DetectTermForm(const std::vector<std::string>&, const ProbeAnswer& answer) {
    return answer.sixel ? TermForm::Sixel : TermForm::Symbols;
}
bool HaveChafa() { return false; }

#endif

}  // namespace kav
