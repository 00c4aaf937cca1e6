#pragma once
// Checked access to lists that a scene fills: an index the scene did not provide is named
// scene-content error, not a crash.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.hpp"

namespace qx {

[[noreturn]] inline void missing_element(std::string_view list, std::size_t index, std::size_t size) {
    throw MissingReference("missing element " + std::to_string(index) + " of " + std::string(list) + " (it holds " +
                           std::to_string(size) + ")");
}

template <class T>
T& element(std::vector<T>& list, std::size_t index, std::string_view what) {
    if (index >= list.size()) missing_element(what, index, list.size());
    return list[index];
}

}  // namespace qx
