#pragma once
// Helpers for the media tests: scenes written inline, and tables of files that must fail.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene_file.hpp"

namespace qx::testing {

// True when the scene loaded; else error holds the loader's message.
inline bool load_scene_text(Engine& engine, const std::string& text, std::string& error) {
    SceneFileLoader loader(engine);
    if (!loader.stage_text(text, "test.json", error)) return false;
    loader.commit();
    return true;
}

struct Rejection {
    const char* json;
    const char* message;  // how the error must begin
};

// parse(json, error) must refuse each case's JSON with an error beginning with its message.
template <class Parse>
void expect_rejections(const std::vector<Rejection>& cases, Parse&& parse) {
    for (const Rejection& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(Json::parse(c.json), error)) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << "\n  gave: " << error;
    }
}

}  // namespace qx::testing
