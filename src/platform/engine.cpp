/*
 * Owns the engine's parts, wires them together and drives them one frame at a time. The
 * constructor creates the scheduler, world and scene manager in that order, as the later ones take
 * references to the earlier. Each tick advances the clocks, runs the fixed steps that have come
 * due, then the per-frame hooks, and ends with destruction and scene changes. The remaining
 * methods mostly forward to the part that does the work.
 */
#include "platform/engine.hpp"

#include <algorithm>

#include "platform/prefs.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

namespace {
// Per thread, so engines on different threads do not see each other.
thread_local Engine* current_engine = nullptr;
constexpr double step_slack = 1e-9;  // 0.02 is not exact in binary; do not lose a step to it

std::string default_assets_dir() {
#ifdef QX_ASSETS_DIR
    return QX_ASSETS_DIR;
#else
    return "assets";
#endif
}
}  // namespace

Engine* Engine::current() { return current_engine; }

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      assets_dir_(options_.assets_dir.empty() ? default_assets_dir() : options_.assets_dir),
      random_(options_.seed),
      app_(log_),
      systems_(*this) {
    // Engines on one thread nest like a stack: each remembers the one before it and puts it back
    // when destroyed, so they must be destroyed in reverse order of creation.
    previous_current_ = current_engine;
    current_engine = this;
    log_.set_echo(options_.echo_log);
    time_.fixed_delta_ = options_.fixed_delta;
    if (!options_.language.empty()) app_.set_language_override(options_.language);
    prefs_ = std::make_unique<Prefs>(log_, options_.prefs_path);
    // The scheduler gets pointers to the clocks, so it sees the values tick() advances. Its
    // callbacks go through world_, which is still null here, so they must not run before the world
    // is made on the next statement.
    scheduler_ = std::make_unique<Scheduler>(
        Scheduler::Clocks{&time_.game_clock_, &time_.real_clock_, &time_.frame_},
        [this](const Component* c, std::string_view where, const std::string& what) { report_error(c, where, what); },
        [this](GameObject& go) { world_->destroy(go); });
    world_ = std::make_unique<World>(*this, *scheduler_, log_);
    scenes_ = std::make_unique<SceneManager>(*this, *world_, systems_, log_, time_, assets_dir_);
}

Engine::~Engine() {
    scenes_->cancel_loads();  // while the objects they built can still be freed
    // The order matters: the world is shut down and freed while the scheduler it refers to still
    // exists, and current() keeps returning this engine until the systems are cleared.
    world_->shut_down();
    scheduler_->clear();
    world_.reset();
    systems_.clear();
    current_engine = previous_current_;
}

// ---- the frame ----
// Every phase in its order; systems run within each in the order of SystemOrder.

void Engine::tick(float real_dt) {
    if (!(real_dt >= 0)) real_dt = 0;  // also catches NaN
    ++time_.frame_;
    time_.unscaled_delta_ = real_dt;
    time_.real_clock_ += real_dt;
    time_.delta_ = real_dt * time_.scale_;
    // At scale 0 the game clock stands still while the real clock moves on, and the per-frame
    // hooks below still run, with a delta of 0.
    time_.game_clock_ += time_.delta_;
    systems_.each([](EngineSystem& s) { s.frame_begin(); });

    // Fixed steps. Physics carries objects moved since the last step into its world at the
    // start of each step, and nowhere else: queries and drawing never move a body.
    time_.accumulator_ += time_.delta_;
    int steps = 0;
    const double fixed = time_.fixed_delta_;
    // With 0.02 steps, a 0.05 frame on an empty accumulator runs two steps and carries 0.01 into
    // the next frame.
    while (time_.accumulator_ + step_slack >= fixed && steps < options_.max_fixed_steps_per_frame) {
        time_.accumulator_ -= fixed;
        ++steps;
        // While this is set, Time::delta() returns the step length, so hooks and routines run here
        // can use the same call as in update.
        time_.in_fixed_ = true;
        world_->run_hooks(HookList::fixed_update);
        systems_.each([&](EngineSystem& s) { s.physics_step(time_.fixed_delta_); });
        scheduler_->run_fixed();
        time_.in_fixed_ = false;
    }
    // Drops the backlog once the cap is hit. A 1 second frame with 0.02 steps and a cap of 10 uses
    // up 0.2; the 0.8 left is cut to 0.02, so the next frame owes one extra step instead of 40.
    if (steps == options_.max_fixed_steps_per_frame) time_.accumulator_ = std::min(time_.accumulator_, fixed);

    world_->run_starts();
    world_->run_hooks(HookList::update);
    scheduler_->run_frame();  // routines, then named delayed calls, then timed destroys
    systems_.each([](EngineSystem& s) { s.after_update(); });
    world_->run_hooks(HookList::late_update);
    systems_.each([](EngineSystem& s) { s.after_late_update(); });
    world_->run_hooks(HookList::gui, gui_);

    // Left until the frame's hooks have finished, so queued destroys and pending scene changes do
    // not pull objects out from under a running hook.
    world_->flush_destroys();
    scenes_->advance_loads();
    scenes_->apply_pending();
}

// ---- the facade ----

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    // Without a given pose the copy takes the original's position and rotation; the other overload
    // places it elsewhere.
    const Transform& ot = original.transform();
    return world_->instantiate(original, ot.position(), ot.rotation(), parent);
}

void Engine::destroy(GameObject& go, float delay) {
    if (delay <= 0) world_->destroy(go);
    else scheduler_->destroy_later(go, delay);
}

void Engine::schedule_invoke(Behaviour& b, std::string_view operation, float delay, float interval, Value arg) {
    Value converted;
    std::string error;
    // The name and argument are checked now, not when the delay ends, so a bad call is logged at
    // once and nothing is scheduled. What gets scheduled is the converted argument, not the one
    // passed in.
    const OperationInfo* op = operation_for_call(b.type_info(), operation, arg, converted, error);
    if (!op) {
        report_error(&b, "invoke", error);
        return;
    }
    scheduler_->call_later(b, *op, delay, interval, std::move(converted));
}

GameObject* Engine::prefab(std::string_view name, std::string* error) { return scenes_->prefab(name, error); }
int Engine::layer_index(std::string_view name) const { return scenes_->layer_index(name); }
int Engine::add_layer(std::string_view name) { return scenes_->add_layer(name); }
const std::string& Engine::layer_name(int index) const { return scenes_->layer_name(index); }
const SceneList& Engine::scene_list() const { return scenes_->scene_list(); }
const std::string& Engine::scene_name() const { return scenes_->scene_name(); }
int Engine::build_index() const { return scenes_->build_index(); }
SceneSettings& Engine::scene_settings() { return scenes_->settings(); }
const SceneSettings& Engine::scene_settings() const { return scenes_->settings(); }
void Engine::load_scene(std::string_view name) { scenes_->load_scene(name); }
bool Engine::load_scene_now(std::string_view name, std::string* error) { return scenes_->load_scene_now(name, error); }
bool Engine::scene_change_pending() const { return scenes_->change_pending(); }
std::shared_ptr<SceneLoadOperation> Engine::load_scene_async(std::string_view name) {
    return scenes_->load_scene_async(name);
}
bool Engine::has_scene(std::string_view name) const { return scenes_->has_scene(name); }
// One registry serves the whole process, so unlike the world or the preferences it is shared
// between engines.
Registry& Engine::registry() { return Registry::global(); }

}  // namespace qx
