/*
 * Gives user-interface tests a fixture that builds elements, injects touches and records what
 * events call. The builders nest: button() goes through element(), which hangs a new object under
 * its parent. Touch helpers inject one input and run one frame, so a test can check the result
 * straight after each call. Events reach UiProbe by the operation names it registers, whether they
 * are bound in code or in scene text.
 */
#pragma once
// A world with a 1920 x 1080 screen, user-interface elements built in code or from scene text,
// and a probe behaviour whose operations the events call.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/input/input.hpp"
#include "platform/scene_file.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_system.hpp"
#include "test_world.hpp"

namespace qx::testing {

struct UiProbe : Behaviour {
    int hits = 0;
    int added = 0;
    std::vector<float> values;
    std::vector<std::string> texts;
    void Hit() { ++hits; }
    void Add(int n) { added += n; }
    void SpeedSlider(float v) { values.push_back(v); }
    void Named(std::string t) { texts.push_back(std::move(t)); }
    static void describe(Schema<UiProbe>& s) {
        s.operation("Hit", &UiProbe::Hit)
            .operation("Add", &UiProbe::Add)
            .operation("SpeedSlider", &UiProbe::SpeedSlider)
            .operation("Named", &UiProbe::Named);
    }
};

class UiWorld : public TestWorld {
protected:
    UiWorld() {
        // The constructor runs for every test, but the static makes the type register once per
        // process.
        static const bool registered = [] {
            Registry::global().add<UiProbe>();
            return true;
        }();
        (void)registered;
        input.inject_resize(1920, 1080);
    }

    GameObject& canvas(std::string name = "Canvas", int sorting_order = 0) {
        GameObject& go = object(std::move(name));
        go.add_component<Canvas>()->sorting_order = sorting_order;
        return go;
    }
    // An element centred on its anchor point (the parent's centre unless said).
    RectTransform& element(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                           glm::vec2 anchor = {0.5f, 0.5f}) {
        GameObject& go = object(std::move(name), &parent.transform());
        auto* rt = go.add_component<RectTransform>();
        // Both anchors share one point, so the parent's size adds nothing and size_delta is the
        // element's full size.
        rt->anchor_min = rt->anchor_max = anchor;
        rt->size_delta = size;
        rt->set_anchored_position(position);
        return *rt;
    }
    Button& button(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size = {200, 100}) {
        RectTransform& rt = element(parent, std::move(name), position, size);
        rt.game_object().add_component<Image>();
        return *rt.game_object().add_component<Button>();
    }
    UiProbe& probe() {
        // Made on first use and then reused, so a test that loads its own "Game" from a scene gets
        // no second one unless it calls probe().
        if (!probe_) probe_ = object("Game").add_component<UiProbe>();
        return *probe_;
    }

    glm::vec2 centre(const Component& c) {
        // Lays out first, so the rectangle includes changes made since the last frame. The
        // component's object must have a RectTransform, as the pointer is not checked.
        ui.layout();
        return c.game_object().get_component<RectTransform>()->screen_rect().center();
    }
    void press(std::int64_t finger, glm::vec2 px) {
        input.inject_touch_down(finger, px);
        frames(1);
    }
    void move(std::int64_t finger, glm::vec2 px) {
        input.inject_touch_move(finger, px);
        frames(1);
    }
    void release(std::int64_t finger, glm::vec2 px) {
        input.inject_touch_up(finger, px);
        frames(1);
    }
    void tap(glm::vec2 px) {
        // Finger 99 keeps a tap apart from the low finger numbers that tests hold down themselves.
        press(99, px);
        release(99, px);
    }

    // Loads scene text; returns the error, empty when it loaded.
    std::string load(const std::string& text) {
        SceneFileLoader loader(engine);
        std::string error;
        // A scene that fails to stage returns here and is never committed.
        if (!loader.stage_text(text, "ui.json", error)) return error;
        loader.commit();
        return {};
    }

    Input& input = engine.system<Input>();
    UiSystem& ui = engine.system<UiSystem>();

private:
    UiProbe* probe_ = nullptr;
};

}  // namespace qx::testing
