/*
 * Owns the game objects and takes their components through awake, on_enable, start, the per-frame
 * hooks, on_disable and on_destroy. The store holds the objects themselves, while the root, child,
 * tag and hook lists hold plain pointers, so an object must leave those lists before the store
 * lets it go. Activation changes go through refresh_activation, which puts components into the
 * hook lists or takes them out; run_starts then turns their waiting entries into running ones for
 * run_hooks. Calls to destroy just mark and queue, and flush_destroys does the freeing. Hooks may
 * call back into the world at nearly any point, which is why many loops use indices, copies or
 * Refs.
 */
#include "platform/world.hpp"

#include <algorithm>

#include "platform/reflection.hpp"
#include "platform/scheduler.hpp"

namespace qx {

// Steps past an entry without touching its component. It serves the end entry, the holes left by
// removed components and components still waiting for their start.
std::size_t skip_hook(std::vector<HookEntry>&, std::size_t i, Gui*) { return i + 1; }

namespace {
constexpr HookEntry list_end{nullptr, &skip_hook};
}  // namespace

World::World(Engine& engine, Scheduler& scheduler, Log& log) : engine_(engine), scheduler_(scheduler), log_(log) {
    // Each list holds its end entry from the beginning, so hook_list_add can overwrite the last
    // entry without testing for an empty list.
    for (auto& list : hook_lists_) list.push_back(list_end);
    // Both holders are made like ordinary objects, then taken out of roots_, so visit, find by
    // path and unload_scene do not reach what is below them. Being inactive, they keep everything
    // below them inactive too, and no awake runs there.
    templates_ = &create_object("(templates)");
    templates_->set_active(false);
    std::erase(roots_, templates_);
    staging_ = &create_object("(staging)");
    staging_->set_active(false);
    std::erase(roots_, staging_);
}

// Runs no hooks itself; shut_down does that. Clearing the store here destroys the objects while
// the tag and hook lists, declared after it, still exist.
World::~World() {
    roots_.clear();
    store_.clear();
}

void World::shut_down() {
    // Walks a copy, because an on_disable hook may change roots_. All roots are switched off
    // before the first on_destroy below, and nothing is freed here.
    for (GameObject* root : std::vector<GameObject*>(roots_)) {
        if (root->active_in_hierarchy()) {
            root->active_self_ = false;
            refresh_activation({&root, 1});
        }
    }
    visit([&](GameObject& go) {
        for (auto& c : go.components_) {
            // A component that never had its awake gets no on_destroy either.
            if (c->awoken_) guarded(*c, "on_destroy", [&] { c->on_destroy(); });
        }
        return true;
    });
}

// ---- objects ----

void World::register_object(GameObject& go) {
    go.creation_order_ = next_creation_++;
    by_tag_[go.tag_].push_back(&go);
}

GameObject& World::create_object(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(engine_, *this, std::move(name)));
    GameObject& go = *owned;
    // The object's own place in the store lets free_objects remove it without a search.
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

// Parents are copied before their children and siblings in their order, so child k of a copy
// matches child k of its original. The second pass in clone depends on that.
GameObject& World::copy_tree(const GameObject& root, Transform* root_parent, RemapTable& remap) {
    // In file order without recursion: a tree may nest as deep as a scene file does.
    GameObject* top = nullptr;
    std::vector<std::pair<const GameObject*, Transform*>> todo{{&root, root_parent}};
    while (!todo.empty()) {
        const auto [original, parent] = todo.back();
        todo.pop_back();
        GameObject& copy = copy_one(*original, parent, remap);
        if (!top) top = &copy;
        const auto& children = original->transform().children();
        // Pushed last to first, so the first child is popped and copied next.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.emplace_back(&(*it)->game_object(), &copy.transform());
    }
    return *top;
}

GameObject& World::copy_one(const GameObject& original, Transform* parent, RemapTable& remap) {
    GameObject& copy = create_object(original.name, parent);
    copy.set_tag(original.tag_);
    copy.layer = original.layer;
    // Written straight to the flag, so no activation pass runs here; it counts at the next
    // refresh_activation that reaches the copy.
    copy.active_self_ = original.active_self_;
    Transform& t = copy.transform();
    t.local_position_ = original.transform().local_position_;
    t.local_rotation_ = original.transform().local_rotation_;
    t.local_scale_ = original.transform().local_scale_;
    t.mark_dirty();
    // The object, its transform and each copied component get their own entries, as a field may
    // refer to any of them.
    remap.add(&original, &copy);
    remap.add(&original.transform(), &t);
    for (const auto& c : original.components_) {
        // create_object has already given the copy its transform. Components marked for
        // destruction are left out, so the remap table has no entry for them.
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
    return copy;
}

GameObject& World::clone(const GameObject& original, Transform* parent) {
    RemapTable remap;
    GameObject& copy = copy_tree(original, parent, remap);
    // Fields go over once every copy exists, so references inside the tree land on the copies.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs{{&original, &copy}};
    // The list grows while it is walked, so the loop goes by index and takes the pair by value:
    // emplace_back may move the elements.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto [from, to] = pairs[i];
        for (const auto& c : from->components_) {
            auto* nc = static_cast<Component*>(remap.find(c.get()));
            // Components that copy_one skipped have no copy. The transform has one, but its values
            // went over in copy_one.
            if (!nc || c.get() == from->transform_) continue;
            for (const FieldInfo& f : c->type_info()->fields) f.copy(*nc, *c, remap);
        }
        for (std::size_t k = 0; k < from->transform().child_count(); ++k) {
            pairs.emplace_back(&from->transform().child(k)->game_object(), &to->transform().child(k)->game_object());
        }
    }
    return copy;
}

// The copy is built below the inactive staging holder, so component_attached returns early and no
// awake sees half-filled fields. Name, parent and position are all set before refresh_activation,
// so awake and on_enable find the object complete.
GameObject& World::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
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

// Each top must be a direct child of the staging holder. Its parent is set to null first, and that
// null is the mark by which the single pass below drops it from the holder's children.
void World::adopt(std::span<GameObject* const> tops) {
    for (GameObject* go : tops) {
        go->transform().parent_ = nullptr;
        roots_.push_back(go);
    }
    // In one pass: one erase per object would make a large scene load in quadratic time.
    std::erase_if(staging_->transform_->children_, [](const Transform* t) { return t->parent_ == nullptr; });
    // One call for all tops: every active flag in the loaded set is up to date before the first
    // awake runs.
    refresh_activation(tops);
}

// The mark makes a second call harmless, and the two holders are refused. The queue holds Refs, so
// an object freed by another route before the flush is passed over.
void World::destroy(GameObject& go) {
    if (go.destroy_marked_ || &go == templates_ || &go == staging_) return;
    go.destroy_marked_ = true;
    destroy_objects_.emplace_back(go);
}

void World::destroy(Component& c) {
    if (&c == c.game_object_->transform_) {
        report_error(&c, "destroy", "a transform cannot be removed from its object");
        return;
    }
    if (c.destroy_marked_) return;
    c.destroy_marked_ = true;
    destroy_components_.emplace_back(c);
}

// The flag goes on the root as it is at the time of the call, because unload_scene looks at roots
// alone.
void World::keep_on_scene_load(GameObject& go) { go.transform().root().game_object().keep_on_load_ = true; }

void World::set_tag(GameObject& go, std::string_view tag) {
    // Must come before tag_ changes, since the old tag names the list to erase from. Setting the
    // same tag again moves the object to the end of its list, which changes what find_with_tag
    // meets first.
    std::erase(by_tag_[go.tag_], &go);
    go.tag_ = std::string(tag);
    by_tag_[go.tag_].push_back(&go);
}

// Changes the links and lists but not the activation flags. The transform goes to the end of its
// new siblings, even when the parent stays the same.
void World::reparent(Transform& t, Transform* parent) {
    if (t.parent_) std::erase(t.parent_->children_, &t);
    else std::erase(roots_, &t.game_object());
    t.parent_ = parent;
    if (parent) parent->children_.push_back(&t);
    else roots_.push_back(&t.game_object());
}

// ---- activation and hook lists ----

void World::refresh_activation(std::span<GameObject* const> tops) {
    // Hooks may change activation again, so each nesting level has its own scratch lists;
    // they keep their capacity, and pooled objects switch on and off without allocating.
    if (activation_depth_ == activation_scratch_.size()) activation_scratch_.emplace_back();
    // References into the deque stay valid when a nested call adds another level at its end.
    auto& [changed, stack] = activation_scratch_[activation_depth_];
    changed.clear();
    stack.clear();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        const Transform* parent = go->transform_->parent_;
        // Parents are popped before their children, so the parent's flag is already the new one
        // here.
        bool want = go->active_self_ && (parent ? parent->game_object().active_in_hierarchy_ : true);
        if (want == go->active_in_hierarchy_) continue;  // nothing below changes either
        go->active_in_hierarchy_ = want;
        changed.emplace_back(*go);
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
    // Raised while hooks run, so a nested refresh_activation takes the next scratch entry and
    // leaves this changed list alone.
    ++activation_depth_;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject* go = changed[i].get();
        if (!go) continue;
        // Reads the flag as it is now, since an earlier hook may have switched the object again.
        // If a nested call has already deactivated it, deactivate_components finds nothing live
        // and on_disable does not run twice.
        if (go->active_in_hierarchy_) activate_components(*go);
        else deactivate_components(*go);
    }
    --activation_depth_;
}

void World::activate_components(GameObject& go) {
    // Size and flag are read afresh each turn: awake or on_enable may add components, or switch
    // the object off, which ends the loop.
    for (std::size_t i = 0; i < go.components_.size() && go.active_in_hierarchy_; ++i) {
        Component& c = *go.components_[i];
        if (c.destroy_marked_) continue;
        if (!c.awoken_) {
            // Set before the call, so awake is not run again if it throws or leads back here.
            c.awoken_ = true;
            guarded(c, "awake", [&] { c.awake(); });
        }
        if (c.enabled_ && !c.live_ && go.active_in_hierarchy_) go_live(c);
    }
}

void World::deactivate_components(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.live_) go_dead(c);
        // Also for components that were not live, and after on_disable, so a routine started in
        // that hook is stopped as well.
        scheduler_.stop_routines_of(&c);
    }
}

// On an inactive object nothing happens yet; activate_components gives the component its awake
// later.
void World::component_attached(Component& c) {
    if (!c.game_object_->active_in_hierarchy_) return;
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
    if (c.enabled_ && !c.live_ && c.game_object_->active_in_hierarchy_) go_live(c);
}

void World::go_live(Component& c) {
    c.live_ = true;
    hook_list_add(c);
    // A component switched off and on again before run_starts is still queued from the first time,
    // so it is not queued twice.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(c);
    }
    guarded(c, "on_enable", [&] { c.on_enable(); });
}

void World::go_dead(Component& c) {
    c.live_ = false;
    hook_list_remove(c);
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

void World::hook_list_add(Component& c) {
    const HookRunner* runners = detail::component_kinds[c.kind_].runners;
    if (!runners) return;
    for (std::size_t l = 0; l < hook_list_count; ++l) {
        if (!runners[l]) continue;
        if (c.slot() >= hook_index_.size()) hook_index_.resize(c.slot() + 1, no_hook_index);
        std::int32_t& index = hook_index_[c.slot()][l];
        if (index >= 0) continue;
        auto& list = hook_lists_[l];
        // The newcomer takes the end entry's place and a new end entry follows. In a list of size
        // 1 it gets index 0, and the list grows to 2.
        index = static_cast<std::int32_t>(list.size() - 1);
        // Before its start a component holds its place in the order but is stepped over;
        // hook_list_started puts the real runner in.
        list.back() = {&c, c.started_ ? runners[l] : &skip_hook};
        list.push_back(list_end);
    }
}

void World::hook_list_remove(Component& c) {
    if (c.slot() >= hook_index_.size()) return;
    for (std::size_t l = 0; l < hook_list_count; ++l) {
        std::int32_t& index = hook_index_[c.slot()][l];
        if (index < 0) continue;
        // Emptied in place rather than erased, so the other indices stay right while run_hooks may
        // be walking the list.
        hook_lists_[l][static_cast<std::size_t>(index)] = list_end;  // skipped, and dropped when the list is compacted
        index = -1;
        ++hook_holes_[l];
    }
}

void World::hook_list_started(Component& c) {
    if (c.slot() >= hook_index_.size()) return;
    for (std::size_t l = 0; l < hook_list_count; ++l) {
        const std::int32_t index = hook_index_[c.slot()][l];
        if (index >= 0) hook_lists_[l][static_cast<std::size_t>(index)].run = detail::component_kinds[c.kind_].runners[l];
    }
}

// Closes the holes, keeping the order and updating each moved component's index. With A, hole, B,
// end, B moves from 2 to 1 and the list shrinks to 3 entries.
void World::compact_hook_list(std::size_t l) {
    auto& list = hook_lists_[l];
    std::size_t out = 0;
    for (const HookEntry& entry : list) {
        if (!entry.component) continue;  // the end entry too, put back below
        hook_index_[entry.component->slot()][l] = static_cast<std::int32_t>(out);
        list[out++] = entry;
    }
    list.resize(out);
    list.push_back(list_end);
    hook_holes_[l] = 0;
}

void World::run_hooks(HookList which, Gui* gui) {
    const auto l = static_cast<std::size_t>(which);
    auto& list = hook_lists_[l];
    // A hook may add to the list: its size is read afresh after each run. A component's first
    // hook is always start.
    if (which != HookList::gui || gui) {
        // Stops before the end entry. The runner itself says at which index to go on.
        for (std::size_t i = 0; i + 1 < list.size();) i = list[i].run(list, i, gui);
    }
    // Left until the walk is over, because compacting moves entries.
    if (hook_holes_[l]) compact_hook_list(l);
}

void World::run_starts() {
    // The size is read each turn, so components that go live during a start get theirs in this
    // same pass.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i].get();
        if (!c) continue;
        c->start_queued_ = false;
        if (!c->live_ || c->started_) continue;  // re-queued when it goes live again
        c->started_ = true;
        // Done before start runs, so the per-frame hooks work afterwards even if start throws.
        hook_list_started(*c);
        guarded(*c, "start", [c] { c->start(); });
    }
    start_queue_.clear();
}

// The component's entry stays in start_queue_; run_starts later sees started_ and passes over it.
void World::start_now(Component& c) {
    if (!c.live_ || c.started_) return;
    c.started_ = true;
    hook_list_started(c);
    guarded(c, "start", [&c] { c.start(); });
}

// ---- destruction ----

void World::free_component(Component& c) {
    if (c.live_) go_dead(c);
    if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    scheduler_.drop_owned_by(&c);
    auto& list = c.game_object_->components_;
    // Looked up after the hooks, which may have changed the list. The erase destroys the
    // component, so c must not be used after it.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::free_object(GameObject& top) {
    GameObject* t = &top;
    free_objects({&t, 1});
}

// Every tree hears that it goes before any is unlinked; then each list the trees were in is
// walked once, however many go together.
void World::free_objects(std::span<GameObject* const> tops) {
    std::vector<Ref<GameObject>> gone;
    std::vector<GameObject*> stack;
    for (GameObject* top : tops) {
        // Skips a top that lies below an earlier one, or one already being freed when a hook calls
        // back in here.
        if (top->freeing_) continue;
        const std::size_t first = gone.size();
        stack.assign(1, top);
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (go->freeing_) continue;  // went earlier in this batch, with everything below it
            go->freeing_ = true;
            gone.emplace_back(*go);
            const auto& kids = go->transform_->children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
        }
        // Switching the top off first gives the whole tree its on_disable before any on_destroy in
        // it.
        if (top->active_in_hierarchy_) {
            top->active_self_ = false;
            refresh_activation({&top, 1});
        }
        for (std::size_t i = first; i < gone.size(); ++i) {
            GameObject* go = gone[i].get();
            if (!go) continue;
            for (std::size_t k = 0; k < go->components_.size(); ++k) {
                Component& c = *go->components_[k];
                if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
                scheduler_.drop_owned_by(&c);
            }
            scheduler_.drop_owned_by(go);
        }
    }

    auto going = [](const GameObject* go) { return go->freeing_; };
    std::vector<Transform*> parents;
    std::vector<std::vector<GameObject*>*> tag_lists;
    bool roots_touched = false;
    for (const Ref<GameObject>& ref : gone) {
        GameObject* go = ref.get();
        if (!go) continue;
        if (Transform* parent = go->transform_->parent_) {
            // A parent that is going too takes its child list with it, so just the surviving
            // parents need theirs cleaned, each once.
            if (!parent->game_object().freeing_ && std::find(parents.begin(), parents.end(), parent) == parents.end())
                parents.push_back(parent);
        } else {
            roots_touched = true;
        }
        // A pointer to a map value stays valid even if the map rehashes.
        auto* tagged = &by_tag_[go->tag_];
        if (std::find(tag_lists.begin(), tag_lists.end(), tagged) == tag_lists.end()) tag_lists.push_back(tagged);
        // Does nothing for components already out of the lists. An entry left behind would point
        // to freed memory when the list is next run or compacted.
        for (auto& c : go->components_) hook_list_remove(*c);
    }
    for (Transform* parent : parents)
        std::erase_if(parent->children_, [&](const Transform* t) { return going(&t->game_object()); });
    if (roots_touched) std::erase_if(roots_, going);
    for (auto* list : tag_lists) std::erase_if(*list, going);
    // Backwards, so children are destroyed before their parents.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        GameObject* go = it->get();
        if (!go) continue;
        // The last object fills the gap. With 5 objects and index 1, the one at 4 moves to 1, its
        // store_index_ becomes 1, and pop_back destroys the object that was there.
        std::size_t index = go->store_index_;
        if (index != store_.size() - 1) {
            std::swap(store_[index], store_.back());
            store_[index]->store_index_ = index;
        }
        store_.pop_back();
    }
}

void World::flush_destroys() {
    // Hooks run by the freeing may destroy more, so rounds go on until both queues are empty.
    while (!destroy_components_.empty() || !destroy_objects_.empty()) {
        // Moved out first, so a hook can add to the member queue without disturbing this loop.
        auto comps = std::move(destroy_components_);
        destroy_components_.clear();
        for (const auto& ref : comps) {
            if (Component* c = ref.get()) free_component(*c);
        }
        auto objs = std::move(destroy_objects_);
        destroy_objects_.clear();
        std::vector<GameObject*> tops;
        for (const auto& ref : objs) {
            if (GameObject* go = ref.get()) tops.push_back(go);
        }
        free_objects(tops);
    }
}

void World::unload_scene() {
    flush_destroys();
    // Collected in a list of their own, because free_objects erases from roots_.
    std::vector<GameObject*> going;
    for (GameObject* root : roots_) {
        if (!root->keep_on_load_) going.push_back(root);
    }
    free_objects(going);
    // Handles what the hooks of the unloaded objects have marked, perhaps on objects that stay.
    flush_destroys();
}

// ---- lookups ----

GameObject* World::find_with_tag(std::string_view tag) const {
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return nullptr;
    for (GameObject* go : it->second) {
        if (go->active_in_hierarchy_) return go;
    }
    return nullptr;
}

// The list is a snapshot, so unlike with each_with_tag the caller may change tags while walking
// it.
std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    each_with_tag(tag, [&](GameObject& go) { out.push_back(&go); });
    return out;
}

// A plain name finds the first active match, depth first. A path such as A/B/C is split into A,
// matched against the roots, and B/C, searched below; if that fails, the next root named A is
// tried.
GameObject* World::find(std::string_view path) const {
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

// Depth first, parents before children; fn returning false ends the walk. Children are read after
// fn returns, so ones it adds are visited, but it must not free the object it was given or others
// still waiting on the stack.
void World::visit(const std::function<bool(GameObject&)>& fn, bool include_inactive) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Leaves out the whole subtree, since nothing below an inactive object is active.
        if (!include_inactive && !go->active_in_hierarchy_) continue;
        if (!fn(*go)) return;
        const auto& kids = go->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
    }
}

void World::report_error(const Component* c, std::string_view where, std::string_view what) {
    std::string line;
    if (c) line = c->game_object().path() + ": " + std::string(c->type_name()) + "." + std::string(where) + ": ";
    else line = std::string(where) + ": ";
    line += what;
    log_.error(std::move(line));
}

}  // namespace qx
