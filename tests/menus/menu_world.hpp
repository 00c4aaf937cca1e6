#pragma once
// A world with a little scene list of its own (menus, the loading screen and a few levels), an
// in-memory store and a 1280 x 720 screen.
#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx::testing {

class MenuWorld : public ::testing::Test {
protected:
    // Levels 0, 1 and 7 are built; the others of the list are not.
    static inline const std::vector<std::string> scene_names = {
        "PreMenu", "Scene0", "Scene1", "Scene2", "Scene7", "Scene19", "Scene20",
        "Menu", "Settings", "Workshop", "Loading", "Game"};

    MenuWorld() : engine((register_all_types(), options(assets))) {
        engine.system<Input>().inject_resize(1280, 720);
    }

    static EngineOptions options(const TempAssets& assets) {
        for (const char* name : {"PreMenu", "Scene0", "Scene1", "Scene7", "Scene20", "Menu", "Settings",
                                        "Workshop", "Loading", "Game"}) {
            assets.write("scenes/" + std::string(name) + ".json",
                         R"({"objects": [{"name": ")" + std::string(name) + R"(Marker"}]})");
        }
        assets.copy_from_game("sounds/sounds.json");
        EngineOptions o;
        o.assets_dir = assets.path();
        o.prefs_path = ":memory:";
        return o;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    // The scenes that ran one after another over a second of frames, the running one first.
    std::vector<std::string> scenes_in_a_second() {
        std::vector<std::string> seen{engine.scene_name()};
        for (int i = 0; i < 60; ++i) {
            frames(1);
            if (engine.scene_name() != seen.back()) seen.push_back(engine.scene_name());
        }
        return seen;
    }
    GameObject& object(std::string name, Transform* parent = nullptr) {
        return engine.create_object(std::move(name), parent);
    }
    // Builds an object inactive, lets setup fill it, then activates it, so awake sees the fields.
    template <class F>
    GameObject& build(std::string name, F&& setup, Transform* parent = nullptr) {
        GameObject& go = engine.create_object(std::move(name), parent);
        go.set_active(false);
        setup(go);
        go.set_active(true);
        return go;
    }
    Prefs& prefs() { return engine.prefs(); }
    bool logged(std::string_view text) const { return engine.log().contains(text); }
    std::size_t errors() const { return engine.log().count(LogLevel::error); }

    TempAssets assets{scene_names};
    Engine engine;
};

}  // namespace qx::testing
