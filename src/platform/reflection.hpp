#pragma once
// One description per component type: its fields and operations. Scene files, template
// copies, event bindings, named delayed calls, dumps and input scripts all read it.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/routine.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

namespace qx {

using Json = nlohmann::json;
Value value_from_json(const Json& j);

// Maps the objects of a copied tree to their copies.
class RemapTable {
public:
    // Both pointers are borrowed. Adding the same source again replaces its copy.
    void add(const Object* from, Object* to) { map_[from] = to; }
    // Null means the object lies outside the copied tree.
    Object* find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// What a scene file's field values need while they are read: references and assets by name.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // An object by path ("A/B/C"); null with error set when there is none.
    virtual GameObject* find_object(std::string_view path, std::string& error) = 0;
    // The root of a template (prefab) by name.
    virtual GameObject* find_template(std::string_view name, std::string& error) = 0;
    virtual Engine& engine() = 0;
    // Names where a reference was set, for messages about missing references.
    virtual std::uint32_t origin() = 0;
};

// How one C++ field type is read from and written to JSON and copied between templates and
// copies. Specialise it for new field types. from_json returns false with error set when the
// value does not fit, and leaves the field as it was.
template <class T, class = void>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::string type;  // readable type, for messages and docs
    std::function<Json(const Component&)> to_json;
    std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> from_json;
    std::function<void(Component& to, const Component& from, const RemapTable&)> copy;
};

// One callable method with its parameter kinds in order.
struct OperationInfo {
    std::string name;
    std::vector<ValueKind> params;
    // Set when the method returns a Routine; call then starts that routine on the component as
    // well.
    bool starts_routine = false;
    // Needs one value for each entry of params, holding exactly that alternative. The number is
    // not checked, and a wrong alternative makes std::get throw: an int passed for a number
    // parameter is not widened here.
    std::function<void(Component&, std::span<const Value>)> call;  // values already converted
};

struct TypeInfo {
    TypeInfo(std::string n, std::type_index t) : name(std::move(n)), type(t) {}
    std::string name;
    std::type_index type;
    // Null when no base was named, or when the named base was not registered yet.
    const TypeInfo* base = nullptr;
    bool is_behaviour = false;
    // Empty for abstract types and those without a default constructor, so test it before calling.
    std::function<Component*(GameObject&)> create;
    std::vector<FieldInfo> fields;          // base fields first
    std::vector<OperationInfo> operations;  // base operations first

    const FieldInfo* field(std::string_view n) const;
    // The operation of that name taking that many arguments.
    const OperationInfo* operation(std::string_view n, std::size_t arity) const;
    bool has_operation(std::string_view n) const;
    bool is_a(const TypeInfo& other) const;
};

// The operation of that name on a type for a call by name with arg as its one argument (none:
// an operation without arguments), with arg converted to the parameter's kind into converted.
// Null, with error saying why, when there is none or the argument does not fit.
const OperationInfo* operation_for_call(const TypeInfo* type, std::string_view name, const Value& arg, Value& converted,
                                        std::string& error);
// Calls an operation found so with its converted argument.
inline void call_operation(const OperationInfo& op, Component& c, const Value& converted) {
    if (std::holds_alternative<std::monostate>(converted)) op.call(c, {});
    else op.call(c, {&converted, 1});
}

template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class M, class B>
    Schema& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        using Codec = FieldCodec<M>;
        FieldInfo f;
        f.name = name;
        f.type = Codec::type_name();
        f.to_json = [member](const Component& c) { return Codec::to_json(static_cast<const T&>(c).*member); };
        f.from_json = [member](Component& c, const Json& j, LoadContext& ctx, std::string& error) {
            return Codec::from_json(static_cast<T&>(c).*member, j, ctx, error);
        };
        f.copy = [member](Component& to, const Component& from, const RemapTable& remap) {
            Codec::copy(static_cast<T&>(to).*member, static_cast<const T&>(from).*member, remap);
        };
        replace_or_add(info_.fields, std::move(f));
        return *this;
    }

    // Takes non-const member functions only. An overloaded method has to be cast to the wanted
    // signature first, or its parameters cannot be deduced.
    template <class R, class B, class... A>
    Schema& operation(std::string name, R (B::*fn)(A...)) {
        static_assert(std::is_base_of_v<B, T>);
        static_assert(std::is_same_v<R, void> || std::is_same_v<R, Routine>, "operations return nothing or a Routine");
        OperationInfo op;
        op.name = std::move(name);
        op.params = {param_kind<A>()...};
        op.starts_routine = std::is_same_v<R, Routine>;
        op.call = [fn](Component& c, std::span<const Value> args) {
            call_with(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        // Appended even when the base has the same name and arity. The base's entry stays in the
        // list, and TypeInfo::operation finds this one first by searching from the end.
        info_.operations.push_back(std::move(op));
        return *this;
    }

private:
    template <class A>
    static constexpr ValueKind param_kind() {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, bool>) return ValueKind::boolean;
        else if constexpr (std::is_same_v<D, int>) return ValueKind::integer;
        else if constexpr (std::is_same_v<D, float>) return ValueKind::number;
        else if constexpr (std::is_same_v<D, GameObject*>) return ValueKind::object;
        else {
            static_assert(std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>,
                          "operation parameters are bool, int, float, text or GameObject*");
            return ValueKind::text;
        }
    }
    template <class A>
    static decltype(auto) arg(const Value& v) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(v));
        else if constexpr (std::is_same_v<D, GameObject*>) return std::get<Ref<GameObject>>(v).get();
        else return std::get<D>(v);
    }
    template <class R, class B, class... A, std::size_t... I>
    static void call_with(T& self, R (B::*fn)(A...), std::span<const Value> args, std::index_sequence<I...>) {
        if constexpr (std::is_same_v<R, Routine>) {
            self.start_routine((self.*fn)(arg<A>(args[I])...));
        } else {
            (self.*fn)(arg<A>(args[I])...);
        }
    }
    static void replace_or_add(std::vector<FieldInfo>& fields, FieldInfo f) {
        for (auto& existing : fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& global();

    // Registers T under its class name. T describes itself with `static void
    // describe(Schema<T>&)`; Base is its registered base, whose fields and operations it takes.
    template <class T, class Base = void>
    TypeInfo& add() {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        auto info = std::make_unique<TypeInfo>(std::string(type_name<T>()), std::type_index(typeid(T)));
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Base must be a base class of T");
            static_assert(std::is_base_of_v<Component, Base>, "Base must be a component");
            const TypeInfo* base = find(typeid(Base));
            if (!base) throw std::logic_error("register " + std::string(type_name<Base>()) + " before " + info->name);
            info->base = base;
            info->fields = base->fields;
            info->operations = base->operations;
        }
        info->is_behaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create = [](GameObject& go) -> Component* { return go.add_component<T>(); };
        }
        if constexpr (requires(Schema<T>& s) { T::describe(s); }) {
            Schema<T> schema(*info);
            T::describe(schema);
        }
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // std::less<> allows lookup by string_view without building a string. The values point into
    // types_, which owns them.
    std::map<std::string, TypeInfo*, std::less<>> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// ---- field codecs for the common types ----

std::string json_kind(const Json& j);  // "a number", "a text", ... for messages

// Supplies copy for types that hold no references to objects: plain assignment, with the remap
// table ignored.
template <class T>
struct PlainCodec {
    static void copy(T& to, const T& from, const RemapTable&) { to = from; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static std::string type_name() { return "bool"; }
    static Json to_json(bool v) { return v; }
    static bool from_json(bool& v, const Json& j, LoadContext&, std::string& error) {
        if (!j.is_boolean()) return error = "expected true or false, got " + json_kind(j), false;
        v = j.get<bool>();
        return true;
    }
};

template <>
struct FieldCodec<int> : PlainCodec<int> {
    static std::string type_name() { return "int"; }
    static Json to_json(int v) { return v; }
    static bool from_json(int& v, const Json& j, LoadContext&, std::string& error);
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
    static std::string type_name() { return "float"; }
    static Json to_json(float v);
    static bool from_json(float& v, const Json& j, LoadContext&, std::string& error);
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static std::string type_name() { return "text"; }
    static Json to_json(const std::string& v) { return v; }
    static bool from_json(std::string& v, const Json& j, LoadContext&, std::string& error) {
        if (!j.is_string()) return error = "expected a text, got " + json_kind(j), false;
        v = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<glm::vec2> : PlainCodec<glm::vec2> {
    static std::string type_name() { return "vector2"; }
    static Json to_json(glm::vec2 v);
    static bool from_json(glm::vec2& v, const Json& j, LoadContext&, std::string& error);
};

template <>
struct FieldCodec<glm::vec3> : PlainCodec<glm::vec3> {
    static std::string type_name() { return "vector3"; }
    static Json to_json(glm::vec3 v);
    static bool from_json(glm::vec3& v, const Json& j, LoadContext&, std::string& error);
};

// Colours: [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> : PlainCodec<glm::vec4> {
    static std::string type_name() { return "colour"; }
    static Json to_json(glm::vec4 v);
    static bool from_json(glm::vec4& v, const Json& j, LoadContext&, std::string& error);
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> : PlainCodec<glm::quat> {
    static std::string type_name() { return "rotation"; }
    static Json to_json(glm::quat v);
    static bool from_json(glm::quat& v, const Json& j, LoadContext&, std::string& error);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string type_name() { return "list of " + FieldCodec<E>::type_name(); }
    static Json to_json(const std::vector<E>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<E>::to_json(e));
        return out;
    }
    static bool from_json(std::vector<E>& v, const Json& j, LoadContext& ctx, std::string& error) {
        if (!j.is_array()) return error = "expected a list, got " + json_kind(j), false;
        std::vector<E> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<E>::from_json(out[i], j[i], ctx, error)) return error = "[" + std::to_string(i) + "]: " + error, false;
        }
        v = std::move(out);
        return true;
    }
    static void copy(std::vector<E>& to, const std::vector<E>& from, const RemapTable& remap) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<E>::copy(to[i], from[i], remap);
    }
};

// std::vector<bool> hands out proxies rather than bools, so it has its own codec.
template <>
struct FieldCodec<std::vector<bool>> : PlainCodec<std::vector<bool>> {
    static std::string type_name() { return "list of bool"; }
    static Json to_json(const std::vector<bool>& v) { return Json(v); }
    static bool from_json(std::vector<bool>& v, const Json& j, LoadContext&, std::string& error) {
        if (!j.is_array()) return error = "expected a list, got " + json_kind(j), false;
        std::vector<bool> out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_boolean()) return error = "[" + std::to_string(i) + "]: expected true or false, got " + json_kind(j[i]), false;
            out.push_back(j[i].get<bool>());
        }
        v = std::move(out);
        return true;
    }
};

// A reference names an object by path ({"ref": "A/B"}) or a template ({"template": "wagon"});
// a component reference takes that object's component of the field's type.
Json object_reference_json(const GameObject* go);
GameObject* resolve_reference(const Json& j, LoadContext& ctx, std::string& error);

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string type_name() { return "reference to " + std::string(qx::type_name<T>()); }
    static Json to_json(const Ref<T>& r) {
        T* p = r.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return object_reference_json(p);
        else return object_reference_json(&p->game_object());
    }
    static bool from_json(Ref<T>& r, const Json& j, LoadContext& ctx, std::string& error) {
        if (j.is_null()) {
            r = Ref<T>();
            return true;
        }
        GameObject* go = resolve_reference(j, ctx, error);
        if (!go) return false;
        T* target = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) target = go;
        else if constexpr (std::is_same_v<T, Transform>) target = &go->transform();
        else target = go->get_component<T>();
        if (!target) return error = "\"" + go->path() + "\" has no " + std::string(qx::type_name<T>()), false;
        r = Ref<T>(target);
        r.set_origin(ctx.origin());
        return true;
    }
    static void copy(Ref<T>& to, const Ref<T>& from, const RemapTable& remap) {
        T* p = from.get();
        if (p) {
            if (Object* mapped = remap.find(p)) p = static_cast<T*>(mapped);
        }
        to = Ref<T>(p);
        to.set_origin(from.origin());
    }
};

}  // namespace qx
