#include "platform/scene_manager.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/scene_file.hpp"

namespace qx {

SceneManager::SceneManager(Engine& engine, World& world, Systems& systems, Log& log, Time& time,
                           std::string assets_dir)
    : engine_(engine), world_(world), systems_(systems), log_(log), time_(time), assets_dir_(std::move(assets_dir)) {
    layers_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    layers_.resize(32);
    std::string error;
    if (!scene_list_.load(assets_dir_ + "/scene_list.json", error)) log_.warning(error);
}

void SceneManager::apply_pending() {
    if (pending_.empty()) return;
    std::string name = std::exchange(pending_, {});
    std::string error;
    if (!load_scene_now(name, &error)) log_.error(error);
}

bool SceneManager::load_scene_now(std::string_view name, std::string* error) {
    std::string err;
    if (scene_list_.index_of(name) < 0) {
        err = "unknown scene \"" + std::string(name) + "\": it is not in " + assets_dir_ + "/scene_list.json";
    } else {
        SceneFileLoader loader(engine_);
        if (loader.stage(assets_dir_ + "/scenes/" + std::string(name) + ".json", err)) {
            systems_.each([](EngineSystem& s) { s.before_scene_unload(); });
            world_.unload_scene();
            scene_name_ = std::string(name);
            time_.scene_start_ = time_.game_clock_;
            loader.commit();
            return true;
        }
    }
    if (error) *error = err;
    return false;
}

GameObject* SceneManager::prefab(std::string_view name, std::string* error) {
    std::string key(name);
    if (auto it = prefabs_.find(key); it != prefabs_.end() && it->second) return it->second.get();
    std::string err;
    if (std::find(loading_prefabs_.begin(), loading_prefabs_.end(), key) != loading_prefabs_.end()) {
        err = "the prefab \"" + key + "\" contains itself";
    } else if (key.empty() || key.find("..") != std::string::npos || key.find('/') != std::string::npos) {
        err = "\"" + key + "\" is not a prefab name";
    } else {
        const Mark before = mark();
        loading_prefabs_.push_back(key);
        GameObject* root = SceneFileLoader::load_prefab(engine_, assets_dir_ + "/prefabs/" + key + ".json", err);
        loading_prefabs_.pop_back();
        if (root) {
            prefabs_[key] = Ref<GameObject>(root);
            prefab_order_.push_back(key);
            return root;
        }
        roll_back(before);
    }
    if (error) *error = err;
    return nullptr;
}

int SceneManager::layer_index(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

int SceneManager::add_layer(std::string_view name) {
    if (int i = layer_index(name); i >= 0) return i;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].empty()) {
            layers_[i] = std::string(name);
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& SceneManager::layer_name(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < layers_.size() ? layers_[static_cast<std::size_t>(index)] : none;
}

SceneManager::Mark SceneManager::mark() const {
    return {layers_, prefab_order_.size(), ObjectTable::instance().origin_count()};
}

void SceneManager::roll_back(const Mark& m) {
    layers_ = m.layers;
    while (prefab_order_.size() > m.prefabs) {
        auto it = prefabs_.find(prefab_order_.back());
        if (it != prefabs_.end()) {
            if (GameObject* root = it->second.get()) world_.free_object(*root);
            prefabs_.erase(it);
        }
        prefab_order_.pop_back();
    }
    ObjectTable::instance().truncate_origins(m.origins);
}

}  // namespace qx
