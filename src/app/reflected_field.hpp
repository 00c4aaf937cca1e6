#pragma once
// A field of a scene object's component read by names, as the dump reads it: for tools that
// look at a scene without depending on every game type.
#include <string_view>

#include "platform/reflection.hpp"

namespace qx {

// The field of the first component of that type on go; null when there is none.
inline Json reflected_field(const GameObject& go, std::string_view type, std::string_view field) {
    for (const auto& c : go.components()) {
        const TypeInfo* t = c->type_info();
        if (!t || t->name != type) continue;
        if (const FieldInfo* f = t->field(field)) return f->to_json(*c);
    }
    return nullptr;
}

}  // namespace qx
