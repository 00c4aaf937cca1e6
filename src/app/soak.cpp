/*
 * Plays scenes with seeded random input and checks the engine after each tick. For each scene a
 * fresh engine is loaded, the fallout depth and the error count are taken as baselines, and then
 * the loop lets the monkey act, ticks the engine and tests the invariants. A quit or a long
 * standstill starts the scene again in a new engine, with frames, game time and actions still
 * adding up in the same result. The first fault ends that scene, but the remaining scenes are
 * still played.
 */
#include "app/soak.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/game_types.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"
#include "platform/random.hpp"
#include "platform/scene_list.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

namespace {

// The lowest point anything stands on when the scene starts, less the margin.
float fallout_depth(const Engine& engine, double margin) {
    // The flag lets the first collider replace this 0, so a scene that lies wholly above 0 still
    // gets its true lowest point. Colliders at heights 3 and -2 with a margin of 50 give -52; no
    // collider at all gives -50.
    float lowest = 0;
    bool any = false;
    engine.visit([&](GameObject& go) {
        if (go.get_component<Collider>()) {
            lowest = any ? std::min(lowest, go.transform().position().y) : go.transform().position().y;
            any = true;
        }
        return true;
    });
    return lowest - static_cast<float>(margin);
}

// A child at the screen: taps, drags, the controls it can see, and now and then a key.
class Monkey {
public:
    Monkey(Engine& engine, std::uint64_t seed) : engine_(engine), random_(seed) {}

    // Acts in about one frame of eight; returns whether it did.
    bool act() {
        Input& input = engine_.system<Input>();
        // A drag in progress takes the whole call. The counter drops before it is used, so the
        // first move is at 1 - 9/10 = 0.1 of the way, and the tenth call lifts the finger exactly
        // at the end point.
        if (drag_frames_ > 0) {
            glm::vec2 at = drag_from_ + (drag_to_ - drag_from_) * (1.0f - static_cast<float>(--drag_frames_) / 10.0f);
            if (drag_frames_ == 0) input.inject_touch_up(1, at);
            else input.inject_touch_move(1, at);
            return false;
        }
        // A tap keeps its finger down over one tick and lifts it on the next call. Drags and taps
        // share finger 1, so the release must come before a new action can be chosen.
        if (release_) {
            input.inject_touch_up(1, *release_);
            release_.reset();
            return false;
        }
        if (random_.range(0, 8) != 0) return false;
        const glm::vec2 screen = input.screen_size();
        const auto point = [&] { return glm::vec2(random_.range(0.0f, screen.x), random_.range(0.0f, screen.y)); };
        // The upper bound is exclusive, which the indexing below relies on too. Draws run from 0
        // to 9: taps get three in ten, drags one, buttons three, sliders two, and the default only
        // the 9.
        switch (random_.range(0, 10)) {
            case 0:
            case 1:
            case 2: {  // a tap anywhere
                const glm::vec2 at = point();
                input.inject_touch_down(1, at);
                release_ = at;
                return true;
            }
            case 3: {  // a drag across the screen, over ten frames
                drag_from_ = point();
                drag_to_ = point();
                drag_frames_ = 10;
                input.inject_touch_down(1, drag_from_);
                return true;
            }
            case 4:
            case 5:
            case 6: {  // a button it can see
                auto buttons = engine_.find_objects_of_type<Button>();
                // Filtered before the draw, so a button that cannot be used is not picked; when
                // none is left, the call counts as no action.
                std::erase_if(buttons, [](const Button* b) { return !b->is_interactable(); });
                if (buttons.empty()) return false;
                const Button* b = buttons[static_cast<std::size_t>(random_.range(0, static_cast<int>(buttons.size())))];
                std::string error;
                return ui_click(engine_, b->game_object().path(), error);
            }
            case 7:
            case 8: {  // a slider moved anywhere along it
                auto sliders = engine_.find_objects_of_type<Slider>();
                std::erase_if(sliders, [](const Slider* s) { return !s->is_interactable(); });
                if (sliders.empty()) return false;
                const Slider* s = sliders[static_cast<std::size_t>(random_.range(0, static_cast<int>(sliders.size())))];
                // The ends are sorted first because a slider's minimum may be set above its
                // maximum.
                const float v = random_.range(std::min(s->min_value(), s->max_value()), std::max(s->min_value(), s->max_value()));
                std::string error;
                return ui_set_slider(engine_, s->game_object().path(), v, error);
            }
            default: {  // a named key: zooming, or the back key
                constexpr const char* keys[] = {"ZoomIn", "ZoomOut", "Quit"};
                return input.inject_button_tap(keys[random_.range(0, 3)]);
            }
        }
    }

private:
    Engine& engine_;
    Random random_;
    std::optional<glm::vec2> release_;
    glm::vec2 drag_from_{0}, drag_to_{0};
    int drag_frames_ = 0;
};

std::string at_time(const Engine& engine) {
    std::ostringstream s;
    s << "at " << engine.time().real_since_startup() << " s in " << engine.scene_name();
    return s.str();
}

}  // namespace

std::string soak_invariants(const Engine& engine, std::size_t since_error, float depth) {
    const auto& lines = engine.log().lines();
    // The search runs from the newest line back, so the fault quotes the latest error when one
    // tick logged several.
    if (engine.log().count(LogLevel::error) > since_error) {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->level == LogLevel::error) return "an error was logged: " + it->text;
    }
    std::string fault;
    engine.visit([&](GameObject& go) {
        const Transform& t = go.transform();
        // Finiteness is tested before depth because a comparison with NaN is false: a body at a
        // NaN height would pass the depth test unnoticed. The object and its body are tested
        // apart, as each holds its own position.
        if (!finite(t.position())) {
            fault = go.path() + " is at no finite place";
        } else if (const Rigidbody* rb = go.get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) {
            if (!finite(rb->position())) fault = go.path() + ": its body is at no finite place";
            else if (rb->position().y < depth) fault = go.path() + " fell below the playfield and is still active";
        }
        return fault.empty();
    }, false);
    return fault;
}

int run_soak(const SoakOptions& o, std::vector<SoakScene>& results, std::ostream& out, std::ostream& err) {
    register_game_types();
    std::vector<std::string> scenes = o.scenes;
    EngineOptions eo;
    eo.assets_dir = o.assets;
    eo.prefs_path = ":memory:";
    eo.seed = o.seed;
    if (scenes.empty()) {
        // A short-lived engine, made just to read the scene list and the assets folder. Names
        // without a scene file are left out here, whereas scenes named in the options are tried as
        // they are and fail at loading.
        Engine probe(eo);
        for (const std::string& name : probe.scene_list().names())
            if (std::filesystem::exists(probe.assets_dir() + "/scenes/" + name + ".json")) scenes.push_back(name);
    }
    int code = 0;
    const double dt = 1.0 / o.fps;
    // Game time stands still while a level that ended waits, or while the game is paused: the
    // frames to get the time asked for are capped, and a game that stood still for ten
    // seconds is started again, as a child would.
    const long max_frames = std::max(1L, std::lround(4 * o.seconds * o.fps));
    const long stall_frames = std::lround(10 * o.fps);
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const std::string& name = scenes[index];
        SoakScene r;
        r.scene = name;
        // Half a step of tolerance keeps rounding in the summed time from costing an extra frame:
        // at 60 fps the goal counts as reached within 1/120 s.
        const auto more = [&] { return r.game_seconds < o.seconds - dt / 2 && r.frames < max_frames && r.fault.empty(); };
        for (int start = 0; more(); ++start) {
            r.starts = start + 1;
            Engine engine(eo);
            engine.system<Input>().inject_resize(1280, 720);
            std::string error;
            if (!engine.load_scene_now(name, &error)) {
                r.fault = "cannot load: " + error;
                break;
            }
            const float depth = fallout_depth(engine, o.fallout_margin);
            // Scene and start both enter the seed, so a restart plays other moves than those that
            // led to the quit or standstill. With seed 1, the first start of the scene at index 2
            // gets 7919 + 262 + 0 = 8181.
            Monkey monkey(engine, o.seed * 7919 + index * 131 + static_cast<std::uint64_t>(start));
            // Taken after loading, so errors logged while the scene loads are not counted as
            // faults of the play.
            const std::size_t errors = engine.log().count(LogLevel::error);
            long still = 0;
            while (more() && still < stall_frames && !engine.app().quit_requested()) {
                // Input goes in before the tick, so the invariants see its effects in the same
                // round. The bool adds 0 or 1.
                r.actions += monkey.act();
                const float before = engine.time().time();
                engine.tick(static_cast<float>(dt));
                ++r.frames;
                const float after = engine.time().time();
                // If the clock goes from 12.5 to 0.02, the scene was changed and 0.02 s is
                // counted; a plain difference would take 12.48 s off the total.
                const float passed = after >= before ? after - before : after;  // a new scene starts its clock at 0
                r.game_seconds += passed;
                still = passed > 0 ? 0 : still + 1;
                r.fault = soak_invariants(engine, errors, depth);
                // The prefix is added once per scene, since a fault that is not empty ends both
                // loops.
                if (!r.fault.empty()) r.fault = at_time(engine) + ": " + r.fault;
            }
        }
        out << "soak: " << name << ", " << r.frames << " frames, " << r.game_seconds << " s of game time, " << r.starts
            << (r.starts == 1 ? " start, " : " starts, ") << r.actions << " actions: " << (r.fault.empty() ? "no fault" : r.fault) << std::endl;
        if (!r.fault.empty()) {
            err << "quorlex soak: " << name << ": " << r.fault << "\n";
            code = 1;
        }
        results.push_back(std::move(r));
    }
    return code;
}

}  // namespace qx
