// The user interface's share of a frame: a level-select list of 200 buttons (picture and label
// each) in a scroll view, standing still or scrolled, against the same number of plain objects.
#include <benchmark/benchmark.h>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {
namespace {

constexpr int items = 200;
constexpr int elements = 3 * items + 3;  // canvas, view, content; a card and its label per item

// Time per element, to compare the runs with one another.
benchmark::Counter per_element() {
    return benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

EngineOptions options() {
    EngineOptions o;
    o.prefs_path = ":memory:";
    return o;
}

RectTransform& element(Engine& e, Transform& parent, const char* name, glm::vec2 position, glm::vec2 size) {
    GameObject& go = e.create_object(name, &parent);
    auto* rt = go.add_component<RectTransform>();
    rt->size_delta = size;
    rt->set_anchored_position(position);
    return *rt;
}

void build_list(Engine& e) {
    e.system<Input>().inject_resize(1920, 1080);
    GameObject& canvas = e.create_object("Canvas");
    canvas.add_component<Canvas>();
    RectTransform& view = element(e, canvas.transform(), "View", {0, 0}, {600, 900});
    view.game_object().add_component<Image>();
    auto* scroll = view.game_object().add_component<ScrollRect>();
    RectTransform& content = element(e, view.transform(), "Content", {0, 0}, {600, items * 120.0f});
    scroll->content = Ref<RectTransform>(content);
    for (int i = 0; i < items; ++i) {
        RectTransform& item = element(e, content.transform(), "Level", {0, items * 60.0f - 60 - 120.0f * i}, {560, 100});
        item.game_object().add_component<Image>()->picture = "card";
        item.game_object().add_component<Button>();
        RectTransform& label = element(e, item.transform(), "Number", {0, 0}, {560, 100});
        auto* text = label.game_object().add_component<Text>();
        text->text = std::to_string(i);
        text->raycast_target = false;
    }
}

void BM_FrameWithPlainObjects(benchmark::State& state) {
    Engine e(options());
    GameObject& root = e.create_object("Root");
    for (int i = 0; i < items * 2; ++i) e.create_object("Thing", &root.transform());
    for (auto _ : state) e.tick(1 / 60.0f);
}
BENCHMARK(BM_FrameWithPlainObjects);

void BM_FrameWithList(benchmark::State& state) {
    Engine e(options());
    build_list(e);
    for (auto _ : state) e.tick(1 / 60.0f);
    state.counters["per_element"] = per_element();
}
BENCHMARK(BM_FrameWithList);

void BM_FrameWithListAndTaps(benchmark::State& state) {
    Engine e(options());
    build_list(e);
    Input& input = e.system<Input>();
    bool down = false;
    for (auto _ : state) {
        // A touch goes down or comes up every frame: each one looks for the element under it.
        if (down) input.inject_touch_up(1, {960, 540});
        else input.inject_touch_down(1, {960, 540});
        down = !down;
        e.tick(1 / 60.0f);
    }
    state.counters["per_element"] = per_element();
}
BENCHMARK(BM_FrameWithListAndTaps);

// The list scrolled a little every frame: no frame is as the last one left it, so every one is
// laid out in full.
void BM_FrameWithListScrolling(benchmark::State& state) {
    Engine e(options());
    build_list(e);
    RectTransform& content = *e.find("Canvas/View/Content")->get_component<RectTransform>();
    float y = 0;
    for (auto _ : state) {
        y = y >= 100 ? 0 : y + 1;
        content.set_anchored_position({0, y});
        e.tick(1 / 60.0f);
    }
    state.counters["per_element"] = per_element();
}
BENCHMARK(BM_FrameWithListScrolling);

void BM_DrawList(benchmark::State& state) {
    Engine e(options());
    build_list(e);
    e.tick(1 / 60.0f);
    std::vector<UiDrawCommand> out;
    for (auto _ : state) {
        e.system<UiSystem>().build_draw_list(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["commands"] = static_cast<double>(out.size());
    state.counters["per_element"] = per_element();
}
BENCHMARK(BM_DrawList);

}  // namespace
}  // namespace qx
