#include "app/level_bot.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>

#include "app/game_types.hpp"
#include "combat/aim_gun.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/camera.hpp"
#include "platform/dump.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/components.hpp"
#include "platform/prefs.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_system.hpp"
#include "level/enemy_moniter.hpp"
#include "level/skull_death.hpp"
#include "level/star_contact.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/buffer_stop.hpp"
#include "trains/driver.hpp"
#include "trains/train_bot_controller.hpp"

namespace qx {

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float cruise = 9;            // the speed control's setting, of 10
constexpr float horizon = 700;         // metres of track looked ahead
constexpr float join = 0.75f;          // rail ends this close meet
constexpr float pickup_reach = 2.5f;   // a pickup this far beside the track is on it
constexpr float vehicle_reach = 4.5f;  // half a wagon and the sensor, with room to spare
constexpr float nose_ahead = 2.7f;     // the crash sensor, ahead of the locomotive
constexpr float decide_every = 0.2f;   // seconds
constexpr float warning_time = 4.5f;   // a collision foreseen this far ahead is avoided
constexpr float fatal_end = 14;        // an open end nearer than this cannot be avoided
constexpr float crawl = 3;             // the speed a pickup before an open end is crept up to
constexpr float crawl_end = 4;         // how near an open end a crawling locomotive comes

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

struct Piece {
    std::vector<glm::vec3> points;  // world
    GameObject* object = nullptr;
    int switch_index = -1;  // the switch whose arm it is, or -1
    int arm = -1;
};

// A switch the switch button flips: the arms it shows after k taps.
struct SwitchModel {
    Component* component = nullptr;
    bool three_way = false;
    std::vector<GameObject*> arms;
    bool near_train = false;  // the train is about to hold it: a tap now might come too late

    bool free() const {
        return three_way ? static_cast<AnimatedSwitch3way*>(component)->Active
                         : static_cast<AnimatedSwitch2way*>(component)->Active;
    }
    bool shown_after(int arm, int taps) const {
        bool now = arms[static_cast<std::size_t>(arm)] && arms[static_cast<std::size_t>(arm)]->active_self();
        if (taps == 0 || !free()) return now;
        if (!three_way) return taps % 2 ? !now : now;
        int c = static_cast<AnimatedSwitch3way*>(component)->onoff1;
        if (c < 0 || c > 3) return now;
        static constexpr int route[] = {1, 3, 1, 4};
        int r = route[(c + taps - 1) % 4];
        return r == 1 ? arm <= 1 : arm == r - 1;
    }
};

// A skull guard before a three-way switch: a train reaching it has the switch set for it.
struct Guard {
    glm::vec3 position;
    int switch_index;
    int arm;  // 0: the straight route; 2, 3 or 4: that branch
};

struct Mover {
    glm::vec3 position;
    glm::vec3 velocity;
};

struct PathEvents {
    float pickup = inf;       // along the path to the first pickup
    float end = inf;          // where the track ends
    bool open_end = false;    // ...without a buffer stop
    std::vector<glm::vec3> samples;  // the path's first metres, one point a metre
};

// The point at distance along a sampled path (its last point beyond it).
glm::vec3 point_at(const std::vector<glm::vec3>& samples, float along) {
    if (samples.empty()) return glm::vec3(0);
    std::size_t i = static_cast<std::size_t>(std::max(0.0f, along));
    if (i + 1 >= samples.size()) return samples.back();
    float f = std::max(0.0f, along) - static_cast<float>(i);
    return samples[i] + (samples[i + 1] - samples[i]) * f;
}

// Seconds until a vehicle is foreseen at the locomotive's nose; nose(t) is where the nose will be.
template <class Nose>
float collision_time(const std::vector<Mover>& vehicles, Nose nose) {
    for (float time = 0; time <= warning_time; time += 0.1f) {
        glm::vec2 at = flat(nose(time));
        for (const Mover& m : vehicles) {
            if (glm::length(flat(m.position + m.velocity * time) - at) < vehicle_reach) return time;
        }
    }
    return inf;
}

}  // namespace

struct LevelBot::State {
    std::vector<Piece> pieces;
    std::vector<SwitchModel> switches;
    std::vector<glm::vec3> buffer_stops;
    std::vector<Guard> guards;
    std::vector<glm::vec3> pickups;
    std::vector<Mover> vehicles;
    std::unordered_map<const GameObject*, glm::vec3> last_seen;
    float seen_at = -1;

    Driver* driver = nullptr;
    Ref<Driver> same_train;  // absent once the scene that held the train is gone
    double next_decision = 0.5;
    int pending_taps = 0;
    double tap_ready = 0;
    bool started = false;
    float chosen_speed = 0;
    double field_ready = 0;

    // The robot: when it may go out next, when it set out (-1: it is in), its next tap.
    double robot_ready = 15;
    double robot_out = -1;
    double next_tap = 0;
    std::int64_t finger = std::int64_t(1) << 50;
};

LevelBot::LevelBot(Engine& engine, std::ostream* trace)
    : engine_(engine), trace_(trace), state_(std::make_unique<State>()) {}
LevelBot::~LevelBot() = default;

namespace {

// The button whose click calls an operation of that name, when it can be tapped.
GameObject* control_calling(Engine& engine, std::string_view operation, std::string_view not_operation = {}) {
    GameObject* found = nullptr;
    engine.visit([&](GameObject& go) {
        Button* b = go.get_component<Button>();
        if (!b || !b->is_interactable()) return true;
        bool calls = false, excluded = false;
        for (const EventBinding& e : b->on_click.bindings()) {
            auto dot = e.call.rfind('.');
            std::string_view op = std::string_view(e.call).substr(dot == std::string::npos ? 0 : dot + 1);
            calls |= op == operation;
            excluded |= !not_operation.empty() && op == not_operation;
        }
        if (calls && !excluded) found = &go;
        return found == nullptr;
    }, false);
    return found;
}

Slider* speed_control(Engine& engine) {
    Slider* found = nullptr;
    engine.visit([&](GameObject& go) {
        Slider* s = go.get_component<Slider>();
        if (!s || !s->is_interactable()) return true;
        for (const EventBinding& e : s->on_value_changed.bindings()) {
            if (e.call.ends_with(".SpeedSlider")) found = s;
        }
        return found == nullptr;
    }, false);
    return found;
}

// A finger's tap on the ground at world, moved towards from until it lies well inside the screen
// and clear of the control bar. False when no such point shows.
bool tap_ground(Engine& engine, glm::vec3 from, glm::vec3 world, std::int64_t finger) {
    Camera* camera = Camera::main(engine);
    if (!camera) return false;
    Input& input = engine.system<Input>();
    const glm::vec2 size = input.screen_size();
    for (int i = 0; i < 8; ++i, world = (world + from) * 0.5f) {
        glm::vec3 px = camera->world_to_screen_point(world);
        if (px.z <= 0 || px.x < size.x * 0.25f || px.x > size.x * 0.75f || px.y < size.y * 0.2f || px.y > size.y * 0.8f)
            continue;
        input.inject_touch_down(finger, glm::vec2(px));
        input.inject_touch_up(finger, glm::vec2(px));
        return true;
    }
    return false;
}

void point_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float& t, float& dist) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
    dist = glm::length(p - (a + ab * t));
}

class Tracer {
public:
    Tracer(const LevelBot::State& s, int taps) : s_(s) {
        live_.resize(s.pieces.size());
        for (std::size_t i = 0; i < s.pieces.size(); ++i) {
            const Piece& p = s.pieces[i];
            if (p.switch_index < 0) {
                live_[i] = p.object->active_in_hierarchy();
            } else {
                Transform* parent = p.object->transform().parent();
                bool around = !parent || parent->game_object().active_in_hierarchy();
                live_[i] = around && s.switches[static_cast<std::size_t>(p.switch_index)].shown_after(p.arm, taps);
            }
        }
    }

    // Follows the live track from position along direction.
    PathEvents trace(glm::vec3 position, glm::vec3 direction) const {
        PathEvents ev;
        std::vector<bool> live = live_;  // guards passed on the way set their switches
        int piece = -1, vertex = 0, step = 1;
        glm::vec3 q{};
        {
            float best = 2.5f;
            for (std::size_t i = 0; i < s_.pieces.size(); ++i) {
                if (!live[i]) continue;
                const auto& pts = s_.pieces[i].points;
                for (std::size_t j = 0; j + 1 < pts.size(); ++j) {
                    float t, d;
                    point_segment(flat(position), flat(pts[j]), flat(pts[j + 1]), t, d);
                    glm::vec3 seg = pts[j + 1] - pts[j];
                    float align = std::fabs(glm::dot(glm::normalize(flat(seg)), glm::normalize(flat(direction))));
                    float score = d + (1 - align) * 2;
                    if (score < best) {
                        best = score;
                        piece = static_cast<int>(i);
                        step = glm::dot(flat(seg), flat(direction)) >= 0 ? 1 : -1;
                        vertex = step > 0 ? static_cast<int>(j) : static_cast<int>(j) + 1;
                        q = pts[j] + seg * t;
                    }
                }
            }
        }
        if (piece < 0) {
            ev.end = 0;
            ev.open_end = true;
            return ev;
        }
        float along = 0;
        glm::vec3 last_dir = direction;
        while (along < horizon) {
            const auto& pts = s_.pieces[static_cast<std::size_t>(piece)].points;
            int next = vertex + step;
            glm::vec3 v = pts[static_cast<std::size_t>(next)];
            glm::vec3 seg = v - q;
            float len = glm::length(flat(seg));
            if (len > 1e-4f) {
                look_at_segment(q, v, along, ev);
                pass_guards(q, v, live);
                last_dir = seg / len;
                along += len;
            }
            q = v;
            vertex = next;
            if (vertex != 0 && vertex != static_cast<int>(pts.size()) - 1) continue;
            // The end of this piece: the live piece that goes on from here, if any.
            int best = -1, best_vertex = 0, best_step = 1;
            float best_align = 0.5f;
            for (std::size_t i = 0; i < s_.pieces.size(); ++i) {
                if (!live[i] || static_cast<int>(i) == piece) continue;
                const auto& o = s_.pieces[i].points;
                for (int endpoint : {0, static_cast<int>(o.size()) - 1}) {
                    if (glm::length(o[static_cast<std::size_t>(endpoint)] - q) > join) continue;
                    int inward = endpoint == 0 ? 1 : -1;
                    glm::vec3 out = o[static_cast<std::size_t>(endpoint + inward)] - o[static_cast<std::size_t>(endpoint)];
                    float align = glm::dot(glm::normalize(flat(out)), glm::normalize(flat(last_dir)));
                    if (align > best_align) {
                        best_align = align;
                        best = static_cast<int>(i);
                        best_vertex = endpoint;
                        best_step = inward;
                    }
                }
            }
            if (best < 0) {
                ev.end = along;
                ev.open_end = true;
                for (glm::vec3 b : s_.buffer_stops) {
                    if (glm::length(flat(b - q)) < 6) ev.open_end = false;
                }
                return ev;
            }
            piece = best;
            vertex = best_vertex;
            step = best_step;
        }
        return ev;
    }

private:
    // A guard beside the segment sets its switch: the straight route, or one branch with the
    // straight arm left as it is.
    void pass_guards(glm::vec3 a, glm::vec3 b, std::vector<bool>& live) const {
        for (const Guard& g : s_.guards) {
            float t, d;
            point_segment(flat(g.position), flat(a), flat(b), t, d);
            if (d > 2) continue;
            for (std::size_t i = 0; i < s_.pieces.size(); ++i) {
                const Piece& p = s_.pieces[i];
                if (p.switch_index != g.switch_index) continue;
                if (g.arm == 0) live[i] = p.arm <= 1;
                else if (p.arm >= 1) live[i] = p.arm == g.arm - 1;
            }
        }
    }

    void look_at_segment(glm::vec3 a, glm::vec3 b, float along, PathEvents& ev) const {
        float len = glm::length(flat(b - a));
        for (glm::vec3 p : s_.pickups) {
            float t, d;
            point_segment(flat(p), flat(a), flat(b), t, d);
            if (d < pickup_reach && std::fabs(p.y - a.y) < 4) ev.pickup = std::min(ev.pickup, along + t * len);
        }
        if (ev.samples.empty()) ev.samples.push_back(a);
        while (static_cast<float>(ev.samples.size()) < std::min(along + len, sampled)) {
            float at = static_cast<float>(ev.samples.size()) - along;
            ev.samples.push_back(a + (b - a) * (at / len));
        }
    }

    static constexpr float sampled = 80;  // metres

    const LevelBot::State& s_;
    std::vector<bool> live_;
};

}  // namespace

void LevelBot::step() {
    // A new scene (the menu's level, a replay): everything seen so far belongs to the old one.
    if (state_->driver && !state_->same_train) state_ = std::make_unique<State>();
    State& s = *state_;
    const double now = engine_.time().real_since_startup();
    if (!s.driver) {
        GameObject* loco = engine_.find_with_tag(tags::GoodTrain);
        s.driver = loco ? loco->get_component<Driver>() : nullptr;
        if (!s.driver) return;
        s.same_train = Ref<Driver>(s.driver);
        // The track: every rail but roads, and the switches whose arms the button flips.
        std::unordered_map<const GameObject*, std::pair<int, int>> arm_of;
        for (auto* sw : engine_.find_objects_of_type<AnimatedSwitch2way>()) {
            s.switches.push_back({sw, false, {sw->Arm1.get(), sw->Arm2.get()}});
        }
        for (auto* sw : engine_.find_objects_of_type<AnimatedSwitch3way>()) {
            s.switches.push_back({sw, true, {sw->Arm1.get(), sw->Arm2.get(), sw->Arm3.get(), sw->Arm4.get()}});
        }
        for (std::size_t i = 0; i < s.switches.size(); ++i) {
            for (std::size_t a = 0; a < s.switches[i].arms.size(); ++a) {
                if (s.switches[i].arms[a]) arm_of[s.switches[i].arms[a]] = {static_cast<int>(i), static_cast<int>(a)};
            }
        }
        for (SkullDeath* g : engine_.find_objects_of_type<SkullDeath>()) {
            if (!(g->threewayswitch || g->threewayswitch_branched) || !g->ParentSwitch) continue;
            for (std::size_t i = 0; i < s.switches.size(); ++i) {
                if (s.switches[i].three_way && &s.switches[i].component->game_object() == g->ParentSwitch.get())
                    s.guards.push_back({g->transform().position(), static_cast<int>(i), g->threewayswitch ? 0 : g->arm});
            }
        }
        engine_.visit([&](GameObject& go) {
            for (Rail* r : go.get_components<Rail>()) {
                if (r->visual == "road") continue;
                Piece p;
                p.object = &go;
                if (auto it = arm_of.find(&go); it != arm_of.end()) std::tie(p.switch_index, p.arm) = it->second;
                for (glm::vec3 v : r->local_points()) p.points.push_back(go.transform().transform_point(v));
                if (p.points.size() >= 2) s.pieces.push_back(std::move(p));
            }
            if (go.get_component<BufferStop>()) s.buffer_stops.push_back(go.transform().position());
            return true;
        }, true);
    }
    Driver& driver = *s.driver;
    if (driver.FinishUpBool) return;
    if (robot(now)) return;

    if (!s.started) {
        if (GameObject* play = control_calling(engine_, "GogoStart")) {
            click(play->path());
            s.started = true;
            s.tap_ready = now + 0.3;
            s.next_decision = now + 0.5;
        }
        return;
    }
    if (s.pending_taps > 0) {
        if (now < s.tap_ready) return;
        if (GameObject* b = control_calling(engine_, "Switcher", "GogoStart")) click(b->path());
        --s.pending_taps;
        s.tap_ready = now + 0.1;
        s.next_decision = now + 0.15;
        return;
    }
    if (now < s.next_decision) return;
    s.next_decision = now + decide_every;

    // What the scene shows now.
    const float t_now = static_cast<float>(now);
    const float dt_seen = s.seen_at < 0 ? 0 : t_now - s.seen_at;
    s.pickups.clear();
    engine_.visit([&](GameObject& go) {
        if (StarContact* p = go.get_component<StarContact>(); p && !p->Lift) s.pickups.push_back(go.transform().position());
        return true;
    }, false);
    s.vehicles.clear();
    std::unordered_map<const GameObject*, glm::vec3> seen;
    for (std::string_view tag : {tags::DeathTrain, tags::DeathWagon, tags::DeathWagon_first, tags::DeathCar}) {
        for (GameObject* go : engine_.find_all_with_tag(tag)) {
            glm::vec3 p = go->transform().position();
            glm::vec3 v{0};
            if (auto it = s.last_seen.find(go); it != s.last_seen.end() && dt_seen > 0) v = (p - it->second) / dt_seen;
            seen[go] = p;
            s.vehicles.push_back({p, v});
        }
    }
    s.last_seen = std::move(seen);
    s.seen_at = t_now;

    Transform& loco = driver.transform();
    const glm::vec3 pos = loco.position();
    const glm::vec3 fwd = loco.forward();
    for (SwitchModel& m : s.switches) {
        m.near_train = false;
        const BoxCollider* box = m.component->game_object().get_component<BoxCollider>();
        if (!box) continue;
        const Transform& t = m.component->transform();
        for (const Ref<Rigidbody>& body : driver.TrailersPositive) {
            if (!body) continue;
            glm::vec3 local = t.inverse_transform_point(body->transform().position()) - box->center;
            glm::vec3 reach = box->size * 0.5f + glm::vec3(5, 5, 5);
            m.near_train |= std::fabs(local.x) < reach.x && std::fabs(local.z) < reach.z;
        }
    }
    // Backing, the last wagon leads by the length of the train.
    float length = 0;
    for (const Ref<Rigidbody>& body : driver.TrailersPositive) {
        if (body) length = std::max(length, glm::length(flat(body->transform().position() - pos)));
    }

    // Every choice: taps of the switch button, then forwards, backwards or a stand.
    const bool three = std::any_of(s.switches.begin(), s.switches.end(), [](const SwitchModel& m) { return m.three_way; });
    // A switch the train is running onto may or may not take a tap: no taps until it holds it.
    const bool racing = std::any_of(s.switches.begin(), s.switches.end(), [](const SwitchModel& m) { return m.near_train && m.free(); });
    // A guard shows a three-way switch straight without moving its cycle on, so one arm can be
    // four taps away.
    const int max_taps = s.switches.empty() || racing ? 0 : three ? 4 : 1;
    struct Choice {
        int taps;
        float speed;
        float score;
    };
    std::vector<Choice> choices;
    for (int taps = 0; taps <= max_taps; ++taps) {
        Tracer tracer(s, taps);
        for (float dir : {1.0f, -1.0f, 0.0f}) {
            float speed = dir * cruise;
            PathEvents ahead = tracer.trace(pos, fwd);
            PathEvents motion = dir < 0 ? tracer.trace(pos, -fwd) : ahead;
            // A pickup just before an open end is crept up to; one the crawl stops short of is
            // out of reach, or the bot would turn and come back for it at the line for ever.
            const float to_end = motion.end - (dir < 0 ? length : 0);
            const bool near_end = dir != 0 && motion.open_end && to_end < fatal_end;
            if (motion.open_end && motion.pickup > motion.end - crawl_end + pickup_reach) motion.pickup = inf;
            if (near_end && motion.pickup < motion.end && to_end > crawl_end) speed = dir * crawl;
            // Backing, the nose follows the locomotive; otherwise it leads on the track ahead.
            float collision = collision_time(s.vehicles, [&](float time) {
                return dir < 0 ? point_at(motion.samples, cruise * time - nose_ahead)
                               : point_at(ahead.samples, nose_ahead + speed * time);
            });
            float score;
            if (near_end && speed != dir * crawl) score = -10000 + motion.end;
            else if (collision < warning_time) score = -5000 + collision * 100;
            else if (dir == 0) score = -1000;  // standing is for letting danger pass
            else if (dir * static_cast<float>(driver.buffer_block) > 0) score = -2000;  // against a buffer stop
            else if (motion.pickup < motion.end) score = 1000 - motion.pickup;
            else score = std::min(motion.end, horizon) * 0.02f - 60 - (dir < 0 ? 10 : 0);  // forwards, facing the switches
            score -= static_cast<float>(taps) * 2;
            if (speed != s.chosen_speed) score -= 5;  // keep to a choice that stays as good
            choices.push_back({taps, speed, score});
        }
    }
    // Steady driving, as a child drives: with a pickup ahead, turning back is for danger only.
    bool going_well = std::any_of(choices.begin(), choices.end(), [&](const Choice& c) {
        return c.speed * s.chosen_speed > 0 && c.score > 0;
    });
    Choice best{0, 0, -inf};
    for (Choice c : choices) {
        if (going_well && c.speed * s.chosen_speed < 0) c.score -= 400;
        if (c.score > best.score) best = c;
    }
    const int best_taps = best.taps;
    const float best_speed = best.speed;
    const float best_score = best.score;
    if (trace_ && (best_taps || best_speed != s.chosen_speed)) {
        *trace_ << "bot " << engine_.time().time() << " s at (" << pos.x << ", " << pos.z << "): " << best_taps
                << " taps, speed " << best_speed << ", score " << best_score << ", " << s.pickups.size() << " pickups\n";
    }
    s.pending_taps = best_taps;
    if (best_speed != s.chosen_speed || std::fabs(driver.trainspeed - best_speed) > 0.5f) {
        if (Slider* slider = speed_control(engine_)) {
            // The lever already at the setting (the robot came home, a buffer stop) is moved off
            // it and back, as a finger would, so the train hears it.
            if (slider->value() == best_speed) slide(slider->game_object().path(), 0);
            slide(slider->game_object().path(), best_speed);
            s.chosen_speed = best_speed;
        }
    }

    // The force field, when enemy guns are near and a charge is there.
    if (now >= s.field_ready) {
        if (GameObject* ff = control_calling(engine_, "StartActivateForceField")) {
            bool threat = false;
            for (std::string_view tag : {tags::AimGunBad, tags::Plane}) {
                for (GameObject* g : engine_.find_all_with_tag(tag)) threat |= glm::length(g->transform().position() - pos) < 45;
            }
            if (threat) {
                click(ff->path());
                s.field_ready = now + 8;
            }
        }
    }
}

void LevelBot::click(const std::string& path) {
    std::string error;
    if (!ui_click(engine_, path, error)) problem("bot: tap on " + path + ": " + error);
}

void LevelBot::slide(const std::string& path, float value) {
    std::string error;
    if (!ui_set_slider(engine_, path, value, error)) problem("bot: speed control " + path + ": " + error);
}

// On the level's own log, so every command that runs the bot reports it as an error of the run;
// once each, as the same tap is tried again every decision.
void LevelBot::problem(std::string text) {
    if (std::find(problems_.begin(), problems_.end(), text) != problems_.end()) return;
    engine_.log().error(text);
    problems_.push_back(std::move(text));
}

bool LevelBot::robot(double now) {
    State& s = *state_;
    TrainBotController* walker = nullptr;
    for (TrainBotController* c : engine_.find_objects_of_type<TrainBotController>()) walker = c;
    if (walker || s.robot_out >= 0) {
        // Out as the robot: to the enemy post nearest home, a while there, then home again,
        // where it turns back into the train.
        if (s.robot_out < 0) s.robot_out = now;
        if (!walker) {
            if (s.driver->is_active_and_enabled() && now - s.robot_out > 6) {
                s.robot_out = -1;
                s.robot_ready = now + 120;
                s.chosen_speed = 0;
                return false;
            }
            return true;
        }
        if (now < s.next_tap) return true;
        s.next_tap = now + 1.5;
        const glm::vec3 at = walker->transform().position();
        const glm::vec3 home = walker->transformPosition;
        GameObject* post = nullptr;
        for (GameObject* g : engine_.find_all_with_tag(tags::WeaponsTargetBad)) {
            if (!post || glm::length(g->transform().position() - home) < glm::length(post->transform().position() - home))
                post = g;
        }
        bool going_home = now - s.robot_out > 25 || !post;
        glm::vec3 goal = going_home ? home : post->transform().position() + glm::normalize(home - post->transform().position() + glm::vec3(1e-3f, 0, 0)) * 6.0f;
        if (trace_) *trace_ << "bot " << engine_.time().time() << " s: the robot walks " << (going_home ? "home" : "to " + post->path()) << "\n";
        tap_ground(engine_, at, goal, s.finger++);
        return true;
    }
    if (now < s.robot_ready) return false;
    GameObject* button = control_calling(engine_, "ReleaseTheTrainBot");
    if (!button) return false;
    // Only to a post the robot can walk to and back within its trip.
    bool near = false;
    for (GameObject* g : engine_.find_all_with_tag(tags::WeaponsTargetBad)) {
        near |= glm::length(flat(g->transform().position() - s.driver->transform().position())) < 75;
    }
    if (!near) return false;
    // The train stands while the robot is out: not where an enemy gun reaches it.
    for (GameObject* g : engine_.find_all_with_tag(tags::AimGunBad)) {
        const AimGun* gun = g->get_component<AimGun>();
        const glm::vec3 apart = g->transform().position() - s.driver->transform().position();
        if (gun && gun->is_active_and_enabled() && glm::dot(apart, apart) < gun->closestDistance) return false;
    }
    // Only where no vehicle is about: the train stands while the robot is out.
    for (const Mover& m : s.vehicles) {
        if (glm::length(flat(m.position - s.driver->transform().position())) < 40) return false;
    }
    if (trace_) *trace_ << "bot " << engine_.time().time() << " s: out as the robot\n";
    click(button->path());
    s.robot_out = now;
    return true;
}

Json to_json(const BotResult& r) {
    return {{"scene", r.scene}, {"difficulty", r.difficulty}, {"seed", r.seed},     {"outcome", r.outcome},
            {"how", r.how},     {"time", r.time},             {"stars", r.stars},   {"coins", r.coins},
            {"frames", r.frames}, {"errors", r.errors}};
}

BotResult play_level(const BotOptions& o) {
    BotResult r;
    r.scene = o.scene;
    r.difficulty = o.difficulty;
    r.seed = o.seed;
    register_game_types();
    EngineOptions eo;
    eo.assets_dir = o.assets_dir;
    eo.seed = o.seed;
    eo.prefs_path = ":memory:";
    Engine engine(eo);
    engine.prefs().set_int(keys::difficultyLevelQuorlex, o.difficulty);
    engine.prefs().set_int(keys::Quorlex_GunPower, o.gun_power);
    std::string error;
    if (!engine.load_scene_now(o.scene, &error)) {
        r.outcome = "error";
        r.errors.push_back(error);
        return r;
    }
    LevelBot bot(engine, o.trace);
    const float dt = static_cast<float>(1.0 / o.fps);
    Driver* driver = nullptr;
    while (engine.time().time() < o.limit && engine.scene_name() == o.scene) {
        bot.step();
        engine.tick(dt);
        ++r.frames;
        if (!driver) {
            GameObject* loco = engine.find_with_tag(tags::GoodTrain);
            driver = loco ? loco->get_component<Driver>() : nullptr;
        }
        if (driver && driver->FinishUpBool) break;
    }
    r.time = engine.time().time();
    if (!o.dump.empty()) {
        std::ofstream f(o.dump);
        f << make_dump(engine).dump(1) << "\n";
        if (!f) r.errors.push_back(o.dump + ": cannot be written");
    }
    if (GameObject* tally = engine.find_with_tag(tags::EnemyMoniter)) {
        if (auto* moniter = tally->get_component<EnemyMoniter>()) r.stars = moniter->StarsQuantity;
    }
    r.coins = engine.prefs().get_int(keys::QuorlexWealthStatus);
    for (const LogLine& l : engine.log().lines()) {
        if (l.level == LogLevel::error) r.errors.push_back(l.text);  // the bot's taps it could not make too
    }
    if (!driver || !driver->FinishUpBool) {
        r.outcome = "timeout";
    } else if (engine.prefs().get_int(level_won_key(o.scene)) != 0) {
        r.outcome = "won";
        r.how = star_quota(o.difficulty) > 0 && r.stars >= star_quota(o.difficulty) ? "stars" : "enemies";
    } else {
        r.outcome = "lost";
        glm::vec3 p = driver->transform().position();
        bool crash = false;
        for (std::string_view tag : {tags::DeathTrain, tags::DeathWagon, tags::DeathWagon_first, tags::DeathCar}) {
            for (GameObject* go : engine.find_all_with_tag(tag)) crash |= glm::length(go->transform().position() - p) < 8;
        }
        if (!driver->transform().find(paths::HeightAdjuster)) r.how = "shot";
        else if (crash) r.how = "crash";
        else if (p.y < -2) r.how = "fall";
        else r.how = "ground";
    }
    return r;
}

}  // namespace qx
