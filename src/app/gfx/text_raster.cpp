/*
 * Turns UTF-8 text into an RGBA image by cutting it into lines and single-font runs, letting
 * SDL_ttf draw each run, then copying the runs' pixels onto one shared baseline per line. Fonts
 * are opened per pixel size on first use and kept until the rasterizer is destroyed. Font and
 * drawing failures do not throw; they queue as problems for the caller to collect.
 */
#include "app/gfx/text_raster.hpp"

#include <algorithm>
#include <utility>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/render/utf8.hpp"

namespace qx::gfx {

namespace {

constexpr int max_size_px = 1024;

// Owns its surface by hand: render frees it after copying its pixels.
struct Run {
    SDL_Surface* surface;
    int ascent;
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
};

}  // namespace

std::vector<std::string> default_font_paths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

TextRasterizer::TextRasterizer(std::vector<std::string> font_paths) : paths_(std::move(font_paths)) {
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) problem(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

// Fonts close before TTF_Quit, which ends the library they belong to.
TextRasterizer::~TextRasterizer() {
    for (auto& [size, f] : sizes_) {
        for (TTF_Font* font : f.fonts) if (font) TTF_CloseFont(font);
    }
    if (ttf_ready_) TTF_Quit();
}

// said_ outlives take_problems, so a problem already handed over is not queued again when it
// recurs.
void TextRasterizer::problem(std::string text) {
    if (std::find(said_.begin(), said_.end(), text) != said_.end()) return;
    said_.push_back(text);
    problems_.push_back(std::move(text));
}

std::vector<std::string> TextRasterizer::take_problems() { return std::exchange(problems_, {}); }

TextRasterizer::Faces* TextRasterizer::faces(int size_px) {
    auto found = sizes_.find(size_px);
    if (found != sizes_.end()) return found->second.first ? &found->second : nullptr;
    // The entry exists before any font is tried, so a size for which none opens is remembered with
    // a null first and not tried again.
    Faces& f = sizes_[size_px];
    for (const std::string& path : paths_) {
        // At 72 dpi a point is a pixel.
        TTF_Font* font = ttf_ready_ ? TTF_OpenFontIndex(path.c_str(), size_px, 0) : nullptr;
        if (ttf_ready_ && !font) problem("cannot open font " + path + ": " + TTF_GetError());
        f.fonts.push_back(font);
        if (!font) continue;
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (!f.first) f.first = font;
        f.ascent = std::max(f.ascent, TTF_FontAscent(font));
        f.height = std::max(f.height, f.ascent - TTF_FontDescent(font));
        f.line_skip = std::max(f.line_skip, TTF_FontLineSkip(font));
    }
    if (!f.first && ttf_ready_) problem("no font could be opened; texts are not drawn");
    return f.first ? &f : nullptr;
}

Image TextRasterizer::render(std::string_view utf8, int size_px, LineAlign align) {
    if (utf8.empty()) return {};
    if (size_px < 1 || size_px > max_size_px) {
        problem("text size " + std::to_string(size_px) + " px is outside 1.." + std::to_string(max_size_px) +
                "; such texts are not drawn");
        return {};
    }
    Faces* f = faces(size_px);
    if (!f) return {};

    auto font_for = [&](char32_t cp) {
        for (TTF_Font* font : f->fonts) {
            if (font && TTF_GlyphIsProvided32(font, cp)) return font;
        }
        return f->first;
    };

    // Split into lines, each into runs of one font, and draw every run white.
    std::vector<Line> lines(1);
    const SDL_Color white{255, 255, 255, 255};
    std::string run;
    TTF_Font* run_font = nullptr;
    // Draws the pending run with run_font, so it must be called before run_font changes and at the
    // end of each line.
    auto flush = [&] {
        if (run.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(run_font, run.c_str(), white);
        if (s) {
            lines.back().runs.push_back({s, TTF_FontAscent(run_font)});
            lines.back().width += s->w;
        } else {
            problem("cannot draw text \"" + std::string(utf8) + "\": " + TTF_GetError());
        }
        run.clear();
    };
    for (char32_t cp : decode_utf8(utf8)) {
        if (cp == U'\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        if (cp == U'\t') cp = U' ';
        if (cp < 0x20) continue;  // other control characters would draw as boxes
        TTF_Font* font = font_for(cp);
        if (font != run_font) flush();
        run_font = font;
        append_utf8(run, cp);
    }
    flush();

    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    // The last line takes the full height and the others one skip each: 3 lines at height 20 and
    // skip 24 give 20 + 2 * 24 = 68 rows.
    const int height = f->height + static_cast<int>(lines.size() - 1) * f->line_skip;
    Image image(std::max(width, 1), height);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // A 60 px line in a 100 px image starts at 0, 20 or 40 for left, center or right.
        int x = align == LineAlign::left ? 0 : align == LineAlign::center ? (width - line.width) / 2 : width - line.width;
        const int top = static_cast<int>(l) * f->line_skip;
        for (const Run& r : line.runs) {
            SDL_Surface* s = r.surface;
            // Lowers runs of shorter fonts onto the common baseline: with a largest ascent of 19,
            // a run of ascent 15 starts 4 rows down.
            const int y0 = top + f->ascent - r.ascent;
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                if (y0 + y < 0 || y0 + y >= image.height) continue;
                // Rows are pitch bytes apart, which may be more than the pixels fill, so the
                // offset is taken in bytes before the cast.
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int px = 0; px < s->w; ++px) {
                    Uint8 cr, cg, cb, ca;
                    SDL_GetRGBA(row[px], s->format, &cr, &cg, &cb, &ca);
                    if (ca) image.set_pixel(x + px, y0 + y, {cr, cg, cb, ca});
                }
            }
            SDL_UnlockSurface(s);
            x += s->w;
            SDL_FreeSurface(s);
        }
    }
    return image;
}

}  // namespace qx::gfx
