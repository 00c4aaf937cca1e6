#pragma once
// The engine's systems: modules with work of their own in the frame (input, physics, animation,
// particles, sound, user interface) and the libraries scenes read assets through. Each is made
// on first use and runs in the one order declared below, whatever order it was first used in.
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace qx {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void frame_begin() {}                // before start and update: input
    virtual void physics_step(float /*dt*/) {}  // in each fixed step, after fixed_update
    virtual void after_update() {}               // after update and timed sequences, before late_update
    virtual void after_late_update() {}
    virtual void before_scene_unload() {}
    virtual void scene_settings_loaded() {}  // a new scene's settings are in place; its objects wake next
};

class Input;
class AudioSystem;
class PhysicsSystem;
class NavigationSystem;
class UiSystem;
class AnimationSystem;
class ParticleModule;
class Gui;
class RenderSettings;
class QualitySettings;
class MaterialLibrary;
class AnimationLibrary;
class AudioLibrary;

template <class... S>
struct SystemList {};

// The order systems run in within each phase of the frame. Input is read first; a tap on the
// user interface runs game code before animation samples its clips, and particles follow their
// emitters after both; path agents move before animation samples. A new system takes its place
// here.
using SystemOrder = SystemList<Input, AudioSystem, PhysicsSystem, NavigationSystem, UiSystem, AnimationSystem,
                               ParticleModule, Gui, RenderSettings, QualitySettings, MaterialLibrary, AnimationLibrary,
                               AudioLibrary>;

template <class S, class List>
struct SystemIndex {
    static_assert(!std::is_same_v<S, S>, "every system has its place in SystemOrder");
};
template <class S, class... Rest>
struct SystemIndex<S, SystemList<S, Rest...>> : std::integral_constant<std::size_t, 0> {};
template <class S, class First, class... Rest>
struct SystemIndex<S, SystemList<First, Rest...>>
    : std::integral_constant<std::size_t, 1 + SystemIndex<S, SystemList<Rest...>>::value> {};

template <class List>
struct SystemCount;
template <class... S>
struct SystemCount<SystemList<S...>> : std::integral_constant<std::size_t, sizeof...(S)> {};

// The systems of one order list; the engine's is Systems below.
template <class Order>
class SystemSet {
public:
    static constexpr std::size_t count = SystemCount<Order>::value;
    template <class S>
    static constexpr std::size_t index_of = SystemIndex<S, Order>::value;

    explicit SystemSet(Engine& engine) : engine_(engine) {}
    ~SystemSet() { clear(); }
    SystemSet(const SystemSet&) = delete;
    SystemSet& operator=(const SystemSet&) = delete;

    // The one instance, made on first use.
    template <class S>
    S& get() {
        auto& slot = slots_[index_of<S>];
        if (!slot) slot = std::make_unique<S>(engine_);
        return static_cast<S&>(*slot);
    }
    template <class S>
    S* find() const {
        return static_cast<S*>(slots_[index_of<S>].get());
    }
    // In declared order; a system made during a phase joins it at its place.
    template <class F>
    void each(F&& f) {
        for (auto& s : slots_) {
            if (s) f(*s);
        }
    }
    // Later systems may lean on earlier ones: they go first.
    void clear() {
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) it->reset();
    }

private:
    Engine& engine_;
    std::array<std::unique_ptr<EngineSystem>, count> slots_;
};

using Systems = SystemSet<SystemOrder>;

}  // namespace qx
