#include "platform/engine.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/prefs.hpp"
#include "platform/scene_file.hpp"

namespace qx {

namespace {
thread_local Engine* current_engine = nullptr;
constexpr double step_slack = 1e-9;  // 0.02 is not exact in binary; do not lose a step to it
constexpr double clock_slack = 1e-6;

std::string default_assets_dir() {
#ifdef QX_ASSETS_DIR
    return QX_ASSETS_DIR;
#else
    return "assets";
#endif
}
}  // namespace

Engine* Engine::current() { return current_engine; }

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      assets_dir_(options_.assets_dir.empty() ? default_assets_dir() : options_.assets_dir),
      random_(options_.seed),
      app_(log_),
      routines_({&time_.game_clock_, &time_.real_clock_, &time_.frame_},
                [this](const Component* c, const std::string& what) { report_error(c, "routine", what); }) {
    previous_current_ = current_engine;
    current_engine = this;
    log_.set_echo(options_.echo_log);
    time_.fixed_delta_ = options_.fixed_delta;
    if (!options_.language.empty()) app_.set_language_override(options_.language);
    prefs_ = std::make_unique<Prefs>(log_, options_.prefs_path);
    layers_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    layers_.resize(32);

    templates_ = &create_object("(templates)");
    templates_->set_active(false);
    std::erase(roots_, templates_);
    staging_ = &create_object("(staging)");
    staging_->set_active(false);
    std::erase(roots_, staging_);

    std::string error;
    if (!scene_list_.load(assets_dir_ + "/scene_list.json", error)) log_.warning(error);
}

SceneLoadOperation::SceneLoadOperation() = default;
SceneLoadOperation::~SceneLoadOperation() = default;

Engine::~Engine() {
    // Scenes still being built go first, while the objects they hold can still be freed.
    for (const auto& op : async_loads_) op->staged_.reset();
    async_loads_.clear();
    // Objects hear that they go (on_disable, on_destroy) while all of them still exist.
    for (GameObject* root : std::vector<GameObject*>(roots_)) {
        if (root->active_in_hierarchy()) {
            root->active_self_ = false;
            refresh_activation({&root, 1});
        }
    }
    visit([&](GameObject& go) {
        for (auto& c : go.components_) {
            if (c->awoken_) guarded(*c, "on_destroy", [&] { c->on_destroy(); });
        }
        return true;
    });
    routines_.clear();
    roots_.clear();
    store_.clear();
    systems_.clear();
    current_engine = previous_current_;
}

// ---- objects ----

void Engine::register_object(GameObject& go) {
    go.creation_order_ = next_creation_++;
    by_tag_[go.tag_].push_back(&go);
}

GameObject& Engine::create_object(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.store_index_ = store_.size();
    store_.push_back(std::move(owned));
    register_object(go);
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
    } else {
        roots_.push_back(&go);
    }
    GameObject* p = &go;
    refresh_activation({&p, 1});
    return go;
}

GameObject& Engine::copy_tree(const GameObject& original, Transform* parent, RemapTable& remap) {
    GameObject& copy = create_object(original.name, parent);
    copy.set_tag(original.tag_);
    copy.layer = original.layer;
    copy.active_self_ = original.active_self_;
    Transform& t = copy.transform();
    t.local_position_ = original.transform().local_position_;
    t.local_rotation_ = original.transform().local_rotation_;
    t.local_scale_ = original.transform().local_scale_;
    t.mark_dirty();
    remap.add(&original, &copy);
    remap.add(&original.transform(), &t);
    for (const auto& c : original.components_) {
        if (c.get() == original.transform_ || c->destroy_marked_) continue;
        const TypeInfo* type = c->type_info();
        if (!type || !type->create) {
            log_.error(original.path() + ": cannot copy a component of unregistered type " + std::string(c->type_name()));
            continue;
        }
        Component* nc = type->create(copy);
        nc->enabled_ = c->enabled_;
        remap.add(c.get(), nc);
    }
    for (const Transform* child : original.transform().children()) copy_tree(child->game_object(), &t, remap);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    const Transform& ot = original.transform();
    return instantiate(original, ot.position(), ot.rotation(), parent);
}

GameObject& Engine::clone(const GameObject& original, Transform* parent) {
    RemapTable remap;
    GameObject& copy = copy_tree(original, parent, remap);
    // Fields go over once every copy exists, so references inside the tree land on the copies.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs{{&original, &copy}};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto [from, to] = pairs[i];
        for (const auto& c : from->components_) {
            auto* nc = static_cast<Component*>(remap.find(c.get()));
            if (!nc || c.get() == from->transform_) continue;
            for (const FieldInfo& f : c->type_info()->fields) f.copy(*nc, *c, remap);
        }
        for (std::size_t k = 0; k < from->transform().child_count(); ++k) {
            pairs.emplace_back(&from->transform().child(k)->game_object(), &to->transform().child(k)->game_object());
        }
    }
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    GameObject& copy = clone(original, &staging_->transform());
    copy.name += "(Clone)";
    Transform& t = copy.transform();
    std::erase(staging_->transform_->children_, &t);
    t.parent_ = parent;
    if (parent) parent->children_.push_back(&t);
    else roots_.push_back(&copy);
    t.set_position_and_rotation(position, rotation);
    GameObject* p = &copy;
    refresh_activation({&p, 1});
    return copy;
}

GameObject* Engine::prefab(std::string_view name, std::string* error) {
    std::string key(name);
    if (auto it = prefabs_.find(key); it != prefabs_.end() && it->second) return it->second.get();
    std::string err;
    if (std::find(loading_prefabs_.begin(), loading_prefabs_.end(), key) != loading_prefabs_.end()) {
        err = "the prefab \"" + key + "\" contains itself";
    } else if (key.empty() || key.find("..") != std::string::npos || key.find('/') != std::string::npos) {
        err = "\"" + key + "\" is not a prefab name";
    } else {
        loading_prefabs_.push_back(key);
        GameObject* root = SceneFileLoader::load_prefab(*this, assets_dir_ + "/prefabs/" + key + ".json", err);
        loading_prefabs_.pop_back();
        if (root) {
            prefabs_[key] = Ref<GameObject>(root);
            return root;
        }
    }
    if (error) *error = err;
    return nullptr;
}

int Engine::layer_index(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

int Engine::add_layer(std::string_view name) {
    if (int i = layer_index(name); i >= 0) return i;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].empty()) {
            layers_[i] = std::string(name);
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& Engine::layer_name(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < layers_.size() ? layers_[static_cast<std::size_t>(index)] : none;
}

void Engine::destroy(GameObject& go) {
    if (go.destroy_marked_ || &go == templates_ || &go == staging_) return;
    go.destroy_marked_ = true;
    destroy_objects_.emplace_back(go);
}

void Engine::destroy(GameObject& go, float delay) {
    if (delay <= 0) {
        destroy(go);
        return;
    }
    timed_destroys_.push_back({Ref<GameObject>(go), time_.game_clock_ + delay});
}

void Engine::destroy(Component& c) {
    if (&c == c.game_object_->transform_) {
        report_error(&c, "destroy", "a transform cannot be removed from its object");
        return;
    }
    if (c.destroy_marked_) return;
    c.destroy_marked_ = true;
    destroy_components_.emplace_back(c);
}

void Engine::keep_on_scene_load(GameObject& go) { go.transform().root().game_object().keep_on_load_ = true; }

// ---- activation and hook lists ----

void Engine::refresh_activation(std::span<GameObject* const> tops) {
    // Hooks may change activation again, so each nesting level has its own scratch lists;
    // they keep their capacity, and pooled objects switch on and off without allocating.
    if (activation_depth_ == activation_scratch_.size()) activation_scratch_.emplace_back();
    auto& [changed, stack] = activation_scratch_[activation_depth_];
    changed.clear();
    stack.clear();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        const Transform* parent = go->transform_->parent_;
        bool want = go->active_self_ && (parent ? parent->game_object().active_in_hierarchy_ : true);
        if (want == go->active_in_hierarchy_) continue;  // nothing below changes either
        go->active_in_hierarchy_ = want;
        changed.emplace_back(*go);
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
    ++activation_depth_;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject* go = changed[i].get();
        if (!go) continue;
        if (go->active_in_hierarchy_) activate_components(*go);
        else deactivate_components(*go);
    }
    --activation_depth_;
}

void Engine::activate_components(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size() && go.active_in_hierarchy_; ++i) {
        Component& c = *go.components_[i];
        if (c.destroy_marked_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(c, "awake", [&] { c.awake(); });
        }
        if (c.enabled_ && !c.live_ && go.active_in_hierarchy_) go_live(c);
    }
}

void Engine::deactivate_components(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.live_) go_dead(c);
        routines_.stop_owned_by(&c);
    }
}

void Engine::component_attached(Component& c) {
    if (!c.game_object_->active_in_hierarchy_) return;
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
    if (c.enabled_ && !c.live_ && c.game_object_->active_in_hierarchy_) go_live(c);
}

void Engine::go_live(Component& c) {
    c.live_ = true;
    hook_list_add(c);
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(c);
    }
    guarded(c, "on_enable", [&] { c.on_enable(); });
}

void Engine::go_dead(Component& c) {
    c.live_ = false;
    hook_list_remove(c);
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

void Engine::hook_list_add(Component& c) {
    for (int l = 0; l < hook_list_count; ++l) {
        if ((c.hooks_ & (1u << l)) && c.list_index_[l] < 0) {
            c.list_index_[l] = static_cast<std::int32_t>(hook_lists_[l].size());
            hook_lists_[l].push_back(&c);
        }
    }
}

void Engine::hook_list_remove(Component& c) {
    for (int l = 0; l < hook_list_count; ++l) {
        if (c.list_index_[l] >= 0) {
            hook_lists_[l][static_cast<std::size_t>(c.list_index_[l])] = nullptr;
            c.list_index_[l] = -1;
            ++hook_holes_[l];
        }
    }
}

void Engine::compact_hook_list(int l) {
    auto& list = hook_lists_[l];
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->list_index_[l] = static_cast<std::int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
    hook_holes_[l] = 0;
}

void Engine::run_hook_list(int l) {
    auto& list = hook_lists_[l];
    constexpr std::size_t ahead = 16;  // components lie scattered on the heap: fetch them early
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + ahead < list.size()) __builtin_prefetch(list[i + ahead]);
        Component* c = list[i];
        if (!c || !c->started_) continue;  // a component's first hook is always start
        switch (l) {
            case 0: guarded(*c, "update", [c] { c->update(); }); break;
            case 1: guarded(*c, "late_update", [c] { c->late_update(); }); break;
            case 2: guarded(*c, "fixed_update", [c] { c->fixed_update(); }); break;
            case 3:
                if (gui_) guarded(*c, "on_gui", [c, this] { c->on_gui(*gui_); });
                break;
        }
    }
    if (hook_holes_[l]) compact_hook_list(l);
}

void Engine::run_starts() {
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i].get();
        if (!c) continue;
        c->start_queued_ = false;
        if (!c->live_ || c->started_) continue;  // re-queued when it goes live again
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
    }
    start_queue_.clear();
}

// ---- named delayed calls ----

void Engine::schedule_invoke(Behaviour& b, std::string_view operation, float delay, float interval) {
    const OperationInfo* op = b.type_info() ? b.type_info()->operation(operation, 0) : nullptr;
    if (!op) {
        report_error(&b, "invoke", "no operation \"" + std::string(operation) + "\" without arguments to call by name");
        return;
    }
    invokes_.push_back({Ref<Behaviour>(b), op, time_.game_clock_ + delay, interval > 0 ? interval : 0, invoke_seq_++, false});
}

void Engine::cancel_invoke(const Behaviour& b, std::string_view operation) {
    for (Invoke& inv : invokes_) {
        if (!inv.cancelled && inv.target.get() == &b && (operation.empty() || inv.op->name == operation)) inv.cancelled = true;
    }
}

bool Engine::is_invoking(const Behaviour& b, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& inv) {
        return !inv.cancelled && inv.target.get() == &b && (operation.empty() || inv.op->name == operation);
    });
}

void Engine::run_invokes() {
    const double now = time_.game_clock_ + clock_slack;
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        Invoke& inv = invokes_[i];
        if (inv.cancelled) continue;
        Behaviour* b = inv.target.get();
        if (!b) {
            inv.cancelled = true;
            continue;
        }
        if (inv.due > now) continue;
        const OperationInfo* op = inv.op;
        if (inv.interval > 0) inv.due += inv.interval;
        else inv.cancelled = true;
        guarded(*b, op->name, [&] { op->call(*b, {}); });  // may add invokes: inv is not used after
    }
    std::erase_if(invokes_, [](const Invoke& inv) { return inv.cancelled; });
}

void Engine::run_timed_destroys() {
    const double now = time_.game_clock_ + clock_slack;
    for (std::size_t i = 0; i < timed_destroys_.size();) {
        if (timed_destroys_[i].due <= now) {
            if (GameObject* go = timed_destroys_[i].target.get()) destroy(*go);
            timed_destroys_.erase(timed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// ---- destruction ----

void Engine::free_component(Component& c) {
    if (c.live_) go_dead(c);
    if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    routines_.stop_owned_by(&c);
    auto& list = c.game_object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::free_object(GameObject& top) {
    std::vector<Ref<GameObject>> tree;
    std::vector<GameObject*> stack{&top};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        tree.emplace_back(*go);
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
    if (top.active_in_hierarchy_) {
        top.active_self_ = false;
        GameObject* t = &top;
        refresh_activation({&t, 1});
    }
    for (const Ref<GameObject>& ref : tree) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
            routines_.stop_owned_by(&c);
        }
    }
    if (GameObject* t = tree.front().get()) {
        Transform* parent = t->transform_->parent_;
        if (parent) std::erase(parent->children_, t->transform_);
        else std::erase(roots_, t);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = it->get();
        if (!go) continue;
        for (auto& c : go->components_) {
            if (c->list_index_[0] >= 0 || c->list_index_[1] >= 0 || c->list_index_[2] >= 0 || c->list_index_[3] >= 0)
                hook_list_remove(*c);
        }
        std::erase(by_tag_[go->tag_], go);
        std::size_t index = go->store_index_;
        if (index != store_.size() - 1) {
            std::swap(store_[index], store_.back());
            store_[index]->store_index_ = index;
        }
        store_.pop_back();
    }
}

void Engine::flush_destroys() {
    while (!destroy_components_.empty() || !destroy_objects_.empty()) {
        auto comps = std::move(destroy_components_);
        destroy_components_.clear();
        for (const auto& ref : comps) {
            if (Component* c = ref.get()) free_component(*c);
        }
        auto objs = std::move(destroy_objects_);
        destroy_objects_.clear();
        for (const auto& ref : objs) {
            if (GameObject* go = ref.get()) free_object(*go);
        }
    }
}

// ---- lookups ----

GameObject* Engine::find_with_tag(std::string_view tag) const {
    auto it = by_tag_.find(std::string(tag));
    if (it == by_tag_.end()) return nullptr;
    for (GameObject* go : it->second) {
        if (go->active_in_hierarchy_) return go;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = by_tag_.find(std::string(tag));
    if (it == by_tag_.end()) return out;
    for (GameObject* go : it->second) {
        if (go->active_in_hierarchy_) out.push_back(go);
    }
    return out;
}

GameObject* Engine::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.find('/') == std::string_view::npos) {
        GameObject* found = nullptr;
        visit([&](GameObject& go) {
            if (go.name == path) found = &go;
            return found == nullptr;
        }, false);
        return found;
    }
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = path.substr(path.find('/') + 1);
    for (GameObject* root : roots_) {
        if (root->name != first) continue;
        if (Transform* t = root->transform().find(rest)) return &t->game_object();
    }
    return nullptr;
}

void Engine::visit(const std::function<bool(GameObject&)>& fn, bool include_inactive) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!include_inactive && !go->active_in_hierarchy_) continue;
        if (!fn(*go)) return;
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
}

// ---- the frame ----

void Engine::tick(float real_dt) {
    if (!(real_dt >= 0)) real_dt = 0;  // also catches NaN
    ++time_.frame_;
    time_.unscaled_delta_ = real_dt;
    time_.real_clock_ += real_dt;
    time_.delta_ = real_dt * time_.scale_;
    time_.game_clock_ += time_.delta_;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->frame_begin();

    time_.accumulator_ += time_.delta_;
    int steps = 0;
    const double fixed = time_.fixed_delta_;
    while (time_.accumulator_ + step_slack >= fixed && steps < options_.max_fixed_steps_per_frame) {
        time_.accumulator_ -= fixed;
        ++steps;
        time_.in_fixed_ = true;
        run_hook_list(2);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->physics_step(time_.fixed_delta_);
        routines_.resume_fixed();
        time_.in_fixed_ = false;
    }
    if (steps == options_.max_fixed_steps_per_frame) time_.accumulator_ = std::min(time_.accumulator_, fixed);

    run_starts();
    run_hook_list(0);
    routines_.resume_frame();
    run_invokes();
    run_timed_destroys();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->after_update();
    run_hook_list(1);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->after_late_update();
    run_hook_list(3);

    flush_destroys();
    activate_ready_loads();
    if (!pending_scene_.empty()) {
        std::string name = std::exchange(pending_scene_, {});
        std::string error;
        if (!load_scene_now(name, &error)) log_.error(error);
    }
}

// ---- scenes ----

void Engine::load_scene(std::string_view name) { pending_scene_ = std::string(name); }

void Engine::unload_scene() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->before_scene_unload();
    flush_destroys();
    for (GameObject* root : std::vector<GameObject*>(roots_)) {
        if (!root->keep_on_load_) free_object(*root);
    }
    flush_destroys();
}

bool Engine::load_scene_now(std::string_view name, std::string* error) {
    std::string err;
    if (scene_list_.index_of(name) < 0) {
        err = "unknown scene \"" + std::string(name) + "\": it is not in " + assets_dir_ + "/scene_list.json";
    } else {
        SceneFileLoader loader(*this);
        std::string file = assets_dir_ + "/scenes/" + std::string(name) + ".json";
        if (loader.stage(file, err)) {
            switch_to(loader, name);
            return true;
        }
    }
    if (error) *error = err;
    return false;
}

void Engine::switch_to(SceneFileLoader& loader, std::string_view name) {
    unload_scene();
    scene_name_ = std::string(name);
    time_.scene_start_ = time_.game_clock_;
    loader.commit();
}

bool Engine::has_scene(std::string_view name) const {
    if (scene_list_.index_of(name) < 0) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(assets_dir_ + "/scenes/" + std::string(name) + ".json", ec);
}

std::shared_ptr<SceneLoadOperation> Engine::load_scene_async(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->scene_ = std::string(name);
    if (scene_list_.index_of(name) < 0) {
        op->error_ = "unknown scene \"" + std::string(name) + "\": it is not in " + assets_dir_ + "/scene_list.json";
    } else {
        op->staged_ = std::make_unique<SceneFileLoader>(*this);
        if (!op->staged_->stage(assets_dir_ + "/scenes/" + std::string(name) + ".json", op->error_)) op->staged_.reset();
    }
    if (!op->error_.empty()) {
        log_.error(op->error_);
        op->done_ = true;
        return op;
    }
    op->progress_ = 0.9f;
    async_loads_.push_back(op);
    return op;
}

void Engine::activate_ready_loads() {
    for (std::size_t i = 0; i < async_loads_.size(); ++i) {
        std::shared_ptr<SceneLoadOperation> op = async_loads_[i];
        if (!op->allow_scene_activation) continue;
        async_loads_.erase(async_loads_.begin() + static_cast<std::ptrdiff_t>(i--));
        switch_to(*op->staged_, op->scene_);
        op->staged_.reset();
        op->progress_ = 1;
        op->done_ = true;
    }
}

void Engine::report_error(const Component* c, std::string_view where, std::string_view what) {
    std::string line;
    if (c) line = c->game_object().path() + ": " + std::string(c->type_name()) + "." + std::string(where) + ": ";
    else line = std::string(where) + ": ";
    line += what;
    log_.error(std::move(line));
}

}  // namespace qx
