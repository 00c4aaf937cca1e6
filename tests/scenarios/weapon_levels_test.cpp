// The weapon levels played by the level bot: their towers rise and fire at the train, the train's
// guns bring them down (faster with a stronger gun), and its missiles strike the enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/level_bot.hpp"
#include "combat/health.hpp"
#include "combat/missile.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

struct Seen {
    int towers_down = 0;       // towers whose target was shot through
    int heaviest_enemy_hit = 0;  // the most an enemy target lost in one frame
    bool train_hit = false;    // the player's train lost health
    bool missile_flew = false;
    int planes_down = 0;
};

// The bot plays the level from a fresh store for the given game time, watching every frame.
Seen play(const std::string& scene, int gun_power, double seconds) {
    testing::register_all_types();
    EngineOptions eo;
    eo.prefs_path = ":memory:";
    eo.seed = 1;
    Engine engine(eo);
    engine.prefs().set_int(keys::difficultyLevelQuorlex, 2);
    engine.prefs().set_int(keys::Quorlex_GunPower, gun_power);
    EXPECT_TRUE(engine.load_scene_now(scene));
    LevelBot bot(engine);
    Seen seen;
    std::unordered_set<const Health*> down;  // rising edges only: a freed target's address may come back
    std::unordered_map<const Health*, int> enemy_health;
    // A won or lost level runs its clock down to a stop: the frames are counted instead.
    for (long frame = 0; frame < static_cast<long>(seconds * 30) && engine.scene_name() == scene; ++frame) {
        bot.step();
        engine.tick(1.0f / 30);
        std::unordered_set<const Health*> now;
        for (const Health* h : engine.find_objects_of_type<Health>()) {
            if (h->destructionTripped && !down.contains(h)) {
                seen.towers_down += h->isTower || h->isTower2;
                seen.planes_down += h->isPlane;
            }
            if (h->destructionTripped) now.insert(h);
            if ((h->isGoodTrain || h->isGoodWagon) && h->HealthValue < h->initialHealthValue) seen.train_hit = true;
            if (h->is_enemy_kind()) {
                auto [it, fresh] = enemy_health.try_emplace(h, h->HealthValue);
                if (!fresh) seen.heaviest_enemy_hit = std::max(seen.heaviest_enemy_hit, it->second - h->HealthValue);
                it->second = h->HealthValue;
            }
        }
        down = std::move(now);
        for (const Missile* m : engine.find_objects_of_type<Missile>()) seen.missile_flew |= m->game_object().active_in_hierarchy();
    }
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u) << engine.log().lines().back().text;
    EXPECT_TRUE(bot.problems().empty()) << bot.problems().front();
    return seen;
}

TEST(WeaponLevels, TowersHurtTheTrainAndAStrongerGunBringsMoreOfThemDown) {
#ifdef QX_SANITIZE
    for (const char* scene : {"Scene6"}) {  // a sample under the sanitizers
#else
    for (const char* scene : {"Scene5", "Scene6"}) {
#endif
        SCOPED_TRACE(scene);
        const Seen weak = play(scene, 0, 150);
        const Seen strong = play(scene, 4, 150);
        EXPECT_TRUE(weak.train_hit);
        EXPECT_GT(strong.towers_down, weak.towers_down) << "towers down at gun power 0: " << weak.towers_down;
    }
}

TEST(WeaponLevels, TheTrainsMissilesHitTheEnemy) {
    // The launcher's first salvo leaves 102 s in.
    const Seen seen = play("Scene8", 0, 125);
    EXPECT_TRUE(seen.missile_flew);
    EXPECT_GE(seen.heaviest_enemy_hit, 14) << "a missile's hit";
    EXPECT_TRUE(seen.train_hit);
}

TEST(WeaponLevels, TheFortressPlaneIsShotDownAndComesBack) {
    const Seen seen = play("Scene16", 0, 200);
    EXPECT_GE(seen.planes_down, 2) << "down, back after its wait, and down again";
    EXPECT_TRUE(seen.train_hit);
}

}  // namespace
}  // namespace qx
