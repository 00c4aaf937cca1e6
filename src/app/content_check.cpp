/*
 * Loads scenes into an engine without a window and lists, as lines of text, the content that a
 * scene lacks; an empty list means that no problem was found. check_all_scenes tests the place of
 * the levels in the scene list and then runs check_scene on each name. check_scene loads one
 * scene, passes it to check_loaded_scene, ticks a single frame and adds the errors found in the
 * log. The rules stand in tables, which Checker applies: field rules to any scene, tag and path
 * rules to levels only.
 */
#include "app/content_check.hpp"

#include <filesystem>

#include "app/game_types.hpp"
#include "app/reflected_field.hpp"
#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"
#include "platform/scene_list.hpp"

namespace qx {

namespace {

// What a behaviour's fields must hold in any scene. The rules name fields through reflection, so
// a type that is not registered is simply not there to check.
struct FieldRule {
    // set wants a value that is not null, min_size an array of at least size entries, no_gaps an
    // array without null entries. min_size counts null entries too, so a list that must be both
    // long enough and filled needs two rules.
    enum Kind { set, min_size, no_gaps, one_longer };
    std::string_view type;
    std::string_view field;
    Kind kind;
    std::size_t size = 0;           // min_size
    std::string_view other = {};    // one_longer: field holds one entry more than other
};

// The least number of stars comes from star_quota itself, so the rules follow when a quota
// changes.
std::size_t quota(int difficulty) { return static_cast<std::size_t>(star_quota(difficulty)); }

const std::vector<FieldRule>& field_rules() {
    using K = FieldRule::Kind;
    // Built on the first call and kept. fields() compares a rule's type with a component's own
    // type name, not with its bases, so a derived type needs rules of its own.
    static const std::vector<FieldRule> rules = {
        {"Driver", "TrailersPositive", K::min_size, 1},
        {"Driver", "TrailersPositive", K::no_gaps},
        {"Driver", "TrailersPositive", K::one_longer, 0, "GapsPositive"},
        {"Driver", "Applauses", K::min_size, 1},
        {"Driver", "AnimatedBody", K::set},
        {"Driver", "Continue_UI_win", K::set},
        {"Driver", "Continue_UI_lose", K::set},
        {"Driver", "applauseSource", K::set},
        {"DriverDeathTrain", "TrailersPositive", K::min_size, 1},
        {"DriverDeathTrain", "TrailersPositive", K::no_gaps},
        {"DriverDeathTrain", "TrailersPositive", K::one_longer, 0, "GapsPositive"},
        {"Scorer", "applause", K::min_size, 1},
        {"SwitchSender1", "SliderObject", K::set},
        {"SkullDeath", "ParentSwitch", K::set},
        {"AnimatedSwitch2way", "Arm1", K::set},
        {"AnimatedSwitch2way", "Arm2", K::set},
        {"AnimatedSwitch3way", "Arm1", K::set},
        {"AnimatedSwitch3way", "Arm2", K::set},
        {"AnimatedSwitch3way", "Arm3", K::set},
        {"AnimatedSwitch3way", "Arm4", K::set},
        {"AnimatedSwitch4way", "Arm1", K::set},
        {"AnimatedSwitch4way", "Arm2", K::set},
        {"AnimatedSwitch4way", "Arm3", K::set},
        {"AnimatedSwitch4way", "Arm4", K::set},
        {"EnemyMoniter", "DifficultyStarGroups", K::min_size, 5},
        {"EnemyMoniter", "DifficultyStarGroups", K::no_gaps},
        {"EnemyMoniter", "Difficulty_0_stars", K::min_size, quota(0)},
        {"EnemyMoniter", "Difficulty_1_stars", K::min_size, quota(1)},
        {"EnemyMoniter", "Difficulty_2_stars", K::min_size, quota(2)},
        {"EnemyMoniter", "Difficulty_3_stars", K::min_size, quota(3)},
        {"EnemyMoniter", "Difficulty_4_stars", K::min_size, quota(4)},
        {"EnemyMoniter", "Difficulty_0_stars", K::no_gaps},
        {"EnemyMoniter", "Difficulty_1_stars", K::no_gaps},
        {"EnemyMoniter", "Difficulty_2_stars", K::no_gaps},
        {"EnemyMoniter", "Difficulty_3_stars", K::no_gaps},
        {"EnemyMoniter", "Difficulty_4_stars", K::no_gaps},
        {"instantiation1", "Stars", K::no_gaps},
        {"InstantiationPoint", "instantiator", K::set},
        {"ForceField", "driver", K::set},
    };
    return rules;
}

// What the game finds by tag in a level, and the type the found object must carry ("" for
// none).
struct TagRule {
    std::string_view tag;
    std::string_view type;
    std::string_view what;
};
// The main camera has no type to carry, so it only has to exist, and level() lets several objects
// share its tag.
constexpr TagRule level_tags[] = {
    {tags::GoodTrain, "Driver", "the player's locomotive"},
    {tags::EnemyMoniter, "EnemyMoniter", "the level tally"},
    {tags::BulletPoolerObject, "ObjectPooler", "the projectile pool"},
    {tags::ForceFieldManager, "ForceField", "the force field manager"},
    {tags::MainCamera, "", "the main camera"},
};

struct PathRule {
    std::string_view path;
    std::string_view type;
    std::string_view what;
};
constexpr PathRule level_paths[] = {
    {paths::ButtonPlay, "Button", "the start button"},
    {paths::ButtonLeft, "Button", "the switch button's left face"},
    {paths::ButtonRight, "Button", "the switch button's right face"},
    {paths::Scorer, "Scorer", "the star display"},
    {paths::Instantiator, "instantiation1", "the level spawner"},
    {paths::CenterMarker, "CenterMarker", "the train's centre marker"},
    {paths::TrainCameraTarget, "", "the point the cameras look at"},
    {paths::MainCameraOrth, "", "the camera health labels face"},
    {paths::AudioSkullTrailerDeath, "AudioSkullTrailerDeath", "the wagon-loss sound"},
};
// Below the locomotive.
constexpr PathRule locomotive_paths[] = {
    {paths::CameraTarget, "", "the point the cameras look at"},
    {paths::HeightAdjuster, "", "the locomotive's height adjuster"},
    {paths::HeightAdjusterHealthWeaponsTarget, "Health", "the locomotive's hit points"},
};

// Spawn points the highest quota needs to be within reach.
constexpr std::size_t min_spawn_points = 8;

bool type_registered(Engine& engine, std::string_view type) { return engine.registry().find(type) != nullptr; }

// Climbs the chain of base types, so a component derived from the wanted type counts as well. The
// type_name comparison also covers a component whose type_info is null. The pointer stays owned by
// the game object.
const Component* component_named(const GameObject& go, std::string_view type) {
    for (const auto& c : go.components()) {
        for (const TypeInfo* t = c->type_info(); t; t = t->base) {
            if (t->name == type) return c.get();
        }
        if (c->type_name() == type) return c.get();
    }
    return nullptr;
}

// Gathers the problems of one loaded scene. Call fields(), then level() if the scene is a level,
// and take() last, since it moves the list out. The engine is held by reference and must outlive
// the checker.
class Checker {
public:
    Checker(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    void fields() {
        engine_.visit([&](GameObject& go) {
            for (const auto& c : go.components()) {
                const TypeInfo* t = c->type_info();
                if (!t) continue;
                for (const FieldRule& r : field_rules()) {
                    if (t->name == r.type) check_rule(go, *c, *t, r);
                }
            }
            return true;
        });
    }

    void level() {
        for (const TagRule& r : level_tags) {
            std::vector<GameObject*> found = engine_.find_all_with_tag(r.tag);
            if (found.empty()) {
                problem("", "no object tagged \"" + std::string(r.tag) + "\" (" + std::string(r.what) + ")");
                continue;
            }
            // Three objects with one tag still give one line, which names the second. Only the
            // first is then tested for its type.
            if (r.tag != tags::MainCamera && found.size() > 1)
                problem(found[1]->path(), "a second object tagged \"" + std::string(r.tag) + "\"");
            carries(*found[0], r.type, r.what);
        }
        for (const PathRule& r : level_paths) {
            GameObject* go = engine_.find(r.path);
            if (!go) problem(r.path, "missing (" + std::string(r.what) + ")");
            else carries(*go, r.type, r.what);
        }
        // A level without a locomotive was reported by the tag loop above, so the objects that
        // hang on it are not listed as well.
        if (GameObject* loco = engine_.find_with_tag(tags::GoodTrain)) {
            for (const PathRule& r : locomotive_paths) {
                Transform* t = loco->transform().find(r.path);
                if (!t) problem(loco->path() + "/" + std::string(r.path), "missing (" + std::string(r.what) + ")");
                else carries(t->game_object(), r.type, r.what);
            }
            // A locomotive at the top of the scene has no parent; audio is then null and the
            // message gives the bare name without a path.
            Transform* parent = loco->transform().parent();
            Transform* audio = parent ? parent->find(names::AudioDeathManager) : nullptr;
            std::string where = (parent ? parent->game_object().path() + "/" : std::string()) +
                                std::string(names::AudioDeathManager);
            if (!audio) problem(where, "missing (the loss sounds, beside the locomotive)");
            else carries(audio->game_object(), "AudioDeathManagerScript", "the loss sounds");
        }
        std::size_t points = engine_.find_all_with_tag(tags::InstantiationPoint).size();
        if (points < min_spawn_points) {
            problem("", std::to_string(points) + " objects tagged \"" + std::string(tags::InstantiationPoint) +
                            "\", fewer than the " + std::to_string(min_spawn_points) + " spawn points a level needs");
        }
        if (GameObject* spawner = engine_.find(paths::Instantiator)) {
            // A level needs pickups to be won by stars; a scene of another kind may do without.
            Json stars = reflected_field(*spawner, "instantiation1", "Stars");
            // Only an empty array is a problem here. A missing spawner was reported with the level
            // paths, and null entries are found by the no_gaps rule for this field.
            if (stars.is_array() && stars.empty())
                problem(spawner->path(), "instantiation1.Stars: 0 entries, needs at least 1 pickup template");
        }
        // The manager is asked for only where there are towers, just as the ground below is asked
        // for only where there is a plane.
        if (!engine_.find_all_with_tag(tags::TowerDefense).empty() && !engine_.find_with_tag(tags::TowerManager))
            problem("", "towers but no object tagged \"" + std::string(tags::TowerManager) + "\"");
        if (engine_.find_with_tag(tags::Plane) && !engine_.find(names::Terrain))
            problem("", "a plane but no ground object named \"" + std::string(names::Terrain) + "\" for it to crash on");
    }

    std::vector<std::string> take() { return std::move(problems_); }

private:
    // Joins file, object path and text with colons, and leaves the path out when the problem
    // belongs to no single object.
    void problem(std::string_view path, const std::string& what) {
        std::string line = file_ + ": ";
        if (!path.empty()) line += std::string(path) + ": ";
        problems_.push_back(line + what);
    }

    void carries(const GameObject& go, std::string_view type, std::string_view what) {
        if (type.empty() || !type_registered(engine_, type) || component_named(go, type)) return;
        problem(go.path(), "no " + std::string(type) + " (" + std::string(what) + ")");
    }

    void check_rule(const GameObject& go, const Component& c, const TypeInfo& t, const FieldRule& r) {
        const FieldInfo* f = t.field(r.field);
        std::string name = std::string(r.type) + "." + std::string(r.field);
        if (!f) return;  // a field this build's type does not have yet
        // Reading the field as JSON lets the same code judge references and lists. The list rules
        // pass over a value that is not an array.
        Json v = f->to_json(c);
        switch (r.kind) {
            case FieldRule::set:
                if (v.is_null()) problem(go.path(), name + ": not set");
                break;
            case FieldRule::min_size:
                if (v.is_array() && v.size() < r.size) {
                    problem(go.path(), name + ": " + std::to_string(v.size()) + (v.size() == 1 ? " entry" : " entries") +
                                           ", needs at least " + std::to_string(r.size));
                }
                break;
            case FieldRule::no_gaps:
                // Each null entry gets a line of its own, with its index counted from 0.
                for (std::size_t i = 0; v.is_array() && i < v.size(); ++i) {
                    if (v[i].is_null()) problem(go.path(), name + "[" + std::to_string(i) + "]: not set");
                }
                break;
            case FieldRule::one_longer: {
                const FieldInfo* o = t.field(r.other);
                if (!o) return;
                Json w = o->to_json(c);
                // Three TrailersPositive go with two GapsPositive. One is added to w because the
                // sizes are unsigned and subtracting from an empty v would wrap. Two empty lists
                // are reported, as 0 is not 0 + 1.
                if (v.is_array() && w.is_array() && v.size() != w.size() + 1) {
                    problem(go.path(), name + " has " + std::to_string(v.size()) + " entries and " +
                                           std::string(r.other) + " " + std::to_string(w.size()) +
                                           ": there is one gap fewer than bodies");
                }
                break;
            }
        }
    }

    Engine& engine_;
    std::string file_;
    std::vector<std::string> problems_;
};

std::string scene_file(const std::string& assets_dir, const std::string& scene) {
    return (std::filesystem::path(assets_dir) / "scenes" / (scene + ".json")).string();
}

}  // namespace

// True for the prefix followed by a number from 0 to 20 without a leading zero: 7 and 20 pass,
// while 07, 21 and 100 do not. A name that is just the prefix is refused at once, so stoi gets no
// empty text, and the limit of two digits keeps its value in range.
bool is_level_scene(const std::string& name) {
    const std::string_view prefix = scenes::LevelPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::string number = name.substr(prefix.size());
    if (number.size() > 2 || (number.size() == 2 && number[0] == '0')) return false;
    for (char ch : number) {
        if (ch < '0' || ch > '9') return false;
    }
    return std::stoi(number) <= 20;
}

// The engine must already hold the scene, whose name decides whether the level rules apply; file
// only labels the messages.
std::vector<std::string> check_loaded_scene(Engine& engine, const std::string& file) {
    Checker checker(engine, file);
    checker.fields();
    if (is_level_scene(engine.scene_name())) checker.level();
    return checker.take();
}

// Makes an engine of its own, so that each scene starts with a fresh one. A missing file or a
// failed load returns that one message, since there is nothing to check then.
std::vector<std::string> check_scene(const std::string& assets_dir, const std::string& scene) {
    register_game_types();
    EngineOptions o;
    o.assets_dir = assets_dir;
    Engine engine(o);
    // assets_dir may be empty when no folder was named, so the path is built from the folder the
    // engine reports.
    const std::string file = scene_file(engine.assets_dir(), scene);
    if (!std::filesystem::exists(file)) return {file + ": no such file for the scene \"" + scene + "\" of the scene list"};
    std::string error;
    if (!engine.load_scene_now(scene, &error)) return {error};
    // The rules must see the scene as it was loaded, before the tick lets behaviours change it.
    std::vector<std::string> problems = check_loaded_scene(engine, file);
    // A reference that a behaviour needs when it wakes or starts fails in the first frame.
    engine.tick(1.0f / 60);
    for (const LogLine& l : engine.log().lines()) {
        if (l.level == LogLevel::error) problems.push_back(file + ": first frame: " + l.text);
    }
    return problems;
}

std::vector<std::string> check_all_scenes(const std::string& assets_dir) {
    register_game_types();
    EngineOptions o;
    o.assets_dir = assets_dir;
    Engine engine(o);
    const SceneList& list = engine.scene_list();
    const std::string list_file = (std::filesystem::path(engine.assets_dir()) / "scene_list.json").string();
    std::vector<std::string> problems;
    // Number 0 must stand at index 1 and number 19 at index 20. A wrong place adds a problem, and
    // the scenes are checked all the same.
    for (int level = 0; level < 20; ++level) {
        std::string name = std::string(scenes::LevelPrefix) + std::to_string(level);
        if (list.index_of(name) != level + 1) {
            problems.push_back(list_file + ": \"" + name + "\" must stand at index " + std::to_string(level + 1) +
                               " (found at " + std::to_string(list.index_of(name)) + ")");
        }
    }
    for (const std::string& scene : list.names()) {
        // The folder is passed on as this engine reports it; check_scene then makes a further
        // engine for the scene.
        std::vector<std::string> p = check_scene(engine.assets_dir(), scene);
        problems.insert(problems.end(), p.begin(), p.end());
    }
    return problems;
}

}  // namespace qx
