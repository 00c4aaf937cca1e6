/*
 * Looks up component types, their fields and their operations by name, and converts loosely typed
 * values and JSON into what those fields and operations take. A call by name goes through
 * operation_for_call, which picks the operation by name and argument count and has convert_value
 * fit the argument; call_operation then runs it. Field values go through the codecs, which check
 * the JSON first and assign the field last. The one shared state is the global Registry, filled on
 * first use. Bad input is answered with false or null, with an error text from the codecs and
 * operation_for_call; only a clash of type names throws.
 */
#include "platform/reflection.hpp"

#include <cmath>
#include <limits>

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/render/color.hpp"

namespace qx {

// The phrases complete "the argument of ... must be ..." in operation_for_call, so each carries
// its own article.
std::string_view to_string(ValueKind kind) {
    switch (kind) {
        case ValueKind::boolean: return "true or false";
        case ValueKind::integer: return "a whole number";
        case ValueKind::number: return "a number";
        case ValueKind::text: return "a text";
        case ValueKind::object: return "an object";
    }
    return "a value";
}

// Only the two numeric kinds convert into each other; a bool never passes as a number, nor a
// number as text. On false, out is left as it was.
bool convert_value(const Value& in, ValueKind want, Value& out) {
    switch (want) {
        case ValueKind::boolean:
            if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
            return false;
        case ValueKind::integer:
            if (auto* i = std::get_if<int>(&in)) return out = *i, true;
            // A float passes as an integer only when it is whole: 3.0 gives 3, 2.5 is refused. The
            // bound lies below the largest int, so the cast is always defined, and it turns
            // infinities away; NaN fails the floor comparison.
            if (auto* f = std::get_if<float>(&in); f && std::floor(*f) == *f && std::fabs(*f) < 2.1e9f)
                return out = static_cast<int>(*f), true;
            return false;
        case ValueKind::number:
            if (auto* f = std::get_if<float>(&in)) return out = *f, true;
            // Large integers round to the nearest float: 16777217 arrives as 16777216.
            if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
            return false;
        case ValueKind::text:
            if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
            return false;
        case ValueKind::object:
            if (auto* o = std::get_if<Ref<GameObject>>(&in)) return out = *o, true;
            return false;
    }
    return false;
}

Value value_from_json(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() && j.get<long long>() >= std::numeric_limits<int>::min() &&
        j.get<long long>() <= std::numeric_limits<int>::max())
        return static_cast<int>(j.get<long long>());
    // Integers too large for int end up here as floats, so 3000000000 becomes 3e9f.
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    // Null, lists and objects give an empty Value.
    return {};
}

const OperationInfo* operation_for_call(const TypeInfo* type, std::string_view name, const Value& arg, Value& converted,
                                        std::string& error) {
    // An empty arg means a call without arguments, so it selects the overload with no parameters,
    // not one whose parameter is left unset.
    const bool with_arg = !std::holds_alternative<std::monostate>(arg);
    const OperationInfo* op = type ? type->operation(name, with_arg ? 1 : 0) : nullptr;
    if (!op) {
        error = "no operation \"" + std::string(name) + "\" " + (with_arg ? "taking one argument" : "without arguments") +
                " to call by name";
        return nullptr;
    }
    // Cleared first, because call_operation decides from converted whether to pass an argument; a
    // value left from an earlier call would be passed on.
    converted = {};
    if (with_arg && !convert_value(arg, op->params[0], converted)) {
        error = "the argument of \"" + std::string(name) + "\" must be " + std::string(to_string(op->params[0]));
        return nullptr;
    }
    return op;
}

// ---- TypeInfo and Registry ----

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

// The arity must match exactly. Overloads that differ only in parameter kinds are not told apart:
// the last registered one is returned.
const OperationInfo* TypeInfo::operation(std::string_view n, std::size_t arity) const {
    // Later registrations (a subclass) win over the base's of the same shape.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
        if (it->name == n && it->params.size() == arity) return &*it;
    }
    return nullptr;
}

bool TypeInfo::has_operation(std::string_view n) const {
    for (const auto& op : operations) {
        if (op.name == n) return true;
    }
    return false;
}

// Compares addresses, not names, which works because the registry keeps one TypeInfo per type. A
// type counts as being itself.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

void register_platform_types(Registry& registry);

Registry& Registry::global() {
    // Allocated once and never deleted, so descriptions stay usable while other static objects are
    // destroyed. Registration gets the registry as a parameter, since calling global() from inside
    // this initialiser would re-enter it.
    static Registry* registry = [] {
        auto* r = new Registry();
        register_platform_types(*r);
        return r;
    }();
    return *registry;
}

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    if (auto it = by_type_.find(info->type); it != by_type_.end()) {
        // A type describes itself the same way every time: keep the first description, so
        // pointers to its fields and operations (bindings, delayed calls) stay valid.
        return *it->second;
    }
    // Checked before anything is stored, so a throw leaves the registry unchanged.
    if (by_name_.count(info->name)) throw std::logic_error("two component types registered as " + info->name);
    // Taken before the move below. The maps hold plain pointers to the TypeInfo, which stays put
    // when types_ grows because the vector owns it through unique_ptr.
    TypeInfo& ref = *info;
    by_name_[ref.name] = &ref;
    by_type_[ref.type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(const std::type_info& type) const {
    auto it = by_type_.find(std::type_index(type));
    return it == by_type_.end() ? nullptr : it->second;
}

const TypeInfo* find_type_info(const std::type_info& type) { return Registry::global().find(type); }

bool type_is_a(const TypeInfo& type, const TypeInfo& base) { return type.is_a(base); }

// ---- codecs ----

std::string json_kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + j.dump();
        case Json::value_t::string: return "the text " + j.dump();
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        // Covers nlohmann's binary and discarded values.
        default: return "something else";
    }
}

bool FieldCodec<int>::from_json(int& v, const Json& j, LoadContext&, std::string& error) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long x = j.get<long long>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return error = "the number " + j.dump() + " is out of range", false;
        v = static_cast<int>(x);
        return true;
    }
    // Whole numbers written with a fraction or exponent are accepted too: 3.0 reads as 3, while
    // 2.5 falls through to the error.
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() && std::fabs(j.get<double>()) < 2.1e9) {
        v = static_cast<int>(j.get<double>());
        return true;
    }
    return error = "expected a whole number, got " + json_kind(j), false;
}

Json FieldCodec<float>::to_json(float v) {
    if (std::isfinite(v)) return v;
    return v > 0 ? "inf" : (v < 0 ? "-inf" : "nan");  // JSON has no infinities
}

bool FieldCodec<float>::from_json(float& v, const Json& j, LoadContext&, std::string& error) {
    if (!j.is_number()) return error = "expected a number, got " + json_kind(j), false;
    double d = j.get<double>();
    // Tested as a double before narrowing: 1e39 fits a double but not a float, and is refused with
    // v untouched.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return error = "the number " + j.dump() + " is out of range", false;
    v = static_cast<float>(d);
    return true;
}

namespace {
// Requires exactly N numbers. out may be partly written on failure ([1, "a"] fills out[0]), so
// callers read into a local array and assign the field only on success.
template <int N>
bool read_floats(const Json& j, float* out, const char* shape, std::string& error) {
    bool fits = j.is_array() && j.size() == N;
    for (int i = 0; fits && i < N; ++i) {
        const Json& x = j[static_cast<std::size_t>(i)];
        fits = x.is_number();
        if (fits) out[i] = x.get<float>();
    }
    if (!fits) {
        // Appended piece by piece: GCC 12 warns falsely about a chain of + on a literal.
        error = "expected ";
        error += shape;
        error += ", got ";
        error += json_kind(j);
    }
    return fits;
}
}  // namespace

Json FieldCodec<glm::vec2>::to_json(glm::vec2 v) { return Json::array({v.x, v.y}); }
bool FieldCodec<glm::vec2>::from_json(glm::vec2& v, const Json& j, LoadContext&, std::string& error) {
    float f[2];
    if (!read_floats<2>(j, f, "[x, y]", error)) return false;
    v = {f[0], f[1]};
    return true;
}

Json FieldCodec<glm::vec3>::to_json(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }
bool FieldCodec<glm::vec3>::from_json(glm::vec3& v, const Json& j, LoadContext&, std::string& error) {
    float f[3];
    if (!read_floats<3>(j, f, "[x, y, z]", error)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

Json FieldCodec<glm::vec4>::to_json(glm::vec4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
bool FieldCodec<glm::vec4>::from_json(glm::vec4& v, const Json& j, LoadContext&, std::string& error) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The # is required before parsing, so text without it gets the same error as a malformed
        // colour.
        auto c = s.starts_with('#') ? gfx::parse_hex_color(s) : std::nullopt;
        if (!c) return error = "expected a colour like \"#E63946\", got " + json_kind(j), false;
        v = *c;
        return true;
    }
    // Three components mean opaque: [1, 0, 0] becomes (1, 0, 0, 1).
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (!read_floats<3>(j, f, "[r, g, b] or [r, g, b, a]", error)) return false;
        v = {f[0], f[1], f[2], 1};
        return true;
    }
    float f[4];
    if (!read_floats<4>(j, f, "[r, g, b] or [r, g, b, a]", error)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

Json FieldCodec<glm::quat>::to_json(glm::quat q) {
    glm::vec3 e = to_euler(q);
    return Json::array({e.x, e.y, e.z});
}
bool FieldCodec<glm::quat>::from_json(glm::quat& q, const Json& j, LoadContext&, std::string& error) {
    float f[3];
    if (!read_floats<3>(j, f, "Euler angles [x, y, z] in degrees", error)) return false;
    q = from_euler({f[0], f[1], f[2]});
    return true;
}

Json object_reference_json(const GameObject* go) {
    if (go->is_template()) {
        const Transform* t = &go->transform();
        // Climbs to the topmost template ancestor but stops below the engine's template holder, so
        // the name written is that of the template's root, even for an object deep inside it.
        while (t->parent() && !t->parent()->game_object().is_template() == false &&
               &t->parent()->game_object() != &go->engine().template_holder())
            t = t->parent();
        return Json{{"template", t->game_object().name}, {"path", go->path()}};
    }
    return Json{{"ref", go->path()}};
}

GameObject* resolve_reference(const Json& j, LoadContext& ctx, std::string& error) {
    // The object must hold this single key. contains comes before the index because reading a
    // missing key of a const Json is undefined. When the lookup itself fails, ctx supplies the
    // error.
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string())
        return ctx.find_object(j["ref"].get<std::string>(), error);
    if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string())
        return ctx.find_template(j["template"].get<std::string>(), error);
    error = "expected {\"ref\": \"object path\"}, {\"template\": \"prefab name\"} or null, got " + json_kind(j);
    return nullptr;
}

}  // namespace qx
