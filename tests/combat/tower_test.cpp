// Towers: raised one at a time at random intervals and armed, the redraw once all are up,
// lists kept in step through destruction and rebuilding, sinking and rebuilding.
#include <map>

#include "combat/tower_manager.hpp"
#include "combat/tower_resetter.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/animation/animation_clip.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Raises, arms, destroys and rebuilds towers under a manager and checks that its lists keep
// agreeing. Each tower has a root that stays and a body that can be destroyed and replaced; the
// root's TowerResetter sinks the tower and reloads the body. The manager describes towers in five
// parallel lists, so whatever removes or adds a tower must change all five at the same index. An
// armed tower's target also reaches the tally and the friendly guns, whose lists are read here
// while the components themselves stay disabled.
class Towers : public testing::WeaponWorld {
protected:
    Towers() {
        GameObject& tally_object = object("Tally");
        tally_object.set_tag(tags::EnemyMoniter);
        tally = tally_object.add_component<EnemyMoniter>();
        tally->set_enabled(false);  // its display is not wanted here, only its lists
        AnimationLibrary& clips = engine.system<AnimationLibrary>();
        up = &clips.add_clip({"tower_up", "Up", 2, WrapMode::once, {}, {}});
        down = &clips.add_clip({"tower_down", "Down", 2, WrapMode::once, {}, {}});
        // Reuses the shot's samples under a name of its own. The tests compare clip pointers, so
        // only the identity matters and not the sound.
        rise_sound = &engine.system<AudioLibrary>().add(AudioClip{"rise", shot_sound().samples()});
        friendly = &plain_gun("Gun", false);
        aa = &plain_gun("AA", true);
        // The template is filled by the same function as a tower's first body, so a rebuilt body
        // has its parts at the same child indices.
        body = &make_template("TowerBody", [&](GameObject& b) { fill_body(b); });
    }
    // Both guns get the friendly tag; isAA is the only difference, and it decides whether towers
    // are listed as targets.
    AimGun& plain_gun(std::string name, bool isAA) {
        GameObject& go = object(std::move(name));
        go.set_tag(tags::AimGunGood);
        auto* g = go.add_component<AimGun>();
        g->set_enabled(false);  // only its lists matter here
        g->isAA = isAA;
        return *g;
    }
    // The part that is destroyed and rebuilt: a cap, the hit target, the turret.
    void fill_body(GameObject& b) {
        // The order of creation is relied on elsewhere: the cap is child 0, the hit target child 1
        // and the turret child 2.
        object("Cap", &b.transform());
        GameObject& hit = object("WeaponsTarget", &b.transform());
        hit.set_tag(tags::WeaponsTargetBad);
        // The target stays inactive until its tower is armed, which the rising test uses as a sign
        // of arming.
        hit.set_active(false);
        hit.add_component<Health>();
        GameObject& turret = object("Turret", &b.transform());
        turret.set_tag(tags::AimGunBad);
        turret.add_component<AudioSource>()->play_on_awake = false;
        turret.add_component<AimGun>()->set_enabled(false);
    }
    // Plain pointers to one tower's parts. The target and gun belong to the body and must not be
    // used once it has been destroyed; the root, resetter and animation stay valid.
    struct Tower {
        GameObject* root;
        TowerResetter* resetter;
        GameObject* target;
        AimGun* gun;
        Animation* anim;
    };
    Tower tower(std::string name, float x) {
        // Starts with null pointers, all of which the callback fills before build() returns.
        Tower t{};
        build(std::move(name), {x, 0, 0}, [&](GameObject& root) {
            root.set_tag(tags::TowerDefense);
            root.add_component<AudioSource>()->play_on_awake = false;
            t.anim = root.add_component<Animation>();
            t.anim->play_automatically = false;
            t.anim->clips = {up, down};
            GameObject& b = object("Body", &root.transform());
            b.transform().set_local_position({0, 4, 0});
            fill_body(b);
            t.root = &root;
            // Indices follow the order in fill_body(): child 1 is the hit target and child 2 the
            // turret.
            t.target = &b.transform().child(1)->game_object();
            t.gun = b.transform().child(2)->game_object().get_component<AimGun>();
            t.resetter = root.add_component<TowerResetter>();
            t.resetter->TowerEnemy = *body;
            t.resetter->pCylinder1 = root.transform();
            t.resetter->wreckHolder = object("Wrecks", &root.transform()).transform();
            t.resetter->towerAnim = *t.anim;
            GameObject& pipe = object("Pipe", &root.transform());
            pipe.add_component<MeshRenderer>();
            t.resetter->pPipe1 = pipe;
            t.resetter->audioClipDescend = rise_sound;
        });
        return t;
    }
    // Adds one entry for each tower to all five lists, so index i means the same tower in each,
    // and gives every resetter its way back to the manager. All towers start as not raised. With
    // complete set, the manager is expected to raise none.
    TowerManager& manager(const std::vector<Tower>& towers, bool complete = false) {
        TowerManager* m = nullptr;
        build("TowerManager", {}, [&](GameObject& go) {
            go.set_tag(tags::TowerManager);
            m = go.add_component<TowerManager>();
            m->isComplete = complete;
            m->audioClipUp = rise_sound;
            for (const Tower& t : towers) {
                m->tower.emplace_back(*t.root);
                m->aimGun.emplace_back(*t.gun);
                m->weaponsTarget.emplace_back(*t.target);
                m->turretAnims.emplace_back(*t.anim);
                m->turretActive.push_back(false);
                t.resetter->towerManager = *m;
            }
        });
        return *m;
    }
    std::vector<Tower> three() { return {tower("T0", 0), tower("T1", 20), tower("T2", 40)}; }

    EnemyMoniter* tally;
    const AnimationClip* up;
    const AnimationClip* down;
    const AudioClip* rise_sound;
    AimGun* friendly;
    AimGun* aa;
    GameObject* body;
};

// Steps frame by frame and notes when each tower first rises, arms and becomes a target of the
// friendly gun. The intervals are random, so the test checks their bounds and spacing instead of
// fixed times.
TEST_F(Towers, RiseOneAtATimeAndArmFourSecondsLater) {
    std::vector<Tower> towers = three();
    TowerManager& m = manager(towers);
    frames(1);
    const double t0 = engine.time().time();
    EXPECT_EQ(m.counter, 3);
    // Keyed by the tower's index. A key's presence means the event has been seen, so only its
    // first frame is recorded.
    std::map<std::size_t, double> risen, armed, aimed_at;
    double last_rise = t0;
    // Three rises of at most about 25 seconds each, then 4 to arm and 0.15 to be aimed at, come to
    // about 79 seconds, inside the limit of 90.
    while (engine.time().time() < t0 + 90 && aimed_at.size() < 3) {
        frames(1);
        const double now = engine.time().time();
        for (std::size_t i = 0; i < towers.size(); ++i) {
            const Tower& t = towers[i];
            if (!risen.count(i) && t.anim->is_playing(clips::Up)) {
                const double gap = now - last_rise;
                // Whole seconds, and a tenth more for each draw that found a tower already up.
                EXPECT_GE(gap, 15 - 0.03) << "tower " << i;
                EXPECT_LE(gap, 24 + 1 + 0.03) << "tower " << i;
                // The gap must be a whole number of tenths, give or take 0.03 s. A gap of 17.2
                // gives 172 and passes; 17.25 gives 172.5, is 0.5 away from a whole number and
                // fails.
                EXPECT_NEAR(gap * 10 - std::round(gap * 10), 0, 0.3) << "tower " << i;
                // This tower is not yet in risen, but the manager has already marked it. At the
                // first rise risen is empty, so two entries must still be false.
                EXPECT_EQ(static_cast<long>(2 - risen.size()), std::count(m.turretActive.begin(), m.turretActive.end(), false))
                    << "one at a time";
                EXPECT_TRUE(t.root->get_component<AudioSource>()->is_playing());
                EXPECT_EQ(t.root->get_component<AudioSource>()->clip, rise_sound);
                // Recorded after the check above, which depends on the old size. The next gap is
                // measured from this rise.
                risen[i] = last_rise = now;
            }
            if (!armed.count(i) && t.gun->enabled()) {
                EXPECT_TRUE(t.target->active_self());
                EXPECT_EQ(tally->enemyHealthObjects.back().get(), t.target) << "counted on the tally";
                armed[i] = now;
            }
            bool aimed = false;
            // The order of the gun's list is not assumed, so the whole of it is searched for this
            // tower's target.
            for (const auto& tr : friendly->Targets) aimed = aimed || tr.get() == &t.target->transform();
            if (!aimed_at.count(i) && aimed) aimed_at[i] = now;
        }
    }
    ASSERT_EQ(aimed_at.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(armed[i] - risen[i], 4, 0.03) << "tower " << i;
        // The friendly guns learn of the target a little after the tower is armed, not in the same
        // frame.
        EXPECT_NEAR(aimed_at[i] - armed[i], 0.15, 0.03) << "tower " << i;
    }
    EXPECT_EQ(friendly->TargetsGO.size(), 3u);
    EXPECT_TRUE(aa->Targets.empty()) << "towers are not for anti-aircraft guns";
    EXPECT_EQ(m.counter, 0);
}

TEST_F(Towers, WithEveryTowerUpTheManagerKeepsDrawingWithoutRaising) {
    std::vector<Tower> towers = {tower("T0", 0), tower("T1", 20)};
    TowerManager& m = manager(towers);
    // Two rises take at most about 50 seconds, so both towers are up by now.
    seconds(60);
    ASSERT_EQ(std::count(m.turretActive.begin(), m.turretActive.end(), true), 2);
    std::map<GameObject*, int> drawn;
    GameObject* last = m.selectedTower.get();
    for (int i = 0; i < 100; ++i) {
        frames(1);
        // Counts changes of the selected tower; the same tower drawn twice running goes unnoticed.
        // The assignment inside the index moves last along. For both towers to appear, the
        // selection must switch away from the first and back.
        if (m.selectedTower.get() != last) ++drawn[last = m.selectedTower.get()];
    }
    EXPECT_EQ(drawn.size(), 2u) << "both drawn again within two seconds";
    EXPECT_EQ(m.counter, 0);
}

TEST_F(Towers, ACompleteManagerDrawsOnceAndRaisesNothing) {
    std::vector<Tower> towers = three();
    TowerManager& m = manager(towers, true);
    // Several times the longest interval, so a manager that was going to raise a tower would have
    // done so.
    seconds(100);
    EXPECT_TRUE(m.selectedTower) << "the first launch still draws";
    EXPECT_EQ(m.selectedSoundSource->clip, rise_sound);
    for (const Tower& t : towers) EXPECT_FALSE(t.anim->is_playing());
    EXPECT_EQ(std::count(m.turretActive.begin(), m.turretActive.end(), true), 0);
}

// Four lists are shortened by hand and the fifth through the manager's own call. No frame runs in
// between, so that call must take effect at once. Removing the middle of three shows that the
// right entry went, which the last one would not.
TEST_F(Towers, ADestroyedTowerLeavesAllFiveListsAtOnce) {
    std::vector<Tower> towers = three();
    TowerManager& m = manager(towers);
    frames(1);
    // What the destruction of the tower at position 1 does to the manager.
    m.tower.erase(m.tower.begin() + 1);
    m.aimGun.erase(m.aimGun.begin() + 1);
    m.weaponsTarget.erase(m.weaponsTarget.begin() + 1);
    m.turretActive.erase(m.turretActive.begin() + 1);
    m.StartRemotelyRemoveTurretAnim(1);
    ASSERT_EQ(m.turretAnims.size(), 2u);
    EXPECT_EQ(m.turretAnims[0].get(), towers[0].anim);
    EXPECT_EQ(m.turretAnims[1].get(), towers[2].anim) << "still the animation of the tower at that place";
    // An index past the end must leave the list alone and log no error.
    m.StartRemotelyRemoveTurretAnim(7);  // no such entry
    EXPECT_EQ(m.turretAnims.size(), 2u);
    EXPECT_EQ(errors(), 0u) << (errors() ? engine.log().lines().back().text : "");
}

TEST_F(Towers, ListsOutOfStepAreRefusedByName) {
    std::vector<Tower> towers = three();
    TowerManager& m = manager(towers);
    // Done before the manager's first frame, which is when the lists are compared. The single
    // error must give the name and size of the short list.
    m.turretAnims.pop_back();
    frames(1);
    ASSERT_EQ(errors(), 1u);
    EXPECT_NE(engine.log().lines().back().text.find("turretAnims 2"), std::string::npos) << engine.log().lines().back().text;
    // Longer than the longest wait for a first rise, so a manager still at work would show.
    seconds(30);
    for (const Tower& t : towers) EXPECT_FALSE(t.anim->is_playing());
}

// The sinking starts between 0.9 and 1.1 seconds after Reset(), with its sound. The resetter stays
// enabled while the tower goes down and has disabled itself two seconds later.
TEST_F(Towers, ADestroyedTowerSinksAndItsKeeperRests) {
    std::vector<Tower> towers = three();
    manager(towers);
    frames(1);
    TowerResetter& r = *towers[0].resetter;
    r.Reset();
    seconds(0.9f);
    EXPECT_FALSE(towers[0].anim->is_playing(clips::Down));
    seconds(0.2f);
    EXPECT_TRUE(towers[0].anim->is_playing(clips::Down));
    EXPECT_EQ(r.audioSource->clip, rise_sound);
    EXPECT_TRUE(r.audioSource->is_playing());
    EXPECT_EQ(r.pPipe1->get_component<MeshRenderer>()->material().texture_offset(), glm::vec2(0.25f, 0));
    EXPECT_TRUE(r.enabled());
    seconds(2);
    EXPECT_FALSE(r.enabled());
}

// Takes one tower through its whole life: raised, destroyed, then rebuilt by ReLoad(), which must
// restore every list entry and every reference between the new body, the resetter and the manager.
TEST_F(Towers, ARebuiltTowerJoinsEveryListAndRisesAgain) {
    std::vector<Tower> towers = {tower("T0", 0)};
    TowerManager& m = manager(towers);
    Tower& t = towers[0];
    // A child of the wreck holder stands for the remains. The handle shows whether ReLoad()
    // destroyed it.
    Ref<GameObject> remains(object("Remains", &*t.resetter->wreckHolder));
    // The rise takes at most about 25 seconds and the arming 4 more, so the tower is up and armed
    // before it is destroyed.
    seconds(30);
    ASSERT_TRUE(m.turretActive[0]);
    // As the tower's destruction leaves the manager.
    engine.destroy(t.target->transform().parent()->game_object());
    m.tower.clear();
    m.aimGun.clear();
    m.weaponsTarget.clear();
    m.turretActive.clear();
    // With one tower its index is 0; this empties the fifth list like the four above.
    m.StartRemotelyRemoveTurretAnim(0);
    // Lets the old body's destruction take effect before a new one is made.
    frames(1);

    t.resetter->ReLoad();
    frames(1);
    EXPECT_FALSE(remains) << "the remains are cleared";
    ASSERT_EQ(m.tower.size(), 1u);
    EXPECT_EQ(m.tower[0].get(), t.root);
    // A new body is added behind the root's other children, so it is the last one.
    Transform* rebuilt = t.root->transform().child(t.root->transform().child_count() - 1);
    EXPECT_EQ(m.weaponsTarget[0].get(), &rebuilt->child(1)->game_object());
    EXPECT_EQ(m.aimGun[0].get(), rebuilt->child(2)->game_object().get_component<AimGun>());
    // The resetter keeps its own reference to the gun, which must move to the new turret along
    // with the manager's list.
    EXPECT_EQ(t.resetter->aimGun, m.aimGun[0]);
    const Health& fresh = *m.weaponsTarget[0]->get_component<Health>();
    EXPECT_EQ(fresh.TowerDefenseObject.get(), t.root) << "so that its own destruction finds its entry";
    EXPECT_EQ(fresh.towerResetter.get(), t.resetter);
    EXPECT_EQ(fresh.towerManager.get(), &m);
    EXPECT_NEAR(glm::distance(rebuilt->position(), t.root->transform().position() + glm::vec3(0, 4, 0)), 0, 1e-4f);
    ASSERT_EQ(m.turretActive.size(), 1u);
    // A rebuilt tower starts as not raised, which is what lets the manager choose it again.
    EXPECT_FALSE(m.turretActive[0]);
    ASSERT_EQ(m.turretAnims.size(), 1u);
    EXPECT_EQ(m.turretAnims[0].get(), t.anim);

    t.resetter->ReLoad();  // again, with no remains left: nothing to clear
    // ReLoad() adds an entry each time without looking for an existing one, so the same root is
    // now listed twice.
    EXPECT_EQ(m.tower.size(), 2u);
    EXPECT_EQ(errors(), 0u) << (errors() ? engine.log().lines().back().text : "");

    seconds(25);
    // The draw may pick either of the two entries, so one being raised is enough.
    EXPECT_TRUE(m.turretActive[0] || m.turretActive[1]) << "the manager raises a rebuilt tower like any other";
}

}  // namespace
}  // namespace qx
