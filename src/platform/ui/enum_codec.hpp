#pragma once
// Scene files name enumerations by text ("middle_center", "vertical"). An enum gets a codec with
//   template <> struct EnumNames<E> { static constexpr std::array<std::pair<E, std::string_view>, N> list{...}; };
//   template <> struct FieldCodec<E> : EnumCodec<E> {};
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/reflection.hpp"

namespace qx {

template <class E>
struct EnumNames;

template <class E>
std::string_view enum_name(E value) {
    for (const auto& [v, name] : EnumNames<E>::list) {
        if (v == value) return name;
    }
    return "?";
}

template <class E>
struct EnumCodec : PlainCodec<E> {
    static std::string choices() {
        std::string out;
        for (std::size_t i = 0; i < EnumNames<E>::list.size(); ++i) {
            if (i) out += i + 1 == EnumNames<E>::list.size() ? " or " : ", ";
            out += EnumNames<E>::list[i].second;
        }
        return out;
    }
    static std::string type_name() { return "one of " + choices(); }
    static Json to_json(E v) { return std::string(enum_name(v)); }
    static std::string from_json(E& v, const Json& j, LoadContext&) {
        if (j.is_string()) {
            for (const auto& [value, name] : EnumNames<E>::list) {
                if (name == j.get<std::string>()) return v = value, std::string();
            }
        }
        return "expected " + choices() + ", got " + json_kind(j);
    }
};

}  // namespace qx
