// Handles, activation, hook order and destruction at the end of the frame.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_world.hpp"

namespace qx {
namespace {

// Checks the order in which the engine calls hooks, how handles lose their object, and how lookups
// and activation behave. Recorders, the tap systems and the behaviours local to some tests push
// strings into this one list, so its order is the order of calls across all of them. A test builds
// objects, moves time on with frames() or engine.tick(), then compares the list with the expected
// sequence. Adding a component to an active object already logs awake and on_enable, so tests that
// care only about a later frame clear the list after their setup.
std::vector<std::string> events;

// The label is read when a hook runs. On an active object awake and on_enable run inside
// add_component, so `add_component<Recorder>()->label = "p"` still logs "r.awake" and
// "r.on_enable", and only later hooks say "p.".
struct Recorder : Behaviour {
    std::string label = "r";
    void awake() override { events.push_back(label + ".awake"); }
    void on_enable() override { events.push_back(label + ".on_enable"); }
    void start() override { events.push_back(label + ".start"); }
    void update() override { events.push_back(label + ".update"); }
    void late_update() override { events.push_back(label + ".late_update"); }
    void fixed_update() override { events.push_back(label + ".fixed_update"); }
    void on_disable() override { events.push_back(label + ".on_disable"); }
    void on_destroy() override { events.push_back(label + ".on_destroy"); }
};

// Has no hooks, so it can be counted and looked up without adding anything to events.
struct Plain : Behaviour {};

class ObjectModel : public testing::TestWorld {
protected:
    // The list outlives each fixture object, so without this the entries of one test would lead
    // the next test's comparison.
    ObjectModel() { events.clear(); }
};

TEST_F(ObjectModel, HandlesReadAbsentOnlyAfterTheFrameEnds) {
    GameObject& go = object("Crate");
    auto* r = go.add_component<Recorder>();
    Ref<GameObject> ref(go);
    // A handle to the component, to show that destroying only the object empties handles to its
    // components too.
    Ref<Recorder> cref(r);
    Ref<Recorder> never;
    EXPECT_FALSE(never);
    engine.destroy(go);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    EXPECT_EQ(engine.find("Crate"), &go);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(engine.find("Crate"), nullptr);
    // A new object in the freed slot is not the old one.
    GameObject& other = object("Other");
    EXPECT_FALSE(ref);
    // Compared by address as well: a handle that knew only its slot would hand out the new object
    // here.
    EXPECT_NE(ref.get(), &other);
    // Access through an empty handle throws and never reaches a null pointer.
    EXPECT_THROW((void)ref->name, MissingReference);
}

TEST_F(ObjectModel, AbsentHandleNamesItsTypeAndOrigin) {
    Ref<Recorder> r;
    // The handle never pointed at anything, so the message can take the type only from Ref's
    // template argument and the place only from this origin.
    r.set_origin(ObjectTable::instance().add_origin("Train:Driver.AnimatedBody"));
    try {
        (void)r->label;
        // Reached only when the access did not throw; without it the test would pass with nothing
        // checked.
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("Recorder"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Train:Driver.AnimatedBody"), std::string::npos);
    }
}

TEST(RequireAt, NamesTheFieldTheIndexAndTheSize) {
    std::vector<int> list{7, 8};
    EXPECT_EQ(require_at(list, 1, "Gaps"), 8);
    // The index is a std::size_t here and an int above, so both kinds of index are covered.
    require_at(list, std::size_t{0}, "Gaps") = 3;  // a reference into the list, not a copy
    EXPECT_EQ(list[0], 3);
    struct Case {
        std::vector<int> list;
        int index;
        const char* message;
    };
    // An empty list, an index equal to the size (the first one out of range) and a negative index,
    // which must be printed as -1 and not as a huge unsigned number. The size 1 also needs the
    // singular "entry".
    for (const Case& c : {Case{{}, 0, "missing Gaps[0]: the list has 0 entries"},
                          Case{{1}, 1, "missing Gaps[1]: the list has 1 entry"},
                          Case{{1, 2}, -1, "missing Gaps[-1]: the list has 2 entries"}}) {
        try {
            (void)require_at(c.list, c.index, "Gaps");
            ADD_FAILURE() << c.message;
        } catch (const MissingReference& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ObjectModel, FrameRunsHooksInOrder) {
    GameObject& go = object("A");
    go.add_component<Recorder>();
    // Both hooks have run before add_component returns; no frame has passed yet.
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.on_enable"}));
    events.clear();
    frames(1);  // one 0.02 s frame holds exactly one physics step
    EXPECT_EQ(events, (std::vector<std::string>{"r.start", "r.update", "r.late_update"}))
        << "fixed_update waits until start has run";
    events.clear();
    frames(1);
    // Once started, the component takes part in the physics step, which comes before update in the
    // frame.
    EXPECT_EQ(events, (std::vector<std::string>{"r.fixed_update", "r.update", "r.late_update"}));
    events.clear();
    engine.tick(0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"r.update", "r.late_update"})) << "half a step: no physics step";
    events.clear();
    // The 0.01 s left over from the last tick counts: 0.01 + 0.05 = 0.06 s, which is three steps
    // of 0.02 s. Without the carry it would be two.
    engine.tick(0.05f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.fixed_update"), 3);
}

// Systems run in their declared order, whatever order they were first used in.
struct Tap : EngineSystem {
    // Tells the two taps apart in events; each derived constructor supplies its own.
    std::string name;
    Tap(Engine&, std::string n) : name(std::move(n)) {}
    void frame_begin() override { events.push_back(name + ".frame_begin"); }
    void after_update() override { events.push_back(name + ".after_update"); }
};
struct FirstTap : Tap {
    explicit FirstTap(Engine& e) : Tap(e, "first") {}
};
struct SecondTap : Tap {
    explicit SecondTap(Engine& e) : Tap(e, "second") {}
};

TEST_F(ObjectModel, SystemsRunInTheirDeclaredOrder) {
    // A set built just for this test, apart from the engine's own systems, so its hooks run only
    // when called through each() below.
    SystemSet<SystemList<FirstTap, SecondTap>> systems(engine);
    // The second type is asked for first, so creation order and declared order differ and the
    // result shows which one counts.
    systems.get<SecondTap>();
    // find() only looks, while get() makes the system when it is absent.
    EXPECT_EQ(systems.find<FirstTap>(), nullptr) << "made on first use";
    systems.get<FirstTap>();
    // One pass per hook, so both frame_begin calls come before the first after_update.
    systems.each([](EngineSystem& s) { s.frame_begin(); });
    systems.each([](EngineSystem& s) { s.after_update(); });
    EXPECT_EQ(events, (std::vector<std::string>{"first.frame_begin", "second.frame_begin", "first.after_update",
                                                "second.after_update"}));
}

// The phases of one frame: fixed steps, starts, update, sequences, delayed calls, timed
// destroys, late update, the end-of-frame destruction.
TEST_F(ObjectModel, FramePhasesRunInTheirDeclaredOrder) {
    struct Phases : Behaviour {
        void start() override { events.push_back("start"); }
        void fixed_update() override { events.push_back("fixed_update"); }
        void update() override { events.push_back("update"); }
        void late_update() override { events.push_back("late_update"); }
        void Call() { events.push_back("delayed call"); }
        Routine Fixed() {
            // The rest of the routine is expected after the fixed_update hooks of all objects in
            // the step and before the first update.
            co_await next_fixed_step();
            events.push_back("fixed routine");
        }
        Routine Frame() {
            // Resumes after the update hooks of all objects, but ahead of delayed calls and
            // late_update.
            co_await next_frame();
            events.push_back("routine");
        }
        static void describe(Schema<Phases>& s) { s.operation("Call", &Phases::Call); }
    };
    // invoke() takes the method by name, and the schema registered here is what ties "Call" to the
    // method.
    Registry::global().add<Phases>();
    auto* p = object("P").add_component<Phases>();
    GameObject& doomed = object("Doomed");
    doomed.add_component<Recorder>()->label = "doomed";
    // Runs start on both behaviours first. Otherwise the measured frame would contain the start
    // entries and lack fixed_update, which waits for start.
    frames(1);
    events.clear();
    p->start_routine(p->Fixed());
    p->start_routine(p->Frame());
    // A delay of zero does not mean at once: the call still waits for its phase in the next frame.
    p->invoke("Call", 0);
    // 0.01 s is shorter than the 0.02 s frame, so the destroy falls due within the measured frame.
    // The object still gets its late_update, because the removal itself happens at the end.
    engine.destroy(doomed, 0.01f);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"fixed_update", "doomed.fixed_update", "fixed routine", "update", "doomed.update", "routine",
                                                "delayed call", "late_update", "doomed.late_update",
                                                "doomed.on_disable", "doomed.on_destroy"}));
}

TEST_F(ObjectModel, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
    object("A").add_component<Recorder>()->label = "a";
    frames(1);
    events.clear();
    // Scaled time stands still, so no physics step ever falls due, while update runs on with a
    // delta of 0. The unscaled delta keeps the real 0.02 s.
    engine.time().set_scale(0);
    frames(5);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.fixed_update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.update"), 5);
    EXPECT_FLOAT_EQ(engine.time().delta(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaled_delta(), 0.02f);
}

TEST_F(ObjectModel, ActivationFollowsTheHierarchy) {
    GameObject& parent = object("Parent");
    GameObject& child = object("Child", &parent.transform());
    auto* r = child.add_component<Recorder>();
    r->label = "c";
    frames(1);
    events.clear();
    // Only the parent's own flag changes; the child keeps its flag, yet its behaviour is disabled
    // at once, without a frame.
    parent.set_active(false);
    EXPECT_TRUE(child.active_self());
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_EQ(events, (std::vector<std::string>{"c.on_disable"}));
    frames(1);
    EXPECT_EQ(events.size(), 1u) << "no hooks while inactive";
    // The child's own flag goes off while the parent is off. Turning the parent on then does not
    // revive it: both flags must be set.
    child.set_active(false);
    parent.set_active(true);
    EXPECT_FALSE(child.active_in_hierarchy());
    child.set_active(true);
    EXPECT_EQ(events.back(), "c.on_enable");
}

TEST_F(ObjectModel, AwakeWaitsForActivationAndStartForEnabling) {
    GameObject& go = object("A");
    go.set_active(false);
    auto* r = go.add_component<Recorder>();
    // Now two things hold the behaviour back, the inactive object and its own flag. Activating the
    // object lifts the first, which is enough for awake but not for on_enable or start.
    r->set_enabled(false);
    EXPECT_TRUE(events.empty());
    go.set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake"})) << "awake runs even for a disabled behaviour";
    frames(2);
    EXPECT_EQ(events.size(), 1u);
    r->set_enabled(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.on_enable", "r.start", "r.update", "r.late_update"}));
}

TEST_F(ObjectModel, DestroyRunsDisableThenDestroyForTheWholeTree) {
    GameObject& parent = object("P");
    parent.add_component<Recorder>()->label = "p";
    GameObject& child = object("C", &parent.transform());
    child.add_component<Recorder>()->label = "c";
    Ref<GameObject> child_ref(child);
    events.clear();
    engine.destroy(parent);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_FALSE(child_ref);
    // Each hook goes through the whole tree, parent first, before the next hook begins, so
    // "c.on_disable" comes before "p.on_destroy". No fixed_update appears, as neither component
    // had started when the step ran.
    std::vector<std::string> expected{"p.update", "c.update", "p.late_update", "c.late_update", "p.on_disable",
                                      "c.on_disable", "p.on_destroy", "c.on_destroy"};
    // start runs first in that frame
    std::erase(events, "p.start");
    std::erase(events, "c.start");
    EXPECT_EQ(events, expected);
}

// Objects destroyed in one frame go together: a child destroyed with its parent hears it once,
// and what stays keeps its order among the roots, its parent's children and its tag.
TEST_F(ObjectModel, ObjectsDestroyedTogetherGoOnceAndTheRestKeepTheirOrder) {
    std::vector<GameObject*> roots;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        roots.push_back(&object(name));
        roots.back()->set_tag("Toy");
        roots.back()->add_component<Recorder>()->label = name;
    }
    GameObject& b1 = object("B1", &roots[1]->transform());
    b1.add_component<Recorder>()->label = "b1";
    GameObject& d1 = object("D1", &roots[3]->transform());
    GameObject& d2 = object("D2", &roots[3]->transform());
    GameObject& d3 = object("D3", &roots[3]->transform());
    frames(1);
    events.clear();
    // B1 is marked before its parent B, and destroying B covers B1 again, yet it must be heard
    // once. D2 has no Recorder and so is absent from the expected hooks; its removal shows in D's
    // children instead.
    for (GameObject* go : {&b1, roots[1], roots[4], &d2, roots[0]}) engine.destroy(*go);
    frames(1);
    const auto destroyed = [] {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.ends_with(".on_destroy")) out.push_back(e);
        return out;
    }();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b1.on_destroy", "B.on_destroy", "E.on_destroy", "A.on_destroy"}));
    std::vector<std::string> names;
    for (GameObject* go : engine.roots()) names.push_back(go->name);
    EXPECT_EQ(names, (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(roots[3]->transform().children(), (std::vector<Transform*>{&d1.transform(), &d3.transform()}));
    // A and B stood ahead of C under this tag and are gone, so C is now the first match.
    EXPECT_EQ(engine.find_with_tag("Toy"), roots[2]);
    EXPECT_EQ(engine.find_all_with_tag("Toy"), (std::vector<GameObject*>{roots[2], roots[3]}));
    EXPECT_EQ(engine.find("D/D2"), nullptr);
}

TEST_F(ObjectModel, DestroyedComponentLeavesItsObject) {
    GameObject& go = object("A");
    auto* r = go.add_component<Recorder>();
    go.add_component<Plain>();
    engine.destroy(*r);
    // The lookup fails at once, although on_destroy runs only at the end of the frame.
    EXPECT_EQ(go.get_component<Recorder>(), nullptr) << "a component marked for removal is no longer found";
    frames(1);
    EXPECT_EQ(go.components().size(), 2u);  // Transform and Plain
    EXPECT_EQ(events.back(), "r.on_destroy");
}

TEST_F(ObjectModel, ObjectMadeDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void update() override {
            // Without this guard each frame would make another object, and its awake and on_enable
            // would spoil the second comparison.
            if (done) return;
            done = true;
            engine().create_object("Spawned").add_component<Recorder>();
        }
    };
    object("A").add_component<Spawner>();
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.on_enable"}))
        << "made during update: its per-frame hooks wait for its start in the next frame";
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.on_enable", "r.start", "r.update", "r.late_update"}));
}

TEST_F(ObjectModel, LookupsByTagPathAndType) {
    GameObject& train = object("TrainComplete");
    GameObject& loco = object("Train", &train.transform());
    loco.set_tag("GoodTrain");
    GameObject& buttons = object("BUTTONS", &train.transform());
    GameObject& left = object("ButtonLeft", &buttons.transform());
    left.set_active(false);
    loco.add_component<Plain>();

    EXPECT_EQ(engine.find_with_tag("GoodTrain"), &loco);
    EXPECT_EQ(engine.find("TrainComplete/BUTTONS/ButtonLeft"), &left) << "paths reach inactive objects";
    EXPECT_EQ(engine.find("ButtonLeft"), nullptr) << "a bare name finds active objects only";
    // The whole name has to match, so "TrainComplete" is not taken, and the search also reaches
    // objects below the roots.
    EXPECT_EQ(engine.find("Train"), &loco);
    EXPECT_EQ(engine.find("TrainComplete/Nothing"), nullptr);
    // A path given to a transform starts at its children and leaves out its own name.
    EXPECT_EQ(train.transform().find("BUTTONS/ButtonLeft"), &left.transform());
    // Holds for any ancestor: ButtonLeft is a grandchild here.
    EXPECT_TRUE(left.transform().is_child_of(train.transform()));
    EXPECT_FALSE(train.transform().is_child_of(left.transform()));
    EXPECT_EQ(engine.find_object_of_type<Plain>(), loco.get_component<Plain>());

    loco.set_active(false);
    EXPECT_EQ(engine.find_with_tag("GoodTrain"), nullptr);
    EXPECT_TRUE(engine.find_objects_of_type<Plain>().empty());
    loco.set_active(true);
    // Changing the tag must also take the object out from under the old one, which the next check
    // looks at.
    loco.set_tag("Trailer");
    EXPECT_EQ(engine.find_with_tag("GoodTrain"), nullptr);
    EXPECT_EQ(engine.find_all_with_tag("Trailer").size(), 1u);
}

TEST_F(ObjectModel, WorldTransformsFollowParents) {
    GameObject& parent = object("P");
    GameObject& child = object("C", &parent.transform());
    child.transform().set_local_position({0, 0, 2});
    parent.transform().set_position({1, 0, 0});
    // A quarter turn about y carries the child's local (0, 0, 2) to (2, 0, 0); adding the parent's
    // (1, 0, 0) gives x = 3.
    parent.transform().set_euler_angles({0, 90, 0});
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5);  // +z turned onto +x
    EXPECT_NEAR(p.z, 0, 1e-5);
    child.transform().set_parent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 3, 1e-5) << "the world pose stays";
    EXPECT_NEAR(child.transform().forward().x, 1, 1e-5);
}

TEST_F(ObjectModel, UpdatesFollowEnablingAndDestroyingDoneDuringTheLoop) {
    // Components of one type run together; changes made by one of them reach the rest of the
    // same frame, and a component made in a freed object's place joins like any other.
    struct Step : Behaviour {
        std::string label;
        std::function<void()> act;
        void update() override {
            events.push_back(label);
            // The action is moved out and cleared before it is called, so it runs in one frame
            // only and stays alive in the local variable while it runs.
            if (auto a = std::exchange(act, nullptr)) a();
        }
    };
    std::vector<Step*> s;
    for (const char* label : {"a", "b", "c", "d"}) {
        s.push_back(object(label).add_component<Step>());
        s.back()->label = label;
    }
    // Returns a copy of the labels from just one frame, so the next call can clear the list.
    auto frame = [&] {
        events.clear();
        frames(1);
        return events;
    };
    using Labels = std::vector<std::string>;
    EXPECT_EQ(frame(), (Labels{"a", "b", "c", "d"}));

    // a updates first. Switching b off before its turn skips it, while d leaves the list and
    // rejoins at the end, still ahead of the loop, so the frame reads a, c, d.
    s[0]->act = [&] {
        s[1]->set_enabled(false);
        s[3]->set_enabled(false);
        s[3]->set_enabled(true);  // back at the end of the list, still in this frame
    };
    EXPECT_EQ(frame(), (Labels{"a", "c", "d"}));
    // Enabling puts b behind d, not back in its old place.
    s[1]->set_enabled(true);
    EXPECT_EQ(frame(), (Labels{"a", "c", "d", "b"}));

    s[2]->act = [&] { engine.destroy(s[2]->game_object()); };
    EXPECT_EQ(frame(), (Labels{"a", "c", "d", "b"})) << "destroyed at the end of the frame";
    // c was freed at the end of the last frame. Whatever memory e gets, it joins at the end of the
    // update order.
    Step* e = object("e").add_component<Step>();
    e->label = "e";
    EXPECT_EQ(frame(), (Labels{"a", "d", "b", "e"}));
    e->set_enabled(false);
    EXPECT_EQ(frame(), (Labels{"a", "d", "b"}));
}

TEST_F(ObjectModel, HookErrorIsLoggedAndTheFrameGoesOn) {
    struct Broken : Behaviour {
        Ref<Transform> target;
        // target was never set, so the arrow throws MissingReference out of the hook.
        void update() override { target->set_position({}); }
    };
    object("Bad").add_component<Broken>();
    object("Good").add_component<Recorder>();
    frames(1);
    // Must stop the test on failure, because back() below needs at least one logged line.
    ASSERT_EQ(errors(), 1u);
    EXPECT_NE(engine.log().lines().back().text.find("Bad"), std::string::npos);
    EXPECT_NE(std::find(events.begin(), events.end(), "r.update"), events.end());
}

}  // namespace
}  // namespace qx
