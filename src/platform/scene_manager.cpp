/*
 * Switches scenes either at once or in shares per frame, and keeps the prefab templates and layer
 * names that loads add to. Both routes build through a SceneFileLoader and meet in switch_to,
 * which unloads the old world only when the new scene is ready. For an asynchronous load, a worker
 * reads files and makes sounds, then advance_loads takes the result and does everything that
 * touches the engine. Failed prefab loads are undone with mark and roll_back.
 */
#include "platform/scene_manager.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/asset_file.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/engine.hpp"
#include "platform/scene_file.hpp"

namespace qx {

SceneManager::SceneManager(Engine& engine, World& world, Systems& systems, Log& log, Time& time,
                           std::string assets_dir)
    : engine_(engine), world_(world), systems_(systems), log_(log), time_(time), assets_dir_(std::move(assets_dir)) {
    // The empty names are free slots: the first new layer takes 3, the gap before "Water", and the
    // next takes 6.
    layers_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    layers_.resize(32);
    std::string error;
    // A list that fails to load stays empty, so check_listed then refuses every scene;
    // construction itself goes on with a warning.
    if (!scene_list_.load(assets_dir_ + "/scene_list.json", error)) log_.warning(error);
}

// Defined here, where SceneFileLoader is a complete type, because the unique_ptr to it cannot be
// destroyed with only the header's forward declaration.
SceneLoadOperation::SceneLoadOperation() = default;
SceneLoadOperation::~SceneLoadOperation() = default;

SceneManager::~SceneManager() { cancel_loads(); }

// The staged loader is dropped explicitly because a caller may still hold the operation, which
// would otherwise keep the half-built scene alive. The wait lets the worker finish first.
// Operations dropped here are not marked done.
void SceneManager::cancel_loads() {
    for (const auto& op : loads_) {
        if (op->reading_.valid()) op->reading_.wait();
        op->staged_.reset();
    }
    loads_.clear();
}

void SceneManager::apply_pending() {
    if (pending_.empty()) return;
    // Emptied before loading, so a load_scene call made by an awake during the commit stays
    // pending for the next call instead of being erased.
    std::string name = std::exchange(pending_, {});
    std::string error;
    if (!load_scene_now(name, &error)) log_.error(error);
}

bool SceneManager::check_listed(std::string_view name, std::string& error) const {
    if (scene_list_.index_of(name) >= 0) return true;
    error = "unknown scene \"" + std::string(name) + "\": it is not in " + assets_dir_ + "/scene_list.json";
    return false;
}

bool SceneManager::load_scene_now(std::string_view name, std::string* error) {
    std::string err;
    if (check_listed(name, err)) {
        // When staging fails, the loader's destructor removes what it built, while the running
        // scene has not been touched yet.
        SceneFileLoader loader(engine_);
        if (loader.stage(file_of(name), err)) {
            switch_to(loader, name);
            return true;
        }
    }
    if (error) *error = err;
    return false;
}

// The order matters: systems hear of the unload while the old objects still exist, and the scene
// name and start time are set before commit, because the new objects' awake and on_enable run
// inside it.
void SceneManager::switch_to(SceneFileLoader& loader, std::string_view name) {
    systems_.each([](EngineSystem& s) { s.before_scene_unload(); });
    world_.unload_scene();
    scene_name_ = std::string(name);
    time_.scene_start_ = time_.game_clock_;
    loader.commit();
}

bool SceneManager::has_scene(std::string_view name) const {
    // With an error_code, a file system error counts as "not there" instead of throwing.
    std::error_code ec;
    return scene_list_.index_of(name) >= 0 && std::filesystem::is_regular_file(file_of(name), ec);
}

namespace {

// Without recursion: a scene file may nest children as deep as it likes.
void collect_texts(const Json& document, std::set<std::string>& texts, std::vector<std::string>& prefabs) {
    // The stack holds pointers into the document, which must therefore stay unchanged during the
    // walk. Object keys are not collected, only text values.
    std::vector<const Json*> todo{&document};
    while (!todo.empty()) {
        const Json& j = *todo.back();
        todo.pop_back();
        if (j.is_string()) {
            texts.insert(j.get<std::string>());
        } else if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (key == "prefab" && value.is_string()) prefabs.push_back(value.get<std::string>());
                todo.push_back(&value);
            }
        } else if (j.is_array()) {
            for (const Json& v : j) todo.push_back(&v);
        }
    }
}

// What a worker does for a scene load, touching nothing of the engine: reads the scene file and
// makes the sounds that it or the prefabs it names mention and that are not made yet (a name
// given as text anywhere counts: a sound made early costs nothing later). A broken prefab or
// recipe file is left for the build, which reports it as a direct load would.
SceneLoadOperation::Read read_scene(const std::string& file, const std::string& assets_dir,
                                    const std::set<std::string, std::less<>>& made) {
    SceneLoadOperation::Read r;
    if (!read_json_file(file, r.document, r.error)) return r;
    std::set<std::string> texts;
    std::vector<std::string> prefabs;
    collect_texts(r.document, texts, prefabs);
    std::set<std::string> read_prefabs;
    while (!prefabs.empty()) {
        const std::string name = std::move(prefabs.back());
        prefabs.pop_back();
        // Each name is read once, which also ends the loop when prefabs name each other in a
        // circle.
        if (!read_prefabs.insert(name).second || name.find("..") != std::string::npos) continue;
        Json prefab;
        std::string ignored;
        // Prefabs named inside this one join the same list, so nested ones are followed too.
        if (read_json_file(assets_dir + "/prefabs/" + name + ".json", prefab, ignored)) collect_texts(prefab, texts, prefabs);
    }
    Json recipes;
    std::string ignored;
    // Without usable recipes the document still goes back with no error set, so the scene load
    // continues with no sounds made ahead.
    if (!read_json_file(assets_dir + "/sounds/sounds.json", recipes, ignored) || !recipes.is_object()) return r;
    std::vector<std::pair<std::string, SoundRecipe>> wanted;
    for (const auto& [name, value] : recipes.items()) {
        SoundRecipe recipe;
        if (!parse_sound_recipe(name, value, recipe, ignored)) return r;  // the library refuses the whole file
        if (texts.count(name) && !made.count(name)) wanted.emplace_back(name, std::move(recipe));
    }
    // Synthesis waits until every recipe has parsed, so a bad one late in the file costs no wasted
    // work.
    for (const auto& [name, recipe] : wanted) r.sounds.emplace_back(name, synthesise(recipe));
    return r;
}

}  // namespace

std::shared_ptr<SceneLoadOperation> SceneManager::load_scene_async(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->scene_ = std::string(name);
    op->file_ = file_of(name);
    std::string error;
    if (!check_listed(name, error)) {
        fail(*op, error);
        return op;
    }
    AudioLibrary& audio = engine_.system<AudioLibrary>();
    // The names are gathered on this thread, so the worker gets its own copy and never asks the
    // audio library.
    std::set<std::string, std::less<>> made;
    for (const std::string& clip : audio.names()) {
        if (audio.made(clip)) made.insert(clip);
    }
    op->reading_ = std::async(std::launch::async, read_scene, op->file_, assets_dir_, std::move(made));
    loads_.push_back(op);
    return op;
}

// keep_shared_additions must come before the reset, since the loader's destructor would otherwise
// also take back layers and prefabs that a scene committed meanwhile may use. An operation refused
// before its build began has no loader.
void SceneManager::fail(SceneLoadOperation& op, std::string error) {
    log_.error(error);
    op.error_ = std::move(error);
    if (op.staged_) op.staged_->keep_shared_additions();
    op.staged_.reset();
    op.done_ = true;
}

void SceneManager::advance_loads() {
    // Switching scenes may start another load: walk a copy, and drop finished ones afterwards.
    const std::vector<std::shared_ptr<SceneLoadOperation>> loads = loads_;
    for (const auto& op : loads) {
        if (op->done_) continue;
        std::string error;
        if (op->reading_.valid()) {
            // The first five calls only count; the sixth takes the result, blocking if the worker
            // is still busy. After get() the future is no longer valid, so this block runs once
            // per load.
            if (++op->frames_ < async_reading_frames) continue;
            SceneLoadOperation::Read read = op->reading_.get();
            AudioLibrary& audio = engine_.system<AudioLibrary>();
            for (auto& [name, samples] : read.sounds) {
                // Checked again because the running scene may have made the sound since the worker
                // was given its list.
                if (!audio.made(name)) audio.add(AudioClip{name, std::move(samples)});
            }
            if (!read.error.empty()) {
                fail(*op, read.error);
                continue;
            }
            op->staged_ = std::make_unique<SceneFileLoader>(engine_);
            if (!op->staged_->begin(std::move(read.document), op->file_, error)) {
                fail(*op, error);
                continue;
            }
        }
        if (!op->staged_->ready() && !op->staged_->advance(async_work_per_frame, error)) {
            fail(*op, error);
            continue;
        }
        // Half the work done shows as 0.45; the last tenth is added only by the switch.
        op->progress_ = 0.9f * op->staged_->progress();
        if (op->staged_->ready() && op->allow_scene_activation) {
            switch_to(*op->staged_, op->scene_);
            op->staged_.reset();
            op->progress_ = 1;
            op->done_ = true;
        }
    }
    // Callers keep their finished operation through their own shared_ptr. A load started during a
    // switch is not in the copy above, so its frames count from the next call.
    std::erase_if(loads_, [](const auto& op) { return op->done_; });
}

GameObject* SceneManager::prefab(std::string_view name, std::string* error) {
    std::string key(name);
    // An entry whose template has since been destroyed counts as missing and is loaded again.
    if (auto it = prefabs_.find(key); it != prefabs_.end() && it->second) return it->second.get();
    std::string err;
    // If A holds B and B holds A, the list is A, B when A is asked for again, and the chain stops
    // there.
    if (std::find(loading_prefabs_.begin(), loading_prefabs_.end(), key) != loading_prefabs_.end()) {
        err = "the prefab \"" + key + "\" contains itself";
    } else if (key.empty() || key.find("..") != std::string::npos || key.find('/') != std::string::npos) {
        err = "\"" + key + "\" is not a prefab name";
    } else {
        // Taken before the file is read, so a failure also removes nested prefabs and layers that
        // this load brought in.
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
    // An index out of range gets this lasting empty string, so the returned reference stays valid.
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < layers_.size() ? layers_[static_cast<std::size_t>(index)] : none;
}

SceneManager::Mark SceneManager::mark() const {
    // Layers are copied whole because new names may fill gaps; prefabs and origins only grow at
    // the end, so a count is enough.
    return {layers_, prefab_order_.size(), ObjectTable::instance().origin_count()};
}

void SceneManager::roll_back(const Mark& m) {
    layers_ = m.layers;
    // Newest first: with a mark of 2 and four prefabs loaded, the fourth goes, then the third.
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
