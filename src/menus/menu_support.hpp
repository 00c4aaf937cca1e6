#pragma once
// Small helpers the menu behaviours share.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"

namespace qx {

// A list element that scene content must provide: an index past the end of a list the scene
// fills is named, field and index, instead of reading past it.

template <class T>
typename std::vector<T>::const_reference list_element(const std::vector<T>& list, std::size_t index,
                                                      std::string_view field) {
    if (index >= list.size()) {
        throw MissingReference(std::string(field) + "[" + std::to_string(index) + "]: the list has " +
                               std::to_string(list.size()) + (list.size() == 1 ? " entry" : " entries"));
    }
    return list[index];
}

// Menu screens run at the normal pace: a level may have been left paused or at the end of its
// win, with game time stopped, and the menus' slides and count-downs wait in game time.
inline void resume_game_time(Engine& engine) { engine.time().set_scale(1); }

}  // namespace qx
