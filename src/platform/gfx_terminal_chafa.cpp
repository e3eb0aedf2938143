// The pictures libchafa makes of the framebuffer: sixel and kitty images as chafa prints
// them, and symbols as chafa chooses them cell by cell, sent by us as only the cells that
// changed (a sweep step changes a few cells, not the screen).
#include "platform/gfx_terminal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/framebuffer.h"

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

// The database's sequences of a terminal known to speak the form.
ChafaTermInfo* InfoSpeaking(TermForm form) {
    ChafaTermInfo* info = DetectInfo({form == TermForm::Kitty ? "TERM=xterm-kitty" : "TERM=mlterm"});
    if (form == TermForm::Kitty) {
        // One image, replaced by each frame (i=1) instead of piling up in the terminal's
        // memory; no replies to the keyboard (q=2); the cursor stays where it is (C=1).
        chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                                "\033_Ga=T,i=1,q=2,C=1,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\033\\", nullptr);
    }
    return info;
}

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

class ChafaEncoder : public PictureEncoder {
public:
    ChafaEncoder(TermForm form, int colours) : form_(form), colours_(colours) {
        if (form != TermForm::Symbols) info_ = InfoSpeaking(form);
        symbols_ = chafa_symbol_map_new();
        // Blocks for areas and edges, braille for the thin lines and dots of a plot.
        chafa_symbol_map_add_by_tags(symbols_, static_cast<ChafaSymbolTags>(
            CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BRAILLE));
        for (int i = 0; i < 16; ++i) {
            const Rgb& c = kVgaPalette[i];
            rgba_[i] = {c.r, c.g, c.b, 255};
            brightness_[i] = 299 * c.r + 587 * c.g + 114 * c.b;
        }
    }
    ~ChafaEncoder() override {
        if (canvas_) chafa_canvas_unref(canvas_);
        if (info_) chafa_term_info_unref(info_);
        chafa_symbol_map_unref(symbols_);
    }
    ChafaEncoder(const ChafaEncoder&) = delete;
    ChafaEncoder& operator=(const ChafaEncoder&) = delete;

    void Reset() override { cleared_ = false; }

    std::string Frame(const std::vector<uint8_t>& pixels, int w, int h, const TermSize& size) override {
        const PictureLayout l = LayoutPicture(form_, size);
        std::string out;
        if (l.cellsW <= 0 || l.cellsH <= 0) return out;
        if (!cleared_ || l.cellsW != layout_.cellsW || l.cellsH != layout_.cellsH ||
            l.col != layout_.col || l.row != layout_.row) {
            // A new place (first frame, a resize): black all round, every cell anew.
            out += "\033[0m\033[?25l\033[40m\033[2J";
            shown_.clear();
            cleared_ = true;
            MakeCanvas(l, size);
        }
        layout_ = l;
        // chafa gets the picture at the canvas's own size, so that it has no scaling left
        // to do: braille's 2 x 4 dots a cell for symbols, the laid out pixels otherwise.
        int cw, ch;
        if (form_ == TermForm::Symbols) {
            cw = l.cellsW * 2;
            ch = l.cellsH * 4;
        } else if (form_ == TermForm::Sixel) {
            cw = l.pxW;
            ch = l.pxH;
        } else {
            cw = l.cellsW * std::max(1, l.pxW / l.cellsW);
            ch = l.cellsH * std::max(1, l.pxH / l.cellsH);
        }
        Resample(pixels, w, h, cw, ch, brightness_, resampled_);
        if (form_ == TermForm::Symbols) {
            // ... and each dot as the 4 x 2 pixels it is of chafa's 8 x 8 cell, or its
            // own scaling would blur the dots into greys.
            dots_.swap(resampled_);
            Resample(dots_, cw, ch, cw * 4, ch * 2, brightness_, resampled_);
            cw *= 4;
            ch *= 2;
        }
        rgbaPixels_.resize(resampled_.size() * 4);
        for (size_t i = 0; i < resampled_.size(); ++i)
            std::memcpy(&rgbaPixels_[i * 4], rgba_[resampled_[i]].data(), 4);
        chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgbaPixels_.data(), cw, ch, cw * 4);
        if (form_ == TermForm::Symbols) {
            AppendChangedCells(out, l);
        } else {
            AppendCursorTo(out, l.row, l.col);
            GString* s = chafa_canvas_print(canvas_, info_);
            out.append(s->str, s->len);
            g_string_free(s, TRUE);
        }
        return out;
    }

private:
    struct Shown {
        uint32_t ch;
        int fg, bg;
        bool operator==(const Shown&) const = default;
    };

    void MakeCanvas(const PictureLayout& l, const TermSize& size) {
        if (canvas_) chafa_canvas_unref(canvas_);
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        // A sixel image is as large as its canvas in pixels: one "cell" a pixel makes
        // it exactly the size laid out.
        if (form_ == TermForm::Sixel) chafa_canvas_config_set_geometry(config, l.pxW, l.pxH);
        else chafa_canvas_config_set_geometry(config, l.cellsW, l.cellsH);
        if (form_ == TermForm::Symbols) {
            chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
            chafa_canvas_config_set_canvas_mode(config, colours_ == 16    ? CHAFA_CANVAS_MODE_INDEXED_16
                                                        : colours_ == 256 ? CHAFA_CANVAS_MODE_INDEXED_256
                                                                          : CHAFA_CANVAS_MODE_TRUECOLOR);
            chafa_canvas_config_set_symbol_map(config, symbols_);
            if (size.pxW > 0 && size.pxH > 0 && size.cols > 0 && size.rows > 0)
                chafa_canvas_config_set_cell_geometry(config, std::max(1, size.pxW / size.cols),
                                                      std::max(1, size.pxH / size.rows));
        } else {
            chafa_canvas_config_set_pixel_mode(config, form_ == TermForm::Sixel ? CHAFA_PIXEL_MODE_SIXELS
                                                                                : CHAFA_PIXEL_MODE_KITTY);
            chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
            // Kitty scales the image to the cells it covers.
            if (form_ == TermForm::Sixel) chafa_canvas_config_set_cell_geometry(config, 1, 1);
            else chafa_canvas_config_set_cell_geometry(config, std::max(1, l.pxW / l.cellsW),
                                                       std::max(1, l.pxH / l.cellsH));
        }
        // The framebuffer has 16 flat colours: no dithering, no smoothing of its edges.
        chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
        chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
        chafa_canvas_config_set_work_factor(config, 0.5f);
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

    void AppendChangedCells(std::string& out, const PictureLayout& l) {
        const size_t n = static_cast<size_t>(l.cellsW) * l.cellsH;
        const bool all = shown_.size() != n;
        if (all) shown_.assign(n, Shown{0, -1, -1});
        int fg = -1, bg = -1;   // as the terminal has them now (-1: not known)
        for (int y = 0; y < l.cellsH; ++y) {
            int nextCol = -1;   // where the terminal's cursor is on this row
            for (int x = 0; x < l.cellsW; ++x) {
                Shown c;
                c.ch = chafa_canvas_get_char_at(canvas_, x, y);
                if (colours_ == 0) chafa_canvas_get_colors_at(canvas_, x, y, &c.fg, &c.bg);
                else chafa_canvas_get_raw_colors_at(canvas_, x, y, &c.fg, &c.bg);
                c.fg = std::max(c.fg, 0);
                c.bg = std::max(c.bg, 0);
                // A cell of one colour is a blank in it, whatever symbol chafa chose.
                if (c.fg == c.bg) c.ch = ' ';
                Shown& was = shown_[static_cast<size_t>(y) * l.cellsW + x];
                if (was == c) continue;
                was = c;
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
        if (!out.empty()) out += "\033[0m";
    }

    TermForm form_;
    int colours_;
    ChafaTermInfo* info_ = nullptr;
    ChafaSymbolMap* symbols_ = nullptr;
    ChafaCanvas* canvas_ = nullptr;
    std::array<std::array<uint8_t, 4>, 16> rgba_{};
    std::array<int, 16> brightness_{};
    std::vector<uint8_t> resampled_, dots_;
    std::vector<uint8_t> rgbaPixels_;
    PictureLayout layout_;
    bool cleared_ = false;
    std::vector<Shown> shown_;
};

}  // namespace

std::unique_ptr<PictureEncoder> MakeChafaEncoder(TermForm form, int colours) {
    return std::make_unique<ChafaEncoder>(form, colours);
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

std::unique_ptr<PictureEncoder> MakeChafaEncoder(TermForm, int) { return nullptr; }
int DetectTermColours(const std::vector<std::string>&) { return 16; }
TermForm DetectTermForm(const std::vector<std::string>&, const ProbeAnswer& answer) {
    return answer.sixel ? TermForm::Sixel : TermForm::Symbols;
}
bool HaveChafa() { return false; }

#endif

}  // namespace kav
