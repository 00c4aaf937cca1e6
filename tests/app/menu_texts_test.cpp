// Every text of the game's scenes and prefabs: each translation has all five languages, and the
// fonts the renderer uses have a glyph for every character.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/gfx/text_raster.hpp"
#include "platform/render/utf8.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Found {
    std::string where;  // file: object path
    std::string text;
};

// Walks an object and its children, adding to both lists. path is the parent's path, empty at the
// top, so a child Title of Canvas is reported as "Canvas/Title" after the file's name.
void collect(const json& o, const std::string& file, const std::string& path, std::vector<Found>& texts,
             std::vector<std::string>& untranslated) {
    // value() throws on anything but a JSON object, so other values end here.
    if (!o.is_object()) return;
    const std::string here = path.empty() ? o.value("name", std::string("?")) : path + "/" + o.value("name", std::string("?"));
    if (o.contains("components")) {
        for (const auto& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (type == "Text" && c.contains("text")) texts.push_back({file + ": " + here, c["text"].get<std::string>()});
            if (type != "Translations") continue;
            for (const char* language : {"English", "German", "Spanish", "Russian", "Chinese"}) {
                // A missing language and an empty string both give "" and count as untranslated.
                const std::string t = c.value(language, "");
                if (t.empty()) untranslated.push_back(file + ": " + here + ": " + language);
                else texts.push_back({file + ": " + here + " (" + language + ")", t});
            }
        }
    }
    if (o.contains("children")) {
        for (const auto& child : o["children"]) collect(child, file, here, texts, untranslated);
    }
    // A file whose root holds a list of objects starts each with an empty path, so the root's own
    // name is left out. A root that is itself an object is handled by the branches above.
    if (o.contains("objects")) {
        for (const auto& top : o["objects"]) collect(top, file, "", texts, untranslated);
    }
}

TEST(MenuTexts, EveryTranslationHasFiveLanguagesAndEveryGlyphAFont) {
    std::vector<Found> texts;
    std::vector<std::string> untranslated;
    for (const char* folder : {"scenes", "prefabs"}) {
        // The iterator does not go into subfolders.
        for (const auto& entry : fs::directory_iterator(fs::path(QX_ASSETS_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            const json j = json::parse(std::ifstream(entry.path()));
            collect(j, std::string(folder) + "/" + entry.path().filename().string(), "", texts, untranslated);
        }
    }
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(untranslated.empty()) << untranslated.size() << " missing, the first " << untranslated.front();
    // Without this, a changed file layout that yields no texts would pass unnoticed.
    ASSERT_GT(texts.size(), 100u);

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<TTF_Font*> fonts;
    for (const std::string& path : qx::gfx::default_font_paths()) {
        TTF_Font* f = TTF_OpenFont(path.c_str(), 24);
        ASSERT_NE(f, nullptr) << path << ": " << TTF_GetError();
        fonts.push_back(f);
    }
    // A set names a character once per text however often it occurs. The one shown is first in
    // string order, not the first found.
    std::set<std::string> missing;
    for (const Found& t : texts) {
        for (char32_t c : qx::gfx::decode_utf8(t.text)) {
            // A line break is layout and needs no glyph.
            if (c == U'\n') continue;
            bool drawn = false;
            // One font having the glyph is enough, since the fonts stand in for each other.
            for (TTF_Font* f : fonts) drawn = drawn || TTF_GlyphIsProvided32(f, static_cast<Uint32>(c));
            if (!drawn) missing.insert(t.where + ": U+" + std::to_string(static_cast<unsigned>(c)));
        }
    }
    // Fonts must be closed while SDL_ttf is still running, so before TTF_Quit.
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
    TTF_Quit();
    EXPECT_TRUE(missing.empty()) << missing.size() << " glyphs no font has, the first " << *missing.begin();
}

}  // namespace
