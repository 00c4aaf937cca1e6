// Navigation in a scene: the mesh from marked colliders, agents walking it, settings and the cache.
#include "platform/nav/navigation.hpp"

#include "platform/math.hpp"
#include "platform/physics/components.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Sets up ground, a wall and a robot, but builds no mesh. Tests call nav().build themselves, after
// any change to colliders or to the robot, and before sending the agent anywhere.
class Navigation : public testing::TestWorld {
protected:
    Navigation() {
        GameObject& ground = object("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top at y 0.
        ground.transform().set_position({0, -0.5f, 0});
        ground.transform().set_local_scale({40, 1, 40});
        ground.add_component<BoxCollider>();
        ground.add_component<NavMeshSource>();
        GameObject& wall = object("Wall");
        // Stands on the ground from x -12 to 12 and is 1 m thick, between the robot at z -10 and
        // goals at z 10. There are 8 m of open ground at each end.
        wall.transform().set_position({0, 1.5f, 0});
        wall.transform().set_local_scale({24, 3, 1});
        wall.add_component<BoxCollider>();
        wall.add_component<NavMeshSource>()->walkable = false;
        GameObject& loose = object("Crate");  // not marked: not in the mesh
        loose.transform().set_position({0, 0.5f, 12});
        loose.transform().set_local_scale({30, 1, 1});
        loose.add_component<BoxCollider>();
        robot = &object("Robot");
        robot->transform().set_position({0, 0, -10});
        agent = robot->add_component<NavMeshAgent>();
    }
    NavigationSystem& nav() { return engine.system<NavigationSystem>(); }
    glm::vec3 at() const { return robot->transform().position(); }

    GameObject* robot;
    NavMeshAgent* agent;
};

TEST_F(Navigation, AgentWalksRoundTheWallAndStandsOnItsGoal) {
    ASSERT_TRUE(nav().build({}));
    ASSERT_TRUE(agent->set_destination({0, 0, 10}));
    EXPECT_EQ(agent->path_status(), nav::PathStatus::complete);
    const float start = agent->remaining_distance();
    // Round an end of the wall is about 31.2 m, against 20 straight through.
    EXPECT_GT(start, 30);
    float last = start, fastest = 0;
    for (int i = 0; i < 600; ++i) {
        // One frame at a time, so that each position on the way is checked and not just the last.
        frames(1);
        glm::vec3 p = at();
        EXPECT_FALSE(std::fabs(p.z) < 0.5f && std::fabs(p.x) < 12) << "inside the wall at frame " << i;
        // The distance is measured along the path, so it must fall even while the robot walks
        // sideways round the wall. The slack is for rounding.
        EXPECT_LE(agent->remaining_distance(), last + 1e-4f);
        last = agent->remaining_distance();
        fastest = std::max(fastest, glm::length(agent->velocity()));
    }
    // Height is left out here and checked on the next line with a wider tolerance, because the
    // mesh's height is only good to a voxel.
    EXPECT_NEAR(glm::distance(glm::vec2(at().x, at().z), glm::vec2(0, 10)), 0, 0.05f);
    EXPECT_NEAR(at().y, 0, 0.25f) << "on the ground's top, to a voxel";
    EXPECT_FLOAT_EQ(agent->remaining_distance(), 0);
    EXPECT_EQ(agent->velocity(), glm::vec3(0));
    // Being equal shows both that the agent got up to its speed and that it did not exceed it.
    EXPECT_NEAR(fastest, agent->speed, 1e-4f);
    EXPECT_NEAR(to_euler(robot->transform().rotation()).x, 0, 1e-3f) << "it stays upright";
}

TEST_F(Navigation, AgentStopsWithinItsStoppingDistanceAndBrakesOnTheWay) {
    // Braking from 4 m/s at 4 m/s² takes 4 * 4 / (2 * 4) = 2 m, so slowing down has to begin well
    // before the stopping point. The way along z -10 is clear of the wall.
    agent->stopping_distance = 2;
    agent->speed = 4;
    agent->acceleration = 4;
    robot->transform().set_position({-15, 0, -10});
    ASSERT_TRUE(nav().build({}));
    ASSERT_TRUE(agent->set_destination({15, 0, -10}));
    float before = 0;
    for (int i = 0; i < 400; ++i) {
        // Read before the frame runs, so after the loop it holds the speed going into the last
        // frame.
        before = glm::length(agent->velocity());
        frames(1);
    }
    EXPECT_NEAR(at().x, 13, 0.01f) << "2 m short of its goal";
    EXPECT_FLOAT_EQ(agent->remaining_distance(), 0) << "arrived: the path is done";
    EXPECT_FALSE(agent->has_path());
    // The destination stays the point that was asked for, not the place 2 m short of it where the
    // agent stopped.
    EXPECT_NEAR(agent->destination().x, 15, 0.01f);
    EXPECT_LT(before, 0.5f) << "it came to the stop slowly";
    EXPECT_GT(robot->transform().forward().x, 0.99f) << "facing the way it walked";
}

TEST_F(Navigation, OffTheMeshTheDestinationStaysAndUnreachableGoalsGivePartialPaths) {
    ASSERT_TRUE(nav().build({}));
    ASSERT_TRUE(agent->set_destination({5, 0, -15}));
    // Kept to show that a refused destination changes nothing: the old goal and the path to it
    // both remain.
    const glm::vec3 goal = agent->destination();
    EXPECT_FALSE(agent->set_destination({100, 0, 0})) << "beyond the ground";
    // Same x and z as the good goal but 40 m up, so height counts when a goal is matched to the
    // mesh.
    EXPECT_FALSE(agent->set_destination({5, 40, -15})) << "in the sky";
    EXPECT_EQ(agent->destination(), goal);
    EXPECT_TRUE(agent->has_path());

    // The crate is no obstacle, but a fence round a pen makes its inside unreachable.
    for (auto [pos, size] : {std::pair{glm::vec3(10, 1, 5), glm::vec3(8, 2, 0.6f)}, {{10, 1, 11}, {8, 2, 0.6f}},
                             {{6, 1, 8}, {0.6f, 2, 6.6f}}, {{14, 1, 8}, {0.6f, 2, 6.6f}}}) {
        // The side fences run from z 4.7 to 11.3, covering the full thickness of the front and
        // back ones, so the corners have no gaps.
        GameObject& f = object("Fence");
        f.transform().set_position(pos);
        f.transform().set_local_scale(size);
        f.add_component<BoxCollider>();
        f.add_component<NavMeshSource>()->walkable = false;
    }
    // The fences were added after the first build, so the mesh is built again to take them in.
    ASSERT_TRUE(nav().build({}));
    // A pen 8 x 6 m inside, less the agent's radius from each fence: still ground, but cut off.
    ASSERT_TRUE(agent->set_destination({10, 0, 8}));
    // set_destination accepts a goal it cannot reach; a caller that cares has to look at
    // path_status.
    EXPECT_EQ(agent->path_status(), nav::PathStatus::partial);
    frames(1200);
    EXPECT_LT(glm::distance(at(), glm::vec3(10, 0, 8)), 5) << "as near as it can get";
    // The outer faces of the nearest fences are 3.3 m from the pen's centre, so less than 3 would
    // mean the robot got through.
    EXPECT_GT(glm::distance(at(), glm::vec3(10, 0, 8)), 3);
}

TEST_F(Navigation, AnAgentSentNowhereStandsAndSwitchingItOffDropsItsPath) {
    ASSERT_TRUE(nav().build({}));
    EXPECT_EQ(agent->destination(), at()) << "not sent anywhere: its own place";
    ASSERT_TRUE(agent->set_destination({10, 0, -10}));
    // Gets the robot under way, so that what is dropped is a path in use.
    frames(20);
    robot->set_active(false);
    robot->set_active(true);
    EXPECT_FALSE(agent->has_path());
    // Without a path the destination is again the robot's own position, just as before it was
    // first sent.
    EXPECT_EQ(agent->destination(), at());
    const glm::vec3 stood = at();
    frames(20);
    EXPECT_EQ(at(), stood);
}

TEST_F(Navigation, TwoIdenticalRunsAreIdentical) {
    // Each call makes its own engine and scene, so nothing carries over from the first run to the
    // second or from the fixture.
    auto run = [] {
        EngineOptions o;
        o.prefs_path = ":memory:";
        Engine e(o);
        GameObject& ground = e.create_object("Ground");
        ground.transform().set_local_scale({60, 1, 60});
        ground.add_component<BoxCollider>();
        ground.add_component<NavMeshSource>();
        for (int i = 0; i < 5; ++i) {
            GameObject& rock = e.create_object("Rock");
            // Puts the rocks at x -14, -7, 0, 7 and 14, alternating between z -3 and 3, so the
            // robot has to weave between them.
            rock.transform().set_position({static_cast<float>(i * 7 - 14), 1, static_cast<float>((i % 2) * 6 - 3)});
            // Turned by 0, 17, 34, 51 and 68 degrees, so most sides do not line up with the axes.
            rock.transform().set_rotation(from_euler({0, static_cast<float>(i * 17), 0}));
            rock.transform().set_local_scale({3, 2, 3});
            rock.add_component<BoxCollider>();
            rock.add_component<NavMeshSource>()->walkable = false;
        }
        GameObject& bot = e.create_object("Bot");
        bot.transform().set_position({-25, 0.5f, 0});
        auto* a = bot.add_component<NavMeshAgent>();
        EXPECT_TRUE(e.system<NavigationSystem>().build({}));
        std::vector<glm::vec3> trail;
        for (int f = 0; f < 500; ++f) {
            if (f == 1) a->set_destination({25, 0, 2});
            // A new goal in mid-walk brings replanning into the comparison as well.
            if (f == 200) a->set_destination({0, 0, -20});
            e.tick(1.0f / 60);
            trail.push_back(bot.transform().position());
        }
        return trail;
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Exact equality on each frame; ASSERT stops at the first one that differs, which is where the
    // runs parted.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
    // Two robots that never moved would also match, so this makes sure there was something to
    // compare.
    EXPECT_GT(glm::distance(a.front(), a.back()), 10) << "it did walk";
}

TEST_F(Navigation, WithoutAMeshAgentsSaySoOnce) {
    EXPECT_EQ(nav().mesh(), nullptr) << "a scene without navigation settings has none";
    // Both calls are refused, yet the log below must hold a single warning, so an agent that keeps
    // asking does not flood it.
    EXPECT_FALSE(agent->set_destination({0, 0, 10}));
    EXPECT_FALSE(agent->set_destination({0, 0, 11}));
    EXPECT_EQ(engine.log().count(LogLevel::warning), 1u);
    frames(5);
    EXPECT_EQ(at(), glm::vec3(0, 0, -10));
}

TEST(NavigationSettings, BadValuesAreNamed) {
    // Each message names the key, the accepted range and what was given. The one for an unknown
    // key is cut off after the first name it lists, so the rest of the list can change without
    // touching this test.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"agent_radius": "big"})", "agent_radius: expected a number from 0 to 20, got the text \"big\""},
        {R"({"agent_max_slope": 90})", "agent_max_slope: expected a number from 0 to 89, got 90"},
        {R"({"cell_size": 0})", "cell_size: expected a number from 0.05 to 5, got 0"},
        {R"({"agent_speed": 3})", "agent_speed: unknown key (expected cell_size, "},
        {R"([1])", "expected an object of navigation settings"},
    };
    for (auto [text, message] : cases) {
        nav::BuildSettings s;
        std::string error;
        EXPECT_FALSE(parse_navigation_settings(Json::parse(text), s, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    nav::BuildSettings s;
    std::string error;
    // Keys that are present replace the defaults and those left out keep them, as cell_size shows
    // below.
    ASSERT_TRUE(parse_navigation_settings(Json::parse(R"({"agent_radius": 1, "agent_height": 3})"), s, error)) << error;
    EXPECT_EQ(s.agent_radius, 1);
    EXPECT_EQ(s.agent_height, 3);
    EXPECT_EQ(s.cell_size, nav::BuildSettings{}.cell_size);
}

TEST(NavigationScenes, TheMeshIsBuiltOnLoadAndReusedWhenTheSceneComesBack) {
    // Comes before any scene is loaded, because the scene files name their components by type.
    testing::register_all_types();
    testing::TempAssets assets({"Yard", "Plain"});
    assets.write("scenes/Yard.json", R"({"settings": {"navigation": {"agent_radius": 0.5}},
        "objects": [{"name": "Ground", "scale": [30, 1, 30], "components": [{"type": "BoxCollider"}, {"type": "NavMeshSource"}]},
                    {"name": "Bot", "position": [-10, 0.5, 0], "components": [{"type": "NavMeshAgent", "speed": 5}]}]})");
    // Has a collider but no navigation settings, so loading it must leave the engine without a
    // mesh.
    assets.write("scenes/Plain.json", R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider"}]}]})");
    EngineOptions o;
    o.assets_dir = assets.path();
    Engine engine(o);
    ASSERT_TRUE(engine.load_scene_now("Yard"));
    auto* agent = engine.find("Bot")->get_component<NavMeshAgent>();
    ASSERT_TRUE(agent->set_destination({10, 0, 0}));
    NavigationSystem& nav = engine.system<NavigationSystem>();
    // 300 ticks of 1/60 are 5 seconds; 20 m at a speed of 5 takes 4, plus the time to speed up and
    // brake.
    for (int i = 0; i < 300; ++i) engine.tick(1.0f / 60);
    EXPECT_NEAR(engine.find("Bot")->transform().position().x, 10, 0.05f);
    EXPECT_EQ(nav.builds(), 1);

    ASSERT_TRUE(engine.load_scene_now("Plain"));
    engine.tick(1.0f / 60);
    EXPECT_EQ(nav.mesh(), nullptr);
    ASSERT_TRUE(engine.load_scene_now("Yard"));
    engine.tick(1.0f / 60);
    EXPECT_NE(nav.mesh(), nullptr);
    // The second visit has the same geometry and settings, so the mesh is taken from the cache:
    // still one build, and now one hit.
    EXPECT_EQ(nav.builds(), 1);
    EXPECT_EQ(nav.cache_hits(), 1);
    // Checked before the bad settings below are loaded, while the log should still hold no errors.
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u);

    assets.write("scenes/Plain.json", R"({"settings": {"navigation": {"agent_height": "tall"}}, "objects": []})");
    // Wrong navigation settings do not stop the scene from loading; they are reported in the log
    // and the defaults stand in.
    ASSERT_TRUE(engine.load_scene_now("Plain"));
    EXPECT_TRUE(engine.log().contains(
        "Plain: settings: navigation: agent_height: expected a number from 0.1 to 50, got the text \"tall\"; the defaults are used"));
}

}  // namespace
}  // namespace qx
