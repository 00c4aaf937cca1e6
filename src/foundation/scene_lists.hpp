#pragma once
// Elements of lists that scenes fill. A missing element is a scene-content error that names the
// list and the index, like a missing reference, never a bare out-of-range.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.hpp"
#include "platform/random.hpp"

namespace qx {

template <class T>
const T& element(const std::vector<T>& list, std::size_t index, std::string_view what) {
    if (index >= list.size()) {
        throw MissingReference("missing element " + std::to_string(index) + " of " + std::string(what) +
                               (list.empty() ? " (the list is empty)" : " (it holds " + std::to_string(list.size()) + ")"));
    }
    return list[index];
}

// One element chosen uniformly at random; an empty list is the error above.
template <class T>
const T& random_element(const std::vector<T>& list, Random& random, std::string_view what) {
    return element(list, static_cast<std::size_t>(random.range(0, static_cast<int>(list.size()))), what);
}

}  // namespace qx
