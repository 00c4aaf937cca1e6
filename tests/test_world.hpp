/*
 * Base for tests that need an engine but no scene: the constructor prepares the engine, the tests
 * add their objects and step time on, and the log helpers tell what was reported.
 */
#pragma once
// A small world built in code: an engine with an in-memory preference store, ticked at a
// fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_types.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx::testing {

inline void register_all_types() { register_game_types(); }

class TestWorld : public ::testing::Test {
protected:
    static EngineOptions options() {
        EngineOptions o;
        o.prefs_path = ":memory:";
        return o;
    }
    // The comma operator registers the types before the engine is constructed from the options.
    TestWorld() : engine((register_all_types(), options())) {}

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    // Adding a half rounds to the nearest frame count, so a quotient of 49.9999 for 1 s still
    // gives 50 frames.
    void seconds(float s, float dt = 0.02f) { frames(static_cast<int>(s / dt + 0.5f), dt); }
    GameObject& object(std::string name, Transform* parent = nullptr) {
        return engine.create_object(std::move(name), parent);
    }
    bool logged(std::string_view line) const { return engine.log().contains(line); }
    bool logged_containing(std::string_view part) const {
        for (const LogLine& l : engine.log().lines()) {
            if (l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::size_t errors() const { return engine.log().count(LogLevel::error); }

    Engine engine;
};

}  // namespace qx::testing
