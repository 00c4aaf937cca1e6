/*
 * Turns the entry of an enemy vehicle's collider into the loss of the level. The start hook looks
 * up the driver, the sound object and the enemy trains, and the trigger handler relies on what it
 * found. The handler first filters by tag and by colliders already seen, then changes the physics
 * bodies, tries sound and effect, and reports the loss to the driver before it quiets the enemy
 * side.
 */
#include "level/collision_death_train.hpp"

#include <algorithm>

#include "foundation/literals.hpp"
#include "level/audio_death_manager_script.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

bool is_enemy_vehicle_tag(std::string_view tag) {
    return tag == tags::DeathTrain || tag == tags::DeathCar || tag == tags::DeathWagon || tag == tags::DeathWagon_first;
}

void CollisionDeathTrain::start() {
    // The list is also an exposed field, so it is emptied first and then holds just the trains
    // found now.
    driverDeathTrains.clear();
    for (DriverDeathTrain* t : engine().find_objects_of_type<DriverDeathTrain>()) driverDeathTrains.emplace_back(t);
    GameObject& train = require(engine().find_with_tag(tags::GoodTrain), "an object tagged GoodTrain");
    driver = train.get_component<Driver>();
    Transform* parent = train.transform().parent();
    // The sound object is looked up beside the train, under the same parent. Without a parent or a
    // child of that name AudioDeath becomes null.
    Transform* manager = parent ? parent->find(names::AudioDeathManager) : nullptr;
    AudioDeath = manager ? &manager->game_object() : nullptr;
}

void CollisionDeathTrain::on_trigger_enter(Collider& other) {
    if (!is_enemy_vehicle_tag(other.tag())) return;
    if (std::find(crashed_.begin(), crashed_.end(), &other) != crashed_.end()) return;
    // Recorded before the body is destroyed: the collider's renewed entry must already find itself
    // here, or the crash would run twice.
    crashed_.emplace_back(other);
    if (Rigidbody* body = other.attached_rigidbody()) engine().destroy(*body);
    for (const Ref<Rigidbody>& b : driver->TrailersPositive) {
        if (b) b->set_use_gravity(false);
    }
    // The sound and the effect are trimmings: when the scene lacks them the loss still comes.
    engine().guarded(*this, "on_trigger_enter", [this] {
        require(AudioDeath->get_component<AudioDeathManagerScript>(), "AudioDeathManagerScript on AudioDeath").EngineAudio();
    });
    // Guarded apart from the sound, so that a failure there does not cost the effect as well.
    engine().guarded(*this, "on_trigger_enter", [this] {
        engine().instantiate(*CrashParticles, transform().position(), transform().rotation(), &transform());
    });
    driver->FinishUp("Lose");
    for (const Ref<DriverDeathTrain>& t : driverDeathTrains) {
        // Trains found at the start may have been destroyed since, hence the check.
        if (t) t->cutGUI = true;
    }
    // Searched at the moment of the crash, so objects that appeared after the start hook are
    // included.
    for (std::string_view tag : {tags::WeaponsTargetBad, tags::AimGunBad}) {
        for (GameObject* g : engine().find_all_with_tag(tag)) g->set_active(false);
    }
    // A road vehicle leaves its parent, so the parent's further movement no longer carries it
    // along.
    if (other.compare_tag(tags::DeathCar)) other.transform().set_parent(nullptr);
}

void CollisionDeathTrain::describe(Schema<CollisionDeathTrain>& s) {
    s.field("driver", &CollisionDeathTrain::driver)
        .field("AudioDeath", &CollisionDeathTrain::AudioDeath)
        .field("CrashParticles", &CollisionDeathTrain::CrashParticles)
        .field("driverDeathTrains", &CollisionDeathTrain::driverDeathTrains);
}

}  // namespace qx
