#pragma once
// A player's or enemy train built in code: a locomotive and wagons on a straight line along
// +z, each with a kinematic body, so tests see the chain's own arithmetic.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "test_world.hpp"

namespace qx::testing {

// Builds an object inactive, lets setup add components and fields, then wakes it, as a scene
// load does.
template <class F>
GameObject& build(Engine& engine, std::string name, glm::vec3 at, F&& setup, Transform* parent = nullptr) {
    GameObject& go = engine.create_object(std::move(name), parent);
    go.set_active(false);
    go.transform().set_position(at);
    setup(go);
    go.set_active(true);
    return go;
}

inline Rigidbody& add_body(GameObject& go) {
    auto* rb = go.add_component<Rigidbody>();
    rb->is_kinematic = true;
    rb->use_gravity = false;
    go.add_component<BoxCollider>()->size = {1, 1, 2};
    return *rb;
}

template <class TrainType>
struct Rig {
    GameObject* loco = nullptr;
    TrainType* train = nullptr;
    std::vector<GameObject*> wagons;
};

// gaps: the distance of each wagon behind the body in front.
template <class TrainType>
Rig<TrainType> make_rig(Engine& engine, std::string_view tag, const std::vector<float>& gaps, float speed,
                        std::string_view wagon_tag) {
    Rig<TrainType> rig;
    float z = 0;
    std::vector<GameObject*> wagons;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        z -= gaps[i];
        wagons.push_back(&build(engine, "Wagon" + std::to_string(i + 1), {0, 0, z}, [&](GameObject& w) {
            w.set_tag(wagon_tag);
            add_body(w);
        }));
    }
    rig.wagons = wagons;
    rig.loco = &build(engine, "Loco", {0, 0, 0}, [&](GameObject& l) {
        l.set_tag(tag);
        Rigidbody& rb = add_body(l);
        l.add_component<AudioSource>();
        auto* smoke = l.add_component<ParticleSystem>();
        auto* t = l.add_component<TrainType>();
        t->trainspeed = speed;
        t->TrailersPositive.emplace_back(rb);
        for (GameObject* w : wagons) t->TrailersPositive.emplace_back(w->get_component<Rigidbody>());
        t->GapsPositive.assign(gaps.size(), 0.0f);
        t->SmokeParticles = Ref<ParticleSystem>(smoke);
        t->source = Ref<AudioSource>(l.get_component<AudioSource>());
    });
    rig.train = rig.loco->template get_component<TrainType>();
    return rig;
}

}  // namespace qx::testing
