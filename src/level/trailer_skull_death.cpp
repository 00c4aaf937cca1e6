#include "level/trailer_skull_death.hpp"

#include "effects/instantiation1.hpp"
#include "foundation/literals.hpp"
#include "level/audio_death_manager_script.hpp"
#include "level/audio_skull_trailer_death.hpp"
#include "level/scorer.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"

namespace qx {

void TrailerSkullDeath::start() {
    SkullDeathAudio = engine().find(paths::AudioSkullTrailerDeath);
    SkullDeathAudioScript = SkullDeathAudio ? SkullDeathAudio->get_component<AudioSkullTrailerDeath>() : nullptr;
    Train = engine().find_with_tag(tags::GoodTrain);
    AN = Train ? Train->get_component<Driver>() : nullptr;
}

void TrailerSkullDeath::on_particle_collision(GameObject&) { DestroyTrailer(); }

void TrailerSkullDeath::DestroyTrailer() {
    // A wagon dies once: further hits while it floats away cost no more stars or pickups.
    if (TrailerBool) return;
    engine().guarded(*this, "DestroyTrailer", [this] { SkullDeath(); });
    // Out of the chain at once, so the train closes up behind it instead of dragging it back
    // down, and out of the physics, so that it can float.
    RemoveEntry();
    for (Collider* c : game_object().get_components_in_children<Collider>(true)) c->set_enabled(false);
    if (Rigidbody* body = get_component<Rigidbody>()) engine().destroy(*body);

    engine().guarded(*this, "DestroyTrailer", [this] {
        GameObject& manager = require(engine().find(names::AudioDeathManager), "an object named AudioDeathManager");
        require(manager.get_component<AudioDeathManagerScript>(), "the AudioDeathManagerScript of " + manager.path()).TrailerAudio();
    });
    engine().guarded(*this, "DestroyTrailer", [this] {
        GameObject& scorer = require(engine().find(paths::Scorer), "the object TrainComplete/Scorer");
        require(scorer.get_component<Scorer>(), "the Scorer of " + scorer.path()).ReduceScore();
    });
    engine().guarded(*this, "DestroyTrailer", [this] {
        GameObject& spawner = require(engine().find(paths::Instantiator), "the object TrainComplete/Instantiator");
        require(spawner.get_component<instantiation1>(), "the instantiation1 of " + spawner.path()).spawnerSingle();
    });
}

void TrailerSkullDeath::SkullDeath() {
    TrailerBool = true;  // first, so that a missing sound does not keep the wagon alive
    SkullDeathAudioScript->PlayAudio();
}

void TrailerSkullDeath::update() {
    if (!TrailerBool) return;
    Transform& t = transform();
    t.translate({0, 0.2f, 0}, true);  // per frame, not per second
    t.rotate({0, 200 * engine().time().delta(), 0});
    t.set_local_scale(t.local_scale() - glm::vec3(0.001f));
    if (t.local_scale().x < 0.001f) engine().destroy(game_object());  // it left the chain when it began to die
}

void TrailerSkullDeath::RemoveEntry() {
    // By identity, not by AssignedNumber: wagons lost earlier shift the numbers, and removing
    // by number would drop a healthy wagon from the chain.
    if (!AN) return;
    const Rigidbody* body = get_component<Rigidbody>();
    auto& bodies = AN->TrailersPositive;
    for (std::size_t k = 1; body && k < bodies.size(); ++k) {
        if (bodies[k].get() != body) continue;
        bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(k));
        if (k - 1 < AN->GapsPositive.size()) AN->GapsPositive.erase(AN->GapsPositive.begin() + static_cast<std::ptrdiff_t>(k - 1));
        return;
    }
}

void TrailerSkullDeath::describe(Schema<TrailerSkullDeath>& s) {
    s.field("TrailerBool", &TrailerSkullDeath::TrailerBool)
        .field("SkullDeathAudio", &TrailerSkullDeath::SkullDeathAudio)
        .field("SkullDeathAudioScript", &TrailerSkullDeath::SkullDeathAudioScript)
        .field("Train", &TrailerSkullDeath::Train)
        .field("AssignedNumber", &TrailerSkullDeath::AssignedNumber)
        .field("AN", &TrailerSkullDeath::AN)
        .operation("DestroyTrailer", &TrailerSkullDeath::DestroyTrailer)
        .operation("SkullDeath", &TrailerSkullDeath::SkullDeath)
        .operation("RemoveEntry", &TrailerSkullDeath::RemoveEntry);
}

}  // namespace qx
