#include "level/star_contact.hpp"

#include <cmath>
#include <string>

#include "combat/force_field.hpp"
#include "combat/health.hpp"
#include "effects/instantiation1.hpp"
#include "effects/random_color.hpp"
#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "level/trailer_skull_death.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {

constexpr int coins_per_pickup = 5;
constexpr float spin_degrees_per_second = 100;
constexpr float taken_spin_degrees_per_second = 500;
constexpr float particles_rise_per_frame = 0.2f;
constexpr float too_close = 0.9f;  // of the train's gap, as the train itself judges it
// Of the gap: well short of the 2.5 gaps at which the chain makes a follower hop onto the body
// in front, where it would stay stacked for good.
constexpr float too_far = 2;

// The last body of the chain as it stands: a wagon shot away this step may still be listed
// empty, or already be off the list while the driver's PosNo still counts it.
const Rigidbody& chain_end(const Driver& train, int* bodies = nullptr) {
    const Rigidbody* last = nullptr;
    int n = 0;
    for (const Ref<Rigidbody>& body : train.TrailersPositive) {
        if (body) last = body.get(), ++n;
    }
    if (bodies) *bodies = n;
    return require(last, "the locomotive's body, Driver.TrailersPositive[0]");
}

}  // namespace

void StarContact::awake() {
    if (Star) token_rotation_ = Star->transform().local_rotation();
    if (ParticlesObject) particles_position_ = ParticlesObject->transform().local_position();
}

void StarContact::Rearm() {
    Lift = false;
    wagon->set_active(true);
    Star->transform().set_local_rotation(token_rotation_);
    ParticlesObject->transform().set_local_position(particles_position_);
    if (SprayParticles) {
        SprayParticles->emission_enabled = false;
        SprayParticles->clear();
    }
    if (source) source->stop();
    if (randomColor) randomColor->pick_colour();
}

void StarContact::start() {
    Engine& e = engine();
    GameObject* tally = e.find_with_tag(tags::EnemyMoniter);
    enemyMoniter = tally ? tally->get_component<EnemyMoniter>() : nullptr;
    em = SprayParticles;
    source = get_component<AudioSource>();
    GameObject* spawner = e.find(paths::Instantiator);
    Instantiator = spawner ? spawner->get_component<instantiation1>() : nullptr;
    TrainDriver = e.find_with_tag(tags::GoodTrain);
    DriverScript = TrainDriver ? TrainDriver->get_component<Driver>() : nullptr;
    if (isTanker && TrainDriver) {
        Transform* target = TrainDriver->transform().find(paths::HeightAdjusterHealthWeaponsTarget);
        driverHealth = target ? target->game_object().get_component<Health>() : nullptr;
    }
}

void StarContact::update() {
    const float dt = engine().time().delta();
    if (!Lift) {
        transform().rotate({0, spin_degrees_per_second * dt, 0});
        transform().set_local_scale(glm::vec3(0.285f + 0.015f * std::sin(3 * engine().time().time())));
        return;
    }
    ParticlesObject->transform().translate({0, particles_rise_per_frame, 0}, true);
    Star->transform().rotate({0, taken_spin_degrees_per_second * dt, 0});
}

void StarContact::on_trigger_enter(Collider& other) {
    const Rigidbody* body = other.attached_rigidbody();
    if (!body || !(body->compare_tag(tags::GoodTrain) || body->compare_tag(tags::Trailer))) return;
    // A copy placed just ahead of the running train can be touched before its first frame.
    if (!DriverScript) start();
    if (Lift || DriverScript->trainspeed == 0) return;
    // Marked first, so a pickup never counts twice even if a later step fails.
    Lift = true;
    if (isTanker) enemyMoniter->nextWagonColor = randomColor->MainColor;
    wagon->set_active(false);
    // A broken spawn point is reported but takes neither the star nor the coins away.
    engine().guarded(*this, "spawnerSingle", [&] { Instantiator->spawnerSingle(); });
    start_routine(Regroup());
    source->clip = LiftSound;
    source->play();
    enemyMoniter->UpdateStars();
    enemyMoniter->AddMoney(coins_per_pickup);
    if (em) em->emission_enabled = true;
    if (isTanker) refuel();
    else if (isForceField) ff->ActivateButton();
}

void StarContact::refuel() {
    Engine& e = engine();
    driverHealth->BoostHealth();
    for (GameObject* target : e.find_all_with_tag(tags::WeaponsTargetGood)) {
        if (Health* h = target->get_component<Health>()) h->BoostHealth();
    }
    Driver& train = *DriverScript;
    train.StartHealthExpansion();

    GameObject& sign = e.instantiate(*Refuel_UI, transform().position(), transform().rotation());
    glm::vec4 inner = randomColor->MainColor;
    inner.w = 0.5f;
    Transform& face = require(sign.transform().child(0), [&] { return "the first child of the refuel sign " + sign.path(); });
    require(face.game_object().get_component<Image>(), [&] { return "the Image of " + face.game_object().path(); }).color = inner;

    const glm::vec3 hsv = rgb_to_hsv(inner);
    const glm::vec4 rim = hsv_to_rgb(hsv.x, hsv.y, hsv.z * 0.5f);
    GameObject& ring = train.HealthParticlestransform->game_object();
    Material& m = require(ring.get_component<MeshRenderer>(), [&] { return "the MeshRenderer of the health ring " + ring.path(); }).material();
    m.set_color(props::InnerColor, inner);
    m.set_color(props::RimColor, rim);
}

Routine StarContact::Regroup() {
    Driver& train = *DriverScript;
    train.ColorTrailer = InstantiableWagon;
    train.Counter += 1;
    int bodies = 0;
    const Rigidbody& last = chain_end(train, &bodies);
    GameObject& copy = engine().instantiate(InstantiableWagon->game_object(), last.position(), last.rotation());
    copy.name = std::string(names::WagonPrefix) + std::to_string(train.Counter);
    require(copy.get_component<TrailerSkullDeath>(), [&] { return "the TrailerSkullDeath of " + copy.path(); }).AssignedNumber = bodies;
    Ref<GameObject> joining(copy);

    co_await seconds(train.InstaTime);  // the time the train needs for 8 m
    // Pickups taken within that time leave their new wagons where the same last wagon stood,
    // which the wagons joined since have run past, and a train that stopped meanwhile is still
    // there; a train running backwards (no wait at all) has its end on that very place. A wagon
    // on or ahead of the end of the train never parts from the body in front, and two bodies on
    // one place throw each other off the rails, so it waits hidden on the end's place, going
    // with the end while the train runs backwards, until the train has run on most of a gap.
    // A train that sped up meanwhile has left the place far behind, so far that the wagon would
    // hop onto the end: it waits on the end's place too.
    auto behind_end = [&] {
        const Rigidbody& end = chain_end(train);
        return glm::dot(end.position() - joining->transform().position(), forward(end.rotation()));
    };
    auto far_behind = [&] {
        return glm::distance(chain_end(train).position(), joining->transform().position()) > too_far * train.InitialGap;
    };
    auto out_of_place = [&] { return behind_end() < too_close * train.InitialGap || far_behind(); };
    auto onto_end = [&] {
        const Rigidbody& end = chain_end(train);
        joining->transform().set_position_and_rotation(end.position(), end.rotation());
    };
    if (out_of_place()) {
        onto_end();
        while (train.trainspeed < 0 || out_of_place()) {
            co_await next_frame();
            if (train.trainspeed < 0 || far_behind()) onto_end();
        }
    }
    train.TrailersPositive.emplace_back(joining->get_component<Rigidbody>());
    train.GapsPositive.push_back(0);
    joining->set_active(true);
    co_await seconds(1);
    if (SprayParticles) em->emission_enabled = false;
    co_await seconds(4);
    game_object().set_active(false);
}

void StarContact::describe(Schema<StarContact>& s) {
    s.field("InstantiableWagon", &StarContact::InstantiableWagon)
        .field("Star", &StarContact::Star)
        .field("ParticlesObject", &StarContact::ParticlesObject)
        .field("Lift", &StarContact::Lift)
        .field("SprayParticles", &StarContact::SprayParticles)
        .field("em", &StarContact::em)
        .field("LiftSound", &StarContact::LiftSound)
        .field("TrainDriver", &StarContact::TrainDriver)
        .field("wagon", &StarContact::wagon)
        .field("source", &StarContact::source)
        .field("Instantiator", &StarContact::Instantiator)
        .field("DriverScript", &StarContact::DriverScript)
        .field("isTanker", &StarContact::isTanker)
        .field("isForceField", &StarContact::isForceField)
        .field("Refuel_UI", &StarContact::Refuel_UI)
        .field("driverHealth", &StarContact::driverHealth)
        .field("enemyMoniter", &StarContact::enemyMoniter)
        .field("randomColor", &StarContact::randomColor)
        .field("ff", &StarContact::ff)
        .operation("Regroup", &StarContact::Regroup);
}

}  // namespace qx
