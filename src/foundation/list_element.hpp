#pragma once
// Elements of lists that the scene fills, taken by index with a named error instead of
// undefined behaviour when the scene gave too few or an entry has gone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.hpp"

namespace qx {

template <class T>
T& list_element(const std::vector<Ref<T>>& list, std::size_t i, std::string_view field) {
    T* p = i < list.size() ? list[i].get() : nullptr;
    if (!p) {
        throw MissingReference("missing " + std::string(type_name<T>()) + ": " + std::string(field) + "[" +
                               std::to_string(i) + "]" + (i < list.size() ? "" : " (the list holds " + std::to_string(list.size()) + ")"));
    }
    return *p;
}

}  // namespace qx
