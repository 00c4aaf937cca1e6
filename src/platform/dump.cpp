/*
 * Gathers the engine's state into one JSON tree and turns such a tree into text. The engine is
 * taken as const, so it is read through its const accessors. Reflected values go through the
 * codecs and field tables of the reflection layer, so new reflected fields appear without changes
 * here.
 */
#include "platform/dump.hpp"

#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

Json make_dump(const Engine& engine) {
    Json out;
    out["scene"] = engine.scene_name();
    out["build_index"] = engine.build_index();
    out["frame"] = engine.time().frame_count();
    out["time"] = engine.time().time();
    out["real_time"] = engine.time().real_since_startup();
    out["time_scale"] = engine.time().scale();

    // Starting from an explicit array makes an empty log come out as [] rather than null; prefs
    // and objects are set up likewise.
    Json log = Json::array();
    for (const LogLine& l : engine.log().lines()) log.push_back({{"level", to_string(l.level)}, {"text", l.text}});
    out["log"] = std::move(log);

    Json prefs = Json::object();
    for (const PrefEntry& e : engine.prefs().entries()) {
        if (e.is_float) prefs[e.key] = FieldCodec<float>::to_json(e.float_value);
        else prefs[e.key] = e.int_value;
    }
    out["prefs"] = std::move(prefs);

    Json objects = Json::array();
    engine.visit([&](GameObject& go) {
        Json o;
        o["path"] = go.path();
        o["name"] = go.name;
        o["tag"] = go.tag();
        o["layer"] = engine.layer_name(go.layer);
        o["active"] = go.active_self();
        o["active_in_hierarchy"] = go.active_in_hierarchy();
        o["position"] = FieldCodec<glm::vec3>::to_json(go.transform().position());
        o["rotation"] = FieldCodec<glm::vec3>::to_json(go.transform().euler_angles());
        Json comps = Json::array();
        for (const auto& c : go.components()) {
            // The transform is among the components too, but its pose is already written above.
            if (c.get() == &go.transform()) continue;
            Json cj;
            cj["type"] = std::string(c->type_name());
            cj["enabled"] = c->enabled();
            // A component without type information still gets its type and enabled flag, just no
            // "fields" key.
            if (const TypeInfo* t = c->type_info()) {
                Json fields = Json::object();
                for (const FieldInfo& f : t->fields) fields[f.name] = f.to_json(*c);
                cj["fields"] = std::move(fields);
            }
            comps.push_back(std::move(cj));
        }
        o["components"] = std::move(comps);
        objects.push_back(std::move(o));
        return true;
    });
    out["objects"] = std::move(objects);
    return out;
}

// The library's default handler throws on invalid UTF-8, which would lose the whole dump.
std::string dump_text(const Json& dump) { return dump.dump(1, ' ', false, Json::error_handler_t::replace); }

}  // namespace qx
