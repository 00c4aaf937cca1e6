#pragma once
// The player's train as a level holds it: "TrainComplete" with the locomotive, its wagons, the
// loss and win screens, the crash and wagon sound objects and the star display, all built in
// code on kinematic bodies along +z.
#include "foundation/literals.hpp"
#include "level/audio_death_manager_script.hpp"
#include "level/audio_skull_trailer_death.hpp"
#include "level/scorer.hpp"
#include "platform/audio/audio_clip.hpp"
#include "trains/train_rig.hpp"
#include "trains/driver.hpp"

namespace qx::testing {

struct PlayerTrain {
    GameObject* root = nullptr;
    GameObject* loco = nullptr;
    Driver* driver = nullptr;
    std::vector<GameObject*> wagons;
    AudioDeathManagerScript* sounds = nullptr;
    AudioSource* crash_sound = nullptr;
    std::vector<AudioSource*> wagon_sounds;  // the three slots
    AudioSource* wagon_loss_sound = nullptr;
    Scorer* scorer = nullptr;
};

// A source that plays the crash clip when it is enabled.
inline AudioSource& waiting_source(Engine& engine, std::string name, Transform& parent) {
    GameObject& go = engine.create_object(std::move(name), &parent);
    auto* s = go.add_component<AudioSource>();
    s->clip = engine.system<AudioLibrary>().find("crash");
    s->set_enabled(false);
    return *s;
}

inline PlayerTrain make_player_train(Engine& engine, const std::vector<float>& gaps, float speed = 5) {
    PlayerTrain p;
    p.root = &engine.create_object("TrainComplete");
    Rig<Driver> rig = make_rig<Driver>(engine, tags::GoodTrain, gaps, speed, tags::Trailer);
    p.loco = rig.loco;
    p.driver = rig.train;
    p.wagons = rig.wagons;
    p.loco->transform().set_parent(&p.root->transform());
    for (GameObject* w : p.wagons) w->transform().set_parent(&p.root->transform());
    for (const char* screen : {"WinScreen", "LoseScreen"}) {
        GameObject& s = engine.create_object(screen, &p.root->transform());
        s.set_active(false);
    }
    p.driver->Continue_UI_win = engine.find("TrainComplete/WinScreen");
    p.driver->Continue_UI_lose = engine.find("TrainComplete/LoseScreen");

    build(engine, "AudioDeathManager", {}, [&](GameObject& m) {
        p.sounds = m.add_component<AudioDeathManagerScript>();
        p.crash_sound = &waiting_source(engine, "Engine", m.transform());
        p.sounds->AudioEngine = &p.crash_sound->game_object();
        Ref<GameObject>* slots[] = {&p.sounds->AudioTrailer1a, &p.sounds->AudioTrailer2a, &p.sounds->AudioTrailer3a};
        for (int i = 0; i < 3; ++i) {
            p.wagon_sounds.push_back(&waiting_source(engine, "Slot" + std::to_string(i + 1), m.transform()));
            *slots[i] = &p.wagon_sounds.back()->game_object();
        }
    }, &p.root->transform());
    build(engine, "AudioSkullTrailerDeath", {}, [&](GameObject& g) {
        p.wagon_loss_sound = g.add_component<AudioSource>();
        g.add_component<AudioSkullTrailerDeath>()->TrailerCrashAudio = engine.system<AudioLibrary>().find("crash");
    }, &p.root->transform());
    build(engine, "Scorer", {}, [&](GameObject& g) {
        g.add_component<AudioSource>();
        p.scorer = g.add_component<Scorer>();
        p.scorer->finale = p.driver;
    }, &p.root->transform());
    return p;
}

// A body of its own: kinematic, so that tests place it where they need it.
inline GameObject& vehicle(Engine& engine, std::string name, std::string_view tag, glm::vec3 at, Transform* parent = nullptr) {
    return build(engine, std::move(name), at, [&](GameObject& g) {
        g.set_tag(tag);
        add_body(g);
    }, parent);
}

}  // namespace qx::testing
