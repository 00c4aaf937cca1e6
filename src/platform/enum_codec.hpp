/*
 * Maps enumerators to names and back through one table per enumeration. Writing, reading and the
 * list of choices in error messages all walk that table, so a new entry reaches all three at once.
 */
#pragma once
// Scene files write enumerations by name. An enumeration joins by specialising EnumNames
// with a `static constexpr std::array<std::pair<E, std::string_view>, N> list`.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/reflection.hpp"

namespace qx {

template <class E>
struct EnumNames;

template <class E>
std::string_view enum_name(E value) {
    // A linear search in which the first entry wins, so a value listed under two names is written
    // with the earlier one.
    for (const auto& [v, name] : EnumNames<E>::list) {
        if (v == value) return name;
    }
    return "?";
}

// EnumNames has no general definition, so this specialisation drops out for types without a list.
template <class E>
struct FieldCodec<E, std::void_t<decltype(EnumNames<E>::list)>> : PlainCodec<E> {
    static std::string type_name() { return "one of " + choices(); }
    static Json to_json(E v) { return std::string(enum_name(v)); }
    static bool from_json(E& v, const Json& j, LoadContext&, std::string& error) {
        if (j.is_string()) {
            for (const auto& [value, name] : EnumNames<E>::list) {
                if (j.get<std::string>() == name) {
                    v = value;
                    return true;
                }
            }
        }
        // v is untouched on this path.
        return error = "expected one of " + choices() + ", got " + json_kind(j), false;
    }

private:
    static std::string choices() {
        std::string out;
        for (const auto& [value, name] : EnumNames<E>::list) {
            if (!out.empty()) out += ", ";
            out += "\"" + std::string(name) + "\"";
        }
        return out;
    }
};

}  // namespace qx
