#pragma once
// Component lookups by registered type for the interface's per-frame walks: a dynamic_cast
// that misses compares type names, and the walks miss on nearly every component.
#include "platform/reflection.hpp"
#include "platform/scene.hpp"

namespace qx {

template <class T>
T* as_registered(Component* c) {
    static const TypeInfo* info = find_type_info(typeid(T));
    if (!info) return dynamic_cast<T*>(c);
    const TypeInfo* type = c->type_info();
    if (type == info) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) return nullptr;  // no registered type derives from it
    else return type && type->is_a(*info) ? static_cast<T*>(c) : nullptr;
}

// The first component of type T (or a registered subclass) on go.
template <class T>
T* find_registered(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (T* t = as_registered<T>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace qx
