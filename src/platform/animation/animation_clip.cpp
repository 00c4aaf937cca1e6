/*
 * Turns JSON assets into keyframe clips and animator controllers, poses objects from clips and
 * calls clip events. The library returns a cached asset or reads and parses its file, and a
 * controller's states fetch their clips through the same library. Parsers check as they read, so
 * playback can rely on rising key times and a length above zero. Each level puts its place in
 * front of an error from below, as in "curves[2]: rotation[1]: keys must go forward in time".
 * During playback ClipPlayer writes the pose, while fire_clip_events separately handles the span
 * of time passed.
 */
#include "platform/animation/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/asset_file.hpp"
#include "platform/math.hpp"

namespace qx {

glm::vec3 sample_keys(const std::vector<Vec3Key>& keys, float t) {
    if (keys.empty()) return glm::vec3(0.0f);
    // These two checks do more than hold the end values: past them t lies strictly between the
    // first and last key, so the search below finds a key that has one before it.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Vec3Key& k) { return x < k.time; });
    auto prev = next - 1;
    // Key times strictly increase, so the divisor is never zero. With keys 0 at time 0 and 360 at
    // time 1, t = 0.25 gives u = 0.25 and the value 90.
    const float u = (t - prev->time) / (next->time - prev->time);
    return glm::mix(prev->value, next->value, u);
}

namespace {

// Appends to out, which must come in empty because the order check compares with its last key.
// Here and below, "return error = ..., false" sets the message first and then returns false
// through the comma operator.
bool parse_keys(const Json& j, float length, std::vector<Vec3Key>& out, std::string& error) {
    if (!j.is_array() || j.empty()) return error = "expected a list of [time, [x, y, z]] keys, got " + json_kind(j), false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const std::string at = "[" + std::to_string(i) + "]: ";
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            return error = at + "expected [time, [x, y, z]], got " + json_kind(k), false;
        Vec3Key key;
        key.time = k[0].get<float>();
        if (key.time < 0 || key.time > length)
            return error = at + "the time " + k[0].dump() + " lies outside the clip (0 to " + std::to_string(length) + ")", false;
        // Equal times are refused as well as falling ones: two keys at the same time would make
        // sample_keys divide by zero.
        if (!out.empty() && key.time <= out.back().time) return error = at + "keys must go forward in time", false;
        if (!read_vector3(k[1], key.value, error)) return error = at + error, false;
        out.push_back(key);
    }
    return true;
}

bool parse_curve(const Json& j, float length, AnimationCurve& c, std::string& error) {
    AssetReader r(j, error);
    if (!r.keys({"path", "position", "rotation", "scale"})) return false;
    if (j.contains("path")) {
        if (!j["path"].is_string()) return error = "path: expected a child path, got " + json_kind(j["path"]), false;
        c.path = j["path"].get<std::string>();
    }
    // A curve with only a path would animate nothing, so it is refused. An absent path is fine and
    // means the animated object itself.
    if (!j.contains("position") && !j.contains("rotation") && !j.contains("scale"))
        return error = "a curve needs position, rotation or scale keys", false;
    for (auto [key, list] : {std::pair{"position", &c.position}, {"rotation", &c.rotation}, {"scale", &c.scale}}) {
        // A message about a single key already begins with its index, so it joins directly, as in
        // "rotation[1]: ..."; one about the whole list needs the colon, as in "rotation: expected
        // a list ...".
        if (j.contains(key) && !parse_keys(j[key], length, *list, error)) return error = std::string(key) + (error.starts_with("[") ? "" : ": ") + error, false;
    }
    return true;
}

// A whole number of loop lengths from x, rounded towards -infinity or +infinity.
long long loops_from(float x, float length, bool up) {
    // Divided in double, so that a quotient just below a whole number is not rounded up to it
    // first. For x = -0.5 and length 1, up gives 0 and down gives -1.
    const double q = static_cast<double>(x) / length;
    return static_cast<long long>(up ? std::ceil(q) : std::floor(q));
}

}  // namespace

// Builds the clip in a local and moves it to out only at the end, so a failed parse leaves out as
// it was.
bool parse_animation_clip(const std::string& asset, const Json& j, AnimationClip& out, std::string& error) {
    AnimationClip c;
    c.asset = asset;
    AssetReader r(j, error);
    std::string wrap = "once";
    // The lower bound of 0.001 matters beyond tidiness: event playback divides by the length.
    if (!r.keys({"name", "length", "wrap", "curves", "events"}) || !r.text("name", c.name, true) ||
        !r.number("length", c.length, 0.001f, 3600, true) || !r.text("wrap", wrap))
        return false;
    if (wrap == "loop") c.wrap = WrapMode::loop;
    else if (wrap != "once") return error = "wrap: expected \"once\" or \"loop\", got " + json_kind(j["wrap"]), false;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return error = "curves: expected a list", false;
        for (std::size_t i = 0; i < j["curves"].size(); ++i) {
            // The length has been read by now, since key times, and event times further down, are
            // checked against it.
            AnimationCurve curve;
            if (!parse_curve(j["curves"][i], c.length, curve, error))
                return error = "curves[" + std::to_string(i) + "]: " + error, false;
            c.curves.push_back(std::move(curve));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return error = "events: expected a list", false;
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            AnimationEvent ev;
            AssetReader er(j["events"][i], error);
            if (!er.keys({"time", "call"}) || !er.number("time", ev.time, 0, c.length, true) || !er.text("call", ev.call, true))
                return error = "events[" + std::to_string(i) + "]: " + error, false;
            c.events.push_back(std::move(ev));
        }
        // Files may list events in any order. The sort is stable, so events at the same time keep
        // their file order.
        std::stable_sort(c.events.begin(), c.events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    out = std::move(c);
    return true;
}

// ---- playing a clip onto transforms ----

void ClipPlayer::bind(const AnimationClip& clip, GameObject& root) {
    bound_ = &clip;
    // One slot per curve, in curve order, so apply can use the same index for both. A path that
    // finds no child leaves its slot empty after a warning, and the other curves still play.
    targets_.assign(clip.curves.size(), Ref<Transform>());
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const std::string& path = clip.curves[i].path;
        Transform* t = path.empty() ? &root.transform() : root.transform().find(path);
        if (t) targets_[i] = Ref<Transform>(t);
        else
            root.engine().log().warning(root.path() + ": clip \"" + clip.name + "\" (" + clip.asset + ") animates \"" + path +
                                        "\", which is not there");
    }
}

void ClipPlayer::apply(const AnimationClip& clip, GameObject& root, float t) {
    // Children are looked up by path only when the clip changes or its curve count no longer fits,
    // which also keeps the missing-child warning from repeating each frame. The root is not part
    // of the test, so a player should serve one root only.
    if (bound_ != &clip || targets_.size() != clip.curves.size()) bind(clip, root);
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* target = targets_[i].get();
        if (!target) continue;
        const AnimationCurve& c = clip.curves[i];
        // A channel without keys is left alone; sampling it would give zero and overwrite the
        // position, rotation or scale set elsewhere.
        if (!c.position.empty()) target->set_local_position(sample_keys(c.position, t));
        // Angles are blended as Euler degrees before the conversion. From 0 to 360 this passes
        // through 180 and makes a whole turn, whereas blending the converted rotations would see
        // two equal ends and stand still.
        if (!c.rotation.empty()) target->set_local_rotation(from_euler(sample_keys(c.rotation, t)));
        if (!c.scale.empty()) target->set_local_scale(sample_keys(c.scale, t));
    }
}

namespace {
// Calls the operation on every behaviour of root that has it without arguments, not just the
// first, and returns whether there was at least one. Children of root are not asked.
bool call_event(const AnimationEvent& event, GameObject& root) {
    bool heard = false;
    for (Behaviour* b : root.get_components<Behaviour>()) {
        const OperationInfo* op = b->type_info() ? b->type_info()->operation(event.call, 0) : nullptr;
        if (!op) continue;
        heard = true;
        root.engine().guarded(*b, event.call, [&] { op->call(*b, {}); });
    }
    return heard;
}
}  // namespace

void fire_clip_events(const AnimationClip& clip, GameObject& root, float t0, float t1, bool& warned) {
    // A step of no length passes nothing, and without this check it would count as backwards
    // below.
    if (clip.events.empty() || t0 == t1) return;
    auto fire = [&](const AnimationEvent& e) {
        // The call comes first in the test, so the warned flag silences only the repeated warning
        // and never the event itself.
        if (call_event(e, root) || warned) return;
        warned = true;
        root.engine().log().warning(root.path() + ": no behaviour here has the operation \"" + e.call +
                                    "\" that an event of clip \"" + clip.name + "\" calls");
    };
    const bool forward = t1 > t0;
    const float length = clip.length;
    constexpr int most_passes = 64;  // a huge step through a tiny loop does not call for ever
    for (const AnimationEvent& e : clip.events) {
        if (clip.wrap == WrapMode::loop) {
            if (forward) {
                // k is the first pass in which the event lies at or after t0. With length 1, an
                // event at 0.25 and a step from 0.5 to 2.5, k starts at 1: the event fires for
                // 1.25 and 2.25, and 3.25 ends the loop.
                long long k = loops_from(t0 - e.time, length, true);
                for (int n = 0; n < most_passes && e.time + static_cast<float>(k) * length < t1; ++n, ++k) fire(e);
            } else {
                // The mirror image, with k the last pass at or before t0 and counting down. With
                // length 1, an event at 0.25 and a step from 0.5 to -1, it fires for 0.25 and
                // -0.75.
                long long k = loops_from(t0 - e.time, length, false);
                for (int n = 0; n < most_passes && e.time + static_cast<float>(k) * length > t1; ++n, --k) fire(e);
            }
        } else if (forward) {
            // The end t1 is normally left to the next step, but a clip that ends has none. With
            // length 1, a step from 0.9 to 1 therefore still fires an event at 1.
            if (e.time >= t0 && (e.time < t1 || t1 >= length)) fire(e);
        } else {
            // Backwards the clip ends at 0, so a step that arrives there includes an event at 0.
            if (e.time <= t0 && (e.time > t1 || t1 <= 0)) fire(e);
        }
    }
}

// ---- controllers ----

int AnimatorController::parameter_index(std::string_view name) const {
    // Conditions keep the index found here instead of the name, so the parameter list must not be
    // reordered once transitions are parsed.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::state_index(std::string_view name) const {
    // Finds the first match, which is the only one in a parsed controller because a second state
    // of the same name is refused.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

namespace {

bool parse_condition(const AnimatorController& c, const std::string& name, const Json& v, AnimatorCondition& out,
                     std::string& error) {
    out.parameter = c.parameter_index(name);
    if (out.parameter < 0) return error = name + ": no such parameter", false;
    const AnimatorParameter& p = c.parameters[static_cast<std::size_t>(out.parameter)];
    // A bool is stored as 1 or 0 and keeps the default test, equals, so both parameter types can
    // be compared as whole numbers.
    if (p.is_bool) {
        if (!v.is_boolean()) return error = name + ": expected true or false, got " + json_kind(v), false;
        out.value = v.get<bool>() ? 1 : 0;
        return true;
    }
    // A bare number is the short form of equals, again through the default test.
    if (v.is_number_integer()) {
        out.value = v.get<int>();
        return true;
    }
    static const std::pair<const char*, AnimatorCondition::Test> tests[] = {{"equals", AnimatorCondition::Test::equals},
                                                                           {"not_equals", AnimatorCondition::Test::not_equals},
                                                                           {"greater", AnimatorCondition::Test::greater},
                                                                           {"less", AnimatorCondition::Test::less}};
    // Exactly one test is allowed: {"greater": 1} is taken, while {"greater": 1, "less": 5} falls
    // through to the error.
    if (v.is_object() && v.size() == 1) {
        for (auto [key, test] : tests) {
            if (v.contains(key) && v[key].is_number_integer()) {
                out.test = test;
                out.value = v[key].get<int>();
                return true;
            }
        }
    }
    return error = name + ": expected a whole number or {\"equals\" | \"not_equals\" | \"greater\" | \"less\": n}, got " +
                   json_kind(v),
           false;
}

bool parse_transition(const AnimatorController& c, const Json& j, AnimatorTransition& t, std::string& error) {
    AssetReader r(j, error);
    std::string from, to;
    if (!r.keys({"from", "to", "when", "at_end"}) || !r.text("from", from, true) || !r.text("to", to, true) ||
        !r.boolean("at_end", t.at_end))
        return false;
    // The lookup also gives -1 for an unknown name, the same value that stands for "any", so the
    // next line checks the text again. A state called "any" could not be named as a source here.
    t.from = from == "any" ? -1 : c.state_index(from);
    if (from != "any" && t.from < 0) return error = "from: no state \"" + from + "\" (or \"any\")", false;
    t.to = c.state_index(to);
    if (t.to < 0) return error = "to: no state \"" + to + "\"", false;
    if (j.contains("when")) {
        if (!j["when"].is_object()) return error = "when: expected an object of parameter: value", false;
        for (const auto& [name, v] : j["when"].items()) {
            AnimatorCondition cond;
            if (!parse_condition(c, name, v, cond, error)) return error = "when: " + error, false;
            t.conditions.push_back(cond);
        }
    }
    // With neither, nothing would hold the transition back, as an empty list of conditions is met
    // at any moment.
    if (t.conditions.empty() && !t.at_end) return error = "a transition needs \"when\" conditions or \"at_end\"", false;
    return true;
}

}  // namespace

bool parse_animator_controller(const std::string& asset, const Json& j, AnimationLibrary& clips, AnimatorController& out,
                               std::string& error) {
    AnimatorController c;
    c.asset = asset;
    AssetReader r(j, error);
    if (!r.keys({"parameters", "entry", "states", "transitions"})) return false;
    // Parameters come first, then states, then transitions, whatever the order in the file:
    // transitions look up both of the others in c by name.
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) return error = "parameters: expected an object of name: default value", false;
        for (const auto& [name, v] : j["parameters"].items()) {
            AnimatorParameter p;
            p.name = name;
            if (v.is_boolean()) {
                p.is_bool = true;
                p.default_value = v.get<bool>() ? 1 : 0;
            } else if (v.is_number_integer()) {
                p.default_value = v.get<int>();
            } else {
                return error = "parameters: " + name + ": expected true, false or a whole number, got " + json_kind(v), false;
            }
            c.parameters.push_back(std::move(p));
        }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return error = "states: expected a list of at least one state", false;
    for (std::size_t i = 0; i < j["states"].size(); ++i) {
        const Json& sj = j["states"][i];
        const std::string at = "states[" + std::to_string(i) + "]: ";
        AnimatorStateInfo s;
        AssetReader sr(sj, error);
        std::string clip;
        if (!sr.keys({"name", "clip", "speed"}) || !sr.text("name", s.name, true) || !sr.text("clip", clip) ||
            !sr.number("speed", s.speed, -100, 100))
            return error = at + error, false;
        // Transitions and the entry name states by text, so a second state of the same name could
        // never be reached by it.
        if (c.state_index(s.name) >= 0) return error = at + "name: a second state \"" + s.name + "\"", false;
        // The assignment inside the test is intended: it stores the clip and checks it for null. A
        // state without a clip name is allowed and keeps a null clip, so users of s.clip must
        // expect that.
        if (!clip.empty() && !(s.clip = clips.clip(clip, &error))) return error = at + "clip: " + error, false;
        c.states.push_back(std::move(s));
    }
    std::string entry;
    if (!r.text("entry", entry)) return false;
    // Without an entry name the index stays 0, the first state, which exists because an empty list
    // was refused above.
    if (!entry.empty() && (c.entry = c.state_index(entry)) < 0) return error = "entry: no state \"" + entry + "\"", false;
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return error = "transitions: expected a list", false;
        for (std::size_t i = 0; i < j["transitions"].size(); ++i) {
            AnimatorTransition t;
            if (!parse_transition(c, j["transitions"][i], t, error))
                return error = "transitions[" + std::to_string(i) + "]: " + error, false;
            c.transitions.push_back(std::move(t));
        }
    }
    out = std::move(c);
    return true;
}

// ---- the library ----

namespace {
// Loads assets/FOLDER/NAME.json through parse into the cache.
template <class T, class Parse>
const T* load(Engine& engine, AssetCache<T>& cache, const char* folder, const char* what, std::string_view name,
              std::string* error, Parse&& parse) {
    // Only successes are cached: a known asset returns without touching the file, while a failed
    // one is read again on the next request.
    if (const T* known = cache.get(name)) return known;
    std::string file, e;
    Json j;
    T asset;
    if (read_json_asset(engine, folder, name, what, j, file, e)) {
        if (parse(j, asset, e)) return &cache.put(std::string(name), std::move(asset));
        // Parse errors get the file name in front here; a failed read leaves its own message in e
        // and skips this line.
        e = file + ": " + e;
    }
    if (error) *error = e;
    return nullptr;
}
}  // namespace

const AnimationClip* AnimationLibrary::clip(std::string_view asset, std::string* error) {
    return load(engine_, clips_, "animations", "animation clip", asset, error, [&](const Json& j, AnimationClip& c, std::string& e) {
        return parse_animation_clip(std::string(asset), j, c, e);
    });
}

const AnimatorController* AnimationLibrary::controller(std::string_view asset, std::string* error) {
    return load(engine_, controllers_, "animators", "animator controller", asset, error,
                [&](const Json& j, AnimatorController& c, std::string& e) {
                    // Passing this library on lets the controller's states load their clips into
                    // the same cache, so controllers that share a clip point to the same one.
                    return parse_animator_controller(std::string(asset), j, *this, c, e);
                });
}

const AnimationClip& AnimationLibrary::add_clip(AnimationClip clip) {
    // The name is copied before the move, since the moved clip can no longer be relied on to hold
    // it.
    std::string name = clip.asset;
    return clips_.put(name, std::move(clip));
}

const AnimatorController& AnimationLibrary::add_controller(AnimatorController controller) {
    std::string name = controller.asset;
    return controllers_.put(name, std::move(controller));
}

bool FieldCodec<const AnimationClip*>::from_json(const AnimationClip*& c, const Json& j, LoadContext& ctx, std::string& error) {
    // The scene file holds only a name; the callback turns it into a pointer to the library's
    // asset, and the library's reason for a failure comes back through why.
    return read_asset_name(c, j, "an animation clip asset", error, [&](const std::string& name, std::string* why) {
        return ctx.engine().system<AnimationLibrary>().clip(name, why);
    });
}

bool FieldCodec<const AnimatorController*>::from_json(const AnimatorController*& c, const Json& j, LoadContext& ctx, std::string& error) {
    // Loading a controller field can load clips too, so a broken clip shows up as an error of this
    // field.
    return read_asset_name(c, j, "an animator asset", error, [&](const std::string& name, std::string* why) {
        return ctx.engine().system<AnimationLibrary>().controller(name, why);
    });
}

}  // namespace qx
