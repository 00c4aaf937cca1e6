#pragma once
// A small battlefield built in code: the object pool, bullet and effect templates, turrets and
// targets, for the weapons' tests.
#include <string>
#include <vector>

#include "combat/aim_gun.hpp"
#include "combat/bullet.hpp"
#include "combat/health.hpp"
#include "effects/pooled_effect.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/components.hpp"
#include "test_world.hpp"

namespace qx::testing {

class WeaponWorld : public TestWorld {
protected:
    WeaponWorld() {
        GameObject& holder = object("BulletPooler");
        holder.set_tag(tags::BulletPoolerObject);
        pooler = holder.add_component<ObjectPooler>();
    }

    // Made inactive, set up, then woken, as a scene load does.
    template <class F>
    GameObject& build(std::string name, glm::vec3 at, F&& setup, Transform* parent = nullptr) {
        GameObject& go = object(std::move(name), parent);
        go.set_active(false);
        go.transform().set_position(at);
        setup(go);
        go.set_active(true);
        return go;
    }

    // A template below an inactive holder, as prefabs are: its copies start active.
    template <class F>
    GameObject& make_template(std::string name, F&& setup) {
        if (!templates_) {
            templates_ = &object("Templates");
            templates_->set_active(false);
        }
        GameObject& t = object(std::move(name), &templates_->transform());
        t.transform().set_position({0, -100, 0});
        setup(t);
        return t;
    }

    GameObject& bullet_template(std::string tag, float life = 1, int speed = 60) {
        return make_template("Bullet_" + tag, [&](GameObject& t) {
            t.set_tag(tag);
            auto* rb = t.add_component<Rigidbody>();
            rb->use_gravity = false;
            auto* c = t.add_component<SphereCollider>();
            c->radius = 0.1f;
            c->is_trigger = true;
            auto* b = t.add_component<Bullet>();
            b->life = life;
            b->speed = speed;
        });
    }

    GameObject& flash_template(float lifetime = 0.5f) {
        return make_template("Flash", [&](GameObject& t) { t.add_component<PooledEffect>()->lifetime = lifetime; });
    }

    // A target with Health, tagged for its side; with a size, inside a trigger volume that big.
    GameObject& target(std::string name, std::string_view tag, glm::vec3 at, float volume = 0) {
        return build(std::move(name), at, [&](GameObject& go) {
            go.set_tag(tag);
            go.add_component<Health>();
            if (volume <= 0) return;
            auto* c = go.add_component<BoxCollider>();
            c->size = glm::vec3(volume);
            c->is_trigger = true;
        });
    }

    // A turret at the origin facing +z with an audio source; setup fills in the rest.
    template <class F>
    AimGun& turret(std::string name, std::string_view tag, glm::vec3 at, F&& setup) {
        AimGun* gun = nullptr;
        build(std::move(name), at, [&](GameObject& go) {
            go.set_tag(tag);
            auto* audio = go.add_component<AudioSource>();
            audio->play_on_awake = false;
            audio->clip = &shot_sound();
            gun = go.add_component<AimGun>();
            setup(*gun);
        });
        return *gun;
    }

    // A second of silence, long enough to be heard playing a frame later.
    const AudioClip& shot_sound() {
        return engine.system<AudioLibrary>().add({"test_shot", std::vector<std::int16_t>(AudioClip::sample_rate, 0)});
    }

    std::size_t handed_out(std::string_view key) const {
        auto it = pooler->poolUsedDictionary.find(key);
        return it == pooler->poolUsedDictionary.end() ? 0 : it->second.size();
    }
    std::size_t pool_size(std::string_view key) const {
        Transform* container = pooler->transform().find(std::string(key) + " pool");
        return container ? container->child_count() : 0;
    }
    bool has_pool(std::string_view key) const { return pooler->poolTemplates.contains(key); }

    ObjectPooler* pooler;

private:
    GameObject* templates_ = nullptr;
};

}  // namespace qx::testing
