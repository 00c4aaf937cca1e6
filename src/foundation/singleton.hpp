#pragma once
// A behaviour base that gives each subclass T one reachable instance: the one placed in the
// scene, or else one made on demand that survives scene loads. Once any instance of T has been
// destroyed, T has no instance for the rest of the run.
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace qx {

template <class T>
class Singleton : public Behaviour {
public:
    // The shared T, or null.
    static T* Instance() {
        Engine* engine = Engine::current();
        if (!engine) return nullptr;
        follow(*engine);
        const std::string name(qx::type_name<T>());
        if (applicationIsQuitting) {
            engine->log().warning("[Singleton] Instance '" + name +
                                  "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard guard(_lock);
        if (!_instance) {
            const std::vector<T*> found = engine->find_objects_of_type<T>();
            _instance = found.empty() ? nullptr : found.front();
            if (found.size() >= 2) {
                engine->log().error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopening the scene might fix it.");
            } else if (!_instance) {
                GameObject& go = engine->create_object("(singleton) " + name);
                _instance = go.add_component<T>();
                engine->keep_on_scene_load(go);
                engine->log().info("[Singleton] An instance of " + name + " is needed in the scene, so '" + go.name +
                                   "' was created with keep_on_scene_load.");
            } else {
                engine->log().info("[Singleton] Using instance already created: " + _instance->game_object().name);
            }
        }
        return _instance.get();
    }

    // A subclass that overrides this calls it too.
    void on_destroy() override {
        follow(engine());
        applicationIsQuitting = true;
    }

private:
    // Statics outlive an engine and tests make many, so they start afresh on another engine.
    static void follow(Engine& engine) {
        if (_engine == &engine && _engineMark.get() == &engine.template_holder()) return;
        _engine = &engine;
        _engineMark = &engine.template_holder();  // reads absent once that engine is gone, even at a reused address
        _instance = nullptr;
        applicationIsQuitting = false;
    }

    static inline Ref<T> _instance;
    // Recursive, so that a T whose awake asks for Instance gets itself instead of a deadlock.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline Engine* _engine = nullptr;
    static inline Ref<GameObject> _engineMark;
};

}  // namespace qx
