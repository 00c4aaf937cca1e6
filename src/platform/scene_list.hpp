#pragma once
// The build's scene list: the order fixes each scene's build index.
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class SceneList {
public:
    SceneList() = default;
    explicit SceneList(std::vector<std::string> names) : names_(std::move(names)) {}
    // Reads a JSON array of names; returns false with error set when the file is unusable.
    bool load(const std::string& file, std::string& error);

    int index_of(std::string_view name) const;  // -1 when absent
    const std::string* name_at(int index) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace qx
