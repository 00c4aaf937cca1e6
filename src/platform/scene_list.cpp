/*
 * Reads the ordered scene names from a JSON array, refusing the whole file at the first bad entry,
 * and converts between a name and its position by linear search.
 */
#include "platform/scene_list.hpp"

#include <set>

#include "platform/asset_file.hpp"

namespace qx {

bool SceneList::load(const std::string& file, std::string& error) {
    Json j;
    if (!read_json_file(file, j, error)) return false;
    if (!j.is_array()) {
        error = file + ": expected a JSON list of scene names";
        return false;
    }
    // Names gather here and replace names_ only after the last entry passes, so a refused file
    // leaves the previous list in place. For ["a","b","a"] the load stops at [2].
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string() || j[i].get<std::string>().empty()) {
            error = file + ": [" + std::to_string(i) + "]: expected a scene name";
            return false;
        }
        if (!seen.insert(j[i].get<std::string>()).second) {
            error = file + ": [" + std::to_string(i) + "]: \"" + j[i].get<std::string>() + "\" is listed twice";
            return false;
        }
        names.push_back(j[i].get<std::string>());
    }
    names_ = std::move(names);
    return true;
}

int SceneList::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer refers into names_, so a later successful load invalidates it.
const std::string* SceneList::name_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return nullptr;
    return &names_[static_cast<std::size_t>(index)];
}

}  // namespace qx
