// Physics components in a scene: bodies follow their objects, contacts reach behaviours.
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/math.hpp"

#include "test_world.hpp"

#include <cmath>

namespace qx {
namespace {

// Checks that bodies and colliders keep in step with their game objects, and that contacts and
// particle hits reach behaviours. The fixture builds each object switched off, sets its fields and
// then wakes it; tests move it through its transform or its body and run frames so that physics
// steps happen. Results are read from counting behaviours such as this one, from raycasts, or from
// the physics world itself. A move made through the transform reaches the world only at the next
// step, while one made through the Rigidbody is there at once, so it matters where a test runs a
// frame.
struct ContactLog : Behaviour {
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    // Names from triggers and collisions go into the same list in order of arrival, so its size is
    // enters + collisions.
    std::vector<std::string> others;
    void on_trigger_enter(Collider& c) override {
        ++enters;
        others.push_back(c.game_object().name);
    }
    void on_trigger_stay(Collider&) override { ++stays; }
    void on_trigger_exit(Collider&) override { ++exits; }
    void on_collision_enter(const Collision& c) override {
        ++collisions;
        others.push_back(c.game_object->name);
    }
};

class PhysicsComponents : public testing::TestWorld {
protected:
    // Like a scene load: fields are set before the object wakes.
    template <class F>
    GameObject& make(std::string name, glm::vec3 at, F&& setup) {
        GameObject& go = object(std::move(name));
        go.set_active(false);
        go.transform().set_position(at);
        // On an active object add_component would run awake before returning, with the fields
        // still at their defaults.
        setup(go);
        go.set_active(true);
        return go;
    }
    GameObject& ball(glm::vec3 at, bool gravity = false, glm::vec3 velocity = {}) {
        GameObject& go = make("Ball", at, [&](GameObject& g) {
            g.add_component<SphereCollider>()->radius = 0.1f;
            g.add_component<Rigidbody>()->use_gravity = gravity;
        });
        // Set on the woken body, unlike use_gravity, which is a field filled in before waking.
        go.get_component<Rigidbody>()->set_velocity(velocity);
        return go;
    }
    GameObject& volume(glm::vec3 at, glm::vec3 size = glm::vec3(1)) {
        return make("Volume", at, [&](GameObject& g) {
            auto* box = g.add_component<BoxCollider>();
            box->size = size;
            box->is_trigger = true;
        });
    }
};

TEST_F(PhysicsComponents, TriggerReportsToBothObjectsAndExitOnDeactivation) {
    GameObject& v = volume({0, 0, 0}, glm::vec3(4));
    auto* vlog = v.add_component<ContactLog>();
    // The volume spans z from -2 to 2. At 5 units per second the ball of radius 0.1 touches it
    // after about 2.9 / 5 = 0.58 s and is at z = -1 after 0.8 s: inside, with time for some stays.
    GameObject& b = ball({0, 0, -5}, false, {0, 0, 5});
    auto* blog = b.add_component<ContactLog>();
    seconds(0.8f);
    EXPECT_EQ(vlog->enters, 1);
    EXPECT_EQ(blog->enters, 1) << "the moving body hears it too";
    EXPECT_EQ(vlog->others, std::vector<std::string>{"Ball"});
    EXPECT_GT(vlog->stays, 0);
    // The exit has to arrive during this call; no frame runs before the check.
    b.set_active(false);
    EXPECT_EQ(vlog->exits, 1) << "a collider switched off inside the volume leaves it";
    frames(5);
    EXPECT_EQ(vlog->exits, 1) << "and only once";
}

TEST_F(PhysicsComponents, DestroyedBodyLeavesTheVolumeAndTheWorld) {
    GameObject& v = volume({0, 0, 0}, glm::vec3(4));
    auto* vlog = v.add_component<ContactLog>();
    GameObject& b = ball({0, 0, 0});
    frames(2);
    // An exit proves nothing unless the ball was counted in first, even though it began inside.
    ASSERT_EQ(vlog->enters, 1);
    engine.destroy(b);
    frames(1);
    EXPECT_EQ(vlog->exits, 1);
    auto& physics = engine.system<PhysicsSystem>();
    // The ray also passes through the trigger volume, which still stands at the origin, so this
    // relies on raycast not reporting triggers.
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10).has_value()) << "the body is gone from the world";
}

TEST_F(PhysicsComponents, FallingBodyHitsTheGroundOnceAndRaysFindObjects) {
    // A box of height 1 centred at y = -0.5 has its top at y = 0, so the ball comes to rest at its
    // radius, 0.1.
    GameObject& ground = make("Ground", {0, -0.5f, 0}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {20, 1, 20}; });
    auto* glog = ground.add_component<ContactLog>();
    GameObject& b = ball({0, 2, 0}, true);
    seconds(2);
    EXPECT_EQ(glog->collisions, 1);
    EXPECT_NEAR(b.transform().position().y, 0.1f, 0.05f) << "the transform follows the body";
    // x = z = 5 is over the ground but clear of the ball at the origin; from y = 5 down to 0 makes
    // the distance 5. With a limit of 4 the ray ends at y = 1.
    auto hit = engine.system<PhysicsSystem>().raycast({5, 5, 5}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object, &ground);
    EXPECT_NEAR(hit->distance, 5, 1e-3);
    EXPECT_FALSE(engine.system<PhysicsSystem>().raycast({5, 5, 5}, {0, -1, 0}, 4)) << "beyond the distance limit";
}

TEST_F(PhysicsComponents, DirectPlacementCarriesTheBodyAtOnce) {
    GameObject& b = ball({0, 0, 0});
    frames(1);
    // Placed through the body, so the ray below finds it without a frame in between.
    b.get_component<Rigidbody>()->set_position({10, 0, 0});
    auto hit = engine.system<PhysicsSystem>().raycast({10, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object, &b);
    b.transform().set_position({20, 0, 0});
    EXPECT_FALSE(engine.system<PhysicsSystem>().raycast({20, 5, 0}, {0, -1, 0}, 10))
        << "a query moves nothing: the body follows its object at the next step";
    frames(1);
    hit = engine.system<PhysicsSystem>().raycast({20, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << "moving the object itself moves the body at the next step";
    EXPECT_EQ(hit->game_object, &b);
}

TEST_F(PhysicsComponents, AQueryFarAwayLeavesAMovedObjectsBodyWhereTheLastStepLeftIt) {
    GameObject& b = ball({0, 0, 0});
    frames(1);
    b.transform().set_position({5, 0, 0});
    // The ray is short and far from both the old and the new place, so a miss alone tells nothing;
    // the body's position in the world, read next, is the real check.
    EXPECT_FALSE(engine.system<PhysicsSystem>().raycast({500, 5, 500}, {0, -1, 0}, 1));
    const phys::BodyId body = b.get_component<Rigidbody>()->id();
    EXPECT_EQ(engine.system<PhysicsSystem>().world().position(body).x, 0) << "the ray moved nothing";
    frames(1);
    EXPECT_EQ(engine.system<PhysicsSystem>().world().position(body).x, 5) << "the step carried the object's body over";
}

// Two behaviours placing one body in a step: one sets the object, the next moves the body on from
// where it reads it. The second must build on the first, not on the pose of the last step.
TEST_F(PhysicsComponents, ABodyReadsWhereItsObjectWasPlacedSinceTheLastStep) {
    GameObject& b = ball({0, 0, 0});
    Rigidbody& rb = *b.get_component<Rigidbody>();
    frames(1);
    const glm::quat rolled = from_euler({0, 0, 30});
    b.transform().set_position_and_rotation({1, 0, 0}, rolled);
    EXPECT_EQ(rb.position(), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(rb.rotation(), rolled)), 1, 1e-6);
    // Reads (1, 0, 0), which no step has carried over yet, and writes (1, 0, 2). Reading the last
    // step's pose would give (0, 0, 2) and lose the first move.
    rb.set_position(rb.position() + glm::vec3(0, 0, 2));
    frames(1);
    EXPECT_EQ(engine.system<PhysicsSystem>().world().position(rb.id()), glm::vec3(1, 0, 2));
    // set_position names only a position, so the rotation waiting on the transform must not be
    // dropped by it.
    EXPECT_NEAR(std::abs(glm::dot(engine.system<PhysicsSystem>().world().rotation(rb.id()), rolled)), 1, 1e-5)
        << "the body kept the rotation its object was given";
    rb.set_position({4, 0, 0});
    EXPECT_EQ(rb.position(), glm::vec3(4, 0, 0)) << "placed through the body: the body's own place";
}

TEST_F(PhysicsComponents, AColliderThatGrowsReachesWhatItsNewSizeCovers) {
    // The unit box reaches only z = 0.5, well short of the ball at z = 3. At scale 8 it reaches z
    // = 4 and covers it.
    GameObject& v = volume({0, 0, 0});
    auto* log = v.add_component<ContactLog>();
    ball({0, 0, 3});
    frames(2);
    EXPECT_EQ(log->enters, 0);
    v.transform().set_local_scale(glm::vec3(8));
    frames(2);
    EXPECT_EQ(log->enters, 1);
    // The size changes before every frame. If the collider were treated as a new one each time,
    // exits and enters would pile up here.
    for (float s = 8; s < 9; s += 0.1f) {
        v.transform().set_local_scale(glm::vec3(s));
        frames(1);
    }
    EXPECT_EQ(log->enters, 1) << "what stays inside while it grows neither leaves nor comes in again";
    EXPECT_EQ(log->exits, 0);
    v.transform().set_local_scale(glm::vec3(1));
    frames(2);
    EXPECT_EQ(log->exits, 1);
}

TEST_F(PhysicsComponents, BodyOnARailFollowsActiveArm) {
    GameObject& straight = make("Straight", {}, [](GameObject& g) { g.add_component<Rail>()->length = 40; });
    make("Curve", {}, [](GameObject& g) {
        auto* r = g.add_component<Rail>();
        r->radius = 20;
        r->angle = 90;
    });
    // Both arms start at the same place, so the active flag alone decides which one the train
    // follows.
    straight.set_active(false);  // the switch shows the curved arm

    GameObject& train = make("Train", {0, 0, 0.5f}, [](GameObject& g) {
        auto* rb = g.add_component<Rigidbody>();
        rb->is_kinematic = true;
        rb->follow_rails = true;
        g.add_component<BoxCollider>();
    });
    auto* rb = train.get_component<Rigidbody>();
    for (int i = 0; i < 200; ++i) {
        // Asks for 0.02 * 8 = 0.16 units straight ahead per tick; the bend in the path comes from
        // follow_rails, not from this loop.
        rb->move_position(train.transform().position() + train.transform().forward() * 0.02f * 8.0f);
        engine.tick(0.02f);
    }
    glm::vec3 p = train.transform().position();
    EXPECT_GT(p.x, 5) << "the curve turned it right";
    // The arc starts at the origin heading along +z and turns right with radius 20, so its centre
    // is (20, 0, 0) and points on the centreline lie 20 away from it.
    EXPECT_NEAR(glm::length(p - glm::vec3(20, 0, 0)), 20, 0.1f) << "on the arc's centreline";
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A body the physics cannot move sensibly, or an object placed at no number, is named once and
// held; the step goes on for everything else.
TEST_F(PhysicsComponents, ABodyWithNoFinitePlaceIsHeldAndNamedOnce) {
    make("Ground", {0, -0.5f, 0}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {50, 1, 50}; });
    GameObject& heavy = make("Heavy", {0, 2, 0}, [](GameObject& g) {
        g.add_component<BoxCollider>();
        g.add_component<Rigidbody>();
    });
    GameObject& falling = ball({3, 5, 0}, true);
    // The mass fits in a float, but its weight does not: 1e38 times a gravity near 9.8 is above
    // the largest float, about 3.4e38.
    heavy.get_component<Rigidbody>()->set_mass(1e38f);  // gravity on it is no finite force
    seconds(0.5f);
    EXPECT_EQ(heavy.transform().position(), glm::vec3(0, 2, 0));
    EXPECT_LT(falling.transform().position().y, 4.0f) << "the rest of the world goes on";
    // Half a second is 25 steps, and the body is reported only once over all of them.
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(logged("Heavy: Rigidbody: the physics step gave it a place or speed that is not a finite number (a "
                       "mass or force too large?); it is held where it was"));

    GameObject& lost = ball({-3, 1, 0});
    const glm::vec3 before = lost.transform().position();
    lost.transform().set_position({std::nanf(""), 0, 0});  // as a behaviour dividing by zero would
    frames(3);
    EXPECT_EQ(lost.transform().position(), before) << "the object is put back where its body is";
    // Counts from the start of the test: one for the heavy body and one for this ball, despite
    // three frames.
    EXPECT_EQ(errors(), 2u);
    EXPECT_TRUE(logged("Ball: Rigidbody: physics: teleport position is not finite: (nan, 0.000000, 0.000000)"))
        << engine.log().lines().back().text;
}

TEST_F(PhysicsComponents, RemovingTheBodyLeavesTheObjectAndItsCollidersStanding) {
    GameObject& b = ball({0, 0, 0});
    frames(1);
    // Destroys the component alone; the object and its collider stay.
    engine.destroy(*b.get_component<Rigidbody>());
    frames(1);
    EXPECT_EQ(b.get_component<Rigidbody>(), nullptr);
    ASSERT_NE(b.get_component<SphereCollider>(), nullptr);
    EXPECT_EQ(b.get_component<SphereCollider>()->attached_rigidbody(), nullptr);
    auto hit = engine.system<PhysicsSystem>().raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << "the collider stands on its own now";
    EXPECT_EQ(hit->game_object, &b);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

// A pooled copy goes off and on all the time; its colliders must come back on its body, and a
// collider that stays on when only the body goes must stand on its own.
TEST_F(PhysicsComponents, CollidersFollowTheirBodyOffAndOn) {
    // Three ways to take the body away: switch off its object, only the Rigidbody, or the parent
    // that holds it. Only the second leaves the collider active, so only there does the ray still
    // hit.
    enum class Off { object, body_component, parent };
    struct Case {
        Off off;
        bool hit_while_off;
    };
    for (auto [off, hit_while_off] : {Case{Off::object, false}, Case{Off::body_component, true}, Case{Off::parent, false}}) {
        SCOPED_TRACE(static_cast<int>(off));
        GameObject& holder = make("Holder", {0, 0, 0}, [](GameObject& g) { g.add_component<Rigidbody>()->use_gravity = false; });
        // In the parent case the collider sits on a child of its own; in the others part and
        // holder are the same object, which the address test below relies on.
        GameObject& part = off == Off::parent ? make("Part", {0, 0, 0}, [](GameObject&) {}) : holder;
        if (&part != &holder) part.transform().set_parent(&holder.transform());
        // Added after the parenting, when the holder's Rigidbody is already above it.
        part.add_component<SphereCollider>()->radius = 0.5f;
        auto* body = holder.get_component<Rigidbody>();
        auto ray = [&] { return engine.system<PhysicsSystem>().raycast({0, 5, 0}, {0, -1, 0}, 10); };
        for (int round = 0; round < 3; ++round) {
            // The only frame in a round comes before the switching, so the rays see the effect of
            // going off and on without a step in between.
            frames(1);
            if (off == Off::body_component) body->set_enabled(false);
            else holder.set_active(false);
            auto hit = ray();
            EXPECT_EQ(bool(hit), hit_while_off);
            if (hit) {
                EXPECT_EQ(hit->rigidbody, nullptr) << "standing on its own";
            }
            if (off == Off::body_component) body->set_enabled(true);
            else holder.set_active(true);
            hit = ray();
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->game_object, &part);
            EXPECT_EQ(hit->rigidbody, body);
        }
        // Takes a child part along with it. The frame completes the removal, so the next case's
        // rays cannot hit this one's collider.
        engine.destroy(holder);
        frames(1);
    }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Counts calls, not emitters, so seven particles from one emitter must give 7.
struct HitCounter : Behaviour {
    int hits = 0;
    void on_particle_collision(GameObject&) override { ++hits; }
};

TEST_F(PhysicsComponents, ParticlesHittingAColliderAreReportedOncePerParticle) {
    GameObject& wall = make("Wall", {0, 0, 3}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {10, 10, 0.5f}; });
    auto* counter = wall.add_component<HitCounter>();
    GameObject& emitter = make("Emitter", {0, 0, 0}, [](GameObject& g) {
        auto* p = g.add_component<ParticleSystem>();
        // No steady emission: the seven particles from emit() are the only ones, so the count can
        // be exact.
        p->rate_over_time = 0;
        p->start_speed = 10;
        p->shape_angle = 0;
        p->shape_radius = 0.01f;
        p->collision_enabled = true;
        // Longer than the 1.5 s the test runs, so particles cannot have died of age. The wall's
        // face at z = 2.75 is reached after about 0.28 s at speed 10, which leaves the hit as the
        // cause of a zero count.
        p->start_lifetime = 2;
    });
    emitter.get_component<ParticleSystem>()->emit(7);
    seconds(1.5f);
    EXPECT_EQ(counter->hits, 7);
    EXPECT_EQ(emitter.get_component<ParticleSystem>()->particle_count(), 0u) << "a particle that hits dies";
}

}  // namespace
}  // namespace qx
