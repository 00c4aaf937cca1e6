#pragma once
// A level built in code for the combat rules: the tally, the player's locomotive with its
// health object at "HeightAdjuster/Health/WeaponsTarget", an impact-flash pool, and hit targets
// of every kind placed below the parents their Health relies on.
#include <string>
#include <vector>

#include "combat/health.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/audio/audio_clip.hpp"
#include "trains/train_rig.hpp"
#include "trains/driver.hpp"

namespace qx::testing {

class CombatWorld : public TestWorld {
protected:
    // wagon_gaps: the player's wagons behind the locomotive.
    explicit CombatWorld(const std::vector<float>& wagon_gaps = {}) {
        GameObject& t = object("Tally");
        t.set_tag(tags::EnemyMoniter);
        tally = t.add_component<EnemyMoniter>();
        for (int i = 0; i < 5; ++i) tally->DifficultyStarGroups.emplace_back(hidden("Stars" + std::to_string(i)));

        train = make_rig<Driver>(engine, tags::GoodTrain, wagon_gaps, 0, tags::Trailer);
        Driver& d = *train.train;
        d.Continue_UI_win = Ref<GameObject>(hidden("WinScreen"));
        d.Continue_UI_lose = Ref<GameObject>(hidden("LoseScreen"));
        d.Applauses = {engine.system<AudioLibrary>().find("applause_0")};
        d.applauseSource = Ref<AudioSource>(train.loco->get_component<AudioSource>());

        GameObject& p = object("Pooler");
        p.set_tag(tags::BulletPoolerObject);
        pooler = p.add_component<ObjectPooler>();
        pooler->CreatePool(pools::impactFlash, template_object("Flash"), 1);
    }

    GameObject& hidden(std::string name) {
        GameObject& go = object(std::move(name));
        go.set_active(false);
        return go;
    }
    // A template, as a prefab is: outside the scene, below the inactive holder.
    GameObject& template_object(std::string name) {
        return engine.create_object(std::move(name), &engine.template_holder().transform());
    }
    // Objects named outermost first, each the child of the one before (below parent if given);
    // returns the innermost.
    GameObject& nest(const std::vector<std::string>& names, Transform* parent = nullptr) {
        GameObject* go = nullptr;
        for (const std::string& n : names) {
            go = &object(n, parent);
            parent = &go->transform();
        }
        return *go;
    }
    // A Health on go with its smoke, tagged as its side.
    Health& health_on(GameObject& go, std::string_view tag, int hit_points) {
        go.set_tag(tag);
        auto* smoke = go.add_component<ParticleSystem>();
        Health* h = go.add_component<Health>();
        h->HealthValue = hit_points;
        h->SmokeParticles = Ref<ParticleSystem>(smoke);
        return *h;
    }
    // The locomotive's own target.
    Health& locomotive_health(int hit_points) {
        Health& h = health_on(nest({"HeightAdjuster", "Health", "WeaponsTarget"}, &train.loco->transform()),
                              tags::WeaponsTargetGood, hit_points);
        h.isGoodTrain = true;
        h.isFriendly = true;
        h.Wreck_wagon2 = Ref<GameObject>(template_object("LocoWreck"));
        return h;
    }
    // A bullet: a small trigger-free object with the tag of its gun.
    GameObject& bullet(std::string_view tag) {
        GameObject& b = object(std::string(tag));
        b.set_tag(tag);
        b.add_component<SphereCollider>()->radius = 0.1f;
        return b;
    }
    void hit(Health& h, GameObject& b) { h.on_trigger_enter(*b.get_component<Collider>()); }
    int coins() const { return tally->startingWealth; }
    int count_named(std::string_view name) const {
        int n = 0;
        engine.visit([&](GameObject& go) { return n += go.name == name, true; }, false);
        return n;
    }

    EnemyMoniter* tally = nullptr;
    Rig<Driver> train;
    ObjectPooler* pooler = nullptr;
};

}  // namespace qx::testing
