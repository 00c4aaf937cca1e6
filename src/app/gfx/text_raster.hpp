#pragma once
// Text to pixels with SDL_ttf. Each glyph comes from the first font that has it, so Latin,
// Cyrillic and Chinese mix in one string; a glyph no font has draws from the first font.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.hpp"

typedef struct _TTF_Font TTF_Font;

namespace qx::gfx {

enum class LineAlign { left, center, right };

// DejaVu Sans Bold, then WenQuanYi Micro Hei for the scripts it lacks.
std::vector<std::string> default_font_paths();

class TextRasterizer {
public:
    explicit TextRasterizer(std::vector<std::string> font_paths = default_font_paths());
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // White glyphs whose alpha is their coverage; '\n' starts a line, lines aligned to
    // each other as asked. Empty for an empty text, a size outside 1..1024 px, or when no
    // font opens; problems() then says why.
    Image render(std::string_view utf8, int size_px, LineAlign align = LineAlign::left);

    // Fonts that failed to open or texts that failed to draw, each said once; cleared when read.
    std::vector<std::string> take_problems();

private:
    struct Faces {
        std::vector<TTF_Font*> fonts;  // parallel to paths_, null where a font failed to open
        TTF_Font* first = nullptr;     // first that opened
        int ascent = 0;                // largest over the open fonts, so every script shares a baseline
        int height = 0;
        int line_skip = 0;
    };
    Faces* faces(int size_px);
    void problem(std::string text);

    std::vector<std::string> paths_;
    std::map<int, Faces> sizes_;
    std::vector<std::string> problems_;
    std::vector<std::string> said_;
    bool ttf_ready_ = false;
};

}  // namespace qx::gfx
