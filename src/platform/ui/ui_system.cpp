/*
 * Places the interface, finds what a touch hits, routes touches to controls and lists what to
 * draw. after_update lays out first, then updates the controls, dispatches touches and hands typed
 * text to the focused field, so hits are tested against fresh positions. raycast and
 * build_draw_list both go through collect, which fills elements_ from back to front; one reads it
 * backwards, the other forwards. A touch is tracked by a Pointer record that holds its handlers by
 * Ref, because they can vanish before the finger lifts.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <span>

#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/lookup.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"

namespace qx {

namespace {

// A finger that travels this far has started a drag (density-independent pixels).
constexpr float drag_threshold_dp = 10;

// Rectangles that lie apart give a zero size, not a negative one: spans 0 to 10 and 20 to 30 yield
// start 20, width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The first live handler of that kind on the object or above it.
template <class Takes>
PointerHandler* handler_above(GameObject& go, Takes takes) {
    // The nearest object wins, then component order within it. Disabled handlers are passed over,
    // but interactable is not looked at, so a button that is not interactable still takes the
    // press instead of leaving it to a parent.
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (const auto& c : t->game_object().components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->is_active_and_enabled() && takes(*h)) return h;
        }
    }
    return nullptr;
}

PointerHandler* press_handler(Graphic* g) {
    return g ? handler_above(g->game_object(), [](const PointerHandler& h) { return h.takes_press(); }) : nullptr;
}

PointerHandler* drag_handler(Graphic* g) {
    return g ? handler_above(g->game_object(), [](const PointerHandler& h) { return h.takes_drag(); }) : nullptr;
}

// A handler stored at touch down may have been destroyed or switched off since; both read as null
// here.
PointerHandler* live(const Ref<PointerHandler>& h) {
    PointerHandler* p = h.get();
    return p && p->is_active_and_enabled() ? p : nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), input_(engine.system<Input>()) {}

void UiSystem::add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UiSystem::remove(Canvas& c) { std::erase(canvases_, &c); }

void UiSystem::add(PointerHandler& h) {
    if (std::find(handlers_.begin(), handlers_.end(), &h) == handlers_.end()) handlers_.push_back(&h);
}
// Leaves a hole, so that a handler switched off during the frame's walk does not shift the list.
void UiSystem::remove(PointerHandler& h) { std::replace(handlers_.begin(), handlers_.end(), &h, static_cast<PointerHandler*>(nullptr)); }

InputField* UiSystem::focus() const { return focus_.get(); }

void UiSystem::set_focus(InputField* field) {
    InputField* old = focus_.get();
    if (old && old != field) {
        // Cleared before end_edit, so code it runs finds no focused field and cannot end the same
        // edit again through here.
        focus_ = {};
        old->end_edit();
    }
    focus_ = Ref<InputField>(field);
}

// ---- layout and order ----

// Into lists the system keeps, so that ordering the canvases allocates nothing once they have
// grown: each canvas's key is its sibling indices from the scene root down.
const std::vector<Canvas*>& UiSystem::root_canvases() {
    // The result is one shared list that the next call refills, so callers must not keep it.
    roots_.clear();
    keys_.clear();
    ordered_.clear();
    for (Canvas* c : canvases_) {
        if (!c->is_active_and_enabled() || !c->is_root()) continue;
        // An offset, not a pointer, as keys_ may reallocate while it grows. The walk runs from the
        // canvas up, hence the reversal: the third child of the first root gets {0, 2}.
        std::size_t begin = keys_.size();
        for (const Transform* at = &c->transform(); at; at = at->parent()) keys_.push_back(at->sibling_index());
        std::reverse(keys_.begin() + static_cast<std::ptrdiff_t>(begin), keys_.end());
        ordered_.push_back({c, begin, keys_.size()});
    }
    auto key = [&](const OrderedCanvas& e) {
        return std::span<const int>(keys_.data() + e.key_begin, e.key_end - e.key_begin);
    };
    // Overlay canvases sort last and so end up on top; then the higher sorting_order, then
    // hierarchy: {0, 2} comes before {0, 2, 1}, and that before {1}.
    std::sort(ordered_.begin(), ordered_.end(), [&](const OrderedCanvas& a, const OrderedCanvas& b) {
        bool a_over = a.canvas->render_mode == RenderMode::overlay, b_over = b.canvas->render_mode == RenderMode::overlay;
        if (a_over != b_over) return b_over;
        if (a.canvas->sorting_order != b.canvas->sorting_order) return a.canvas->sorting_order < b.canvas->sorting_order;
        auto ka = key(a), kb = key(b);
        if (!std::equal(ka.begin(), ka.end(), kb.begin(), kb.end()))
            return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end());
        // std::sort is not stable; key_begin grows in listing order and differs for each canvas,
        // which settles ties.
        return a.key_begin < b.key_begin;  // as listed
    });
    for (const OrderedCanvas& e : ordered_) roots_.push_back(e.canvas);
    return roots_;
}

void UiSystem::layout() {
    const std::vector<Canvas*>& roots = root_canvases();
    if (unchanged_since_layout(roots)) return;
    std::vector<LayoutStep>& stack = layout_stack_;
    // While no RectTransform has come or gone, the one found for an object in the last walk is
    // still its first: an object that went away took its RectTransform with it.
    const bool reuse = visited_epoch_ == RectTransform::structure_epoch();
    std::size_t n = 0;
    visited_kids_.clear();
    visited_roots_.clear();
    for (Canvas* c : roots) {
        stack.push_back({&c->game_object(), nullptr, {}});
        while (!stack.empty()) {
            const LayoutStep step = stack.back();
            stack.pop_back();
            // Records are overwritten in place, so the old one at this position can still be
            // compared for reuse before it is replaced.
            if (n == visited_.size()) visited_.emplace_back();
            Visited& v = visited_[n++];
            RectTransform* rt = nullptr;
            if (step.object->active_in_hierarchy())
                rt = reuse && v.object == step.object && v.rect ? v.rect : &ensure_rect_transform(*step.object);
            v.object = step.object;
            v.rect = rt;
            // An inactive object keeps a record with a null rect and its subtree is not walked;
            // unchanged_since_layout notices by that null when it becomes active.
            if (!rt) continue;
            glm::vec2 size;
            if (step.parent) {
                size = rt->apply_layout_below(*step.parent, step.parent_size);
            } else {
                size = rt->apply_layout();
                visited_roots_.push_back({c, size, rt->pivot});
            }
            const auto& kids = step.object->transform().children();
            v.placement = rt->placement();
            v.kids_begin = visited_kids_.size();
            if (!kids.empty()) visited_kids_.insert(visited_kids_.end(), kids.begin(), kids.end());
            v.kids_end = visited_kids_.size();
            // Pushed in reverse so that children pop in sibling order, which gives the
            // parent-first records that unchanged_since_layout reads.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->game_object(), rt, size});
        }
    }
    visited_.resize(n);
    visited_epoch_ = RectTransform::structure_epoch();  // with what the walk itself added
}

// The last walk again, checking instead of placing: the same canvases at the same sizes, the
// same objects active below them, and every element placed from what it was placed from. The
// records are read in the walk's order, so an object is only looked at once its parent's
// children have been found to be the ones recorded, and with them still alive.
bool UiSystem::unchanged_since_layout(const std::vector<Canvas*>& roots) {
    // The epoch is compared before any record is read: while it is equal no RectTransform has come
    // or gone, so the stored rect pointers still hold.
    if (visited_epoch_ != RectTransform::structure_epoch() || roots.size() != visited_roots_.size()) return false;
    std::size_t n = 0;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        if (roots[r] != visited_roots_[r].canvas || n == visited_.size()) return false;
        const Visited& top = visited_[n];
        if (top.object != &roots[r]->game_object() || !top.rect) return false;
        // A canvas is put back over the screen every frame, wherever its parent has gone.
        const glm::vec2 size = top.rect->apply_layout();
        if (size != visited_roots_[r].size || top.rect->pivot != visited_roots_[r].pivot) return false;
        // Each record takes one off and adds its children: a canvas with two childless children
        // goes 1, 2, 1, 0.
        for (std::size_t open = 1; open > 0; --open) {  // records left in this canvas's tree
            if (n == visited_.size()) return false;
            const Visited& v = visited_[n];
            const bool active = v.object->active_in_hierarchy();
            if (active != (v.rect != nullptr)) return false;
            ++n;
            if (!active) continue;
            // The canvas itself counts by its size and pivot, checked above.
            if (&v != &top && !(v.rect->placement() == v.placement)) return false;
            const auto& kids = v.object->transform().children();
            if (kids.size() != v.kids_end - v.kids_begin ||
                !std::equal(kids.begin(), kids.end(), visited_kids_.begin() + static_cast<std::ptrdiff_t>(v.kids_begin)))
                return false;
            open += kids.size();
        }
    }
    return n == visited_.size();
}

void UiSystem::collect() {
    elements_.clear();
    for (Canvas* c : root_canvases()) collect_tree(c->game_object(), {nullptr, false, {}, 1, {0, 0}});
}

// frame is passed by value, so a dip or clip set here reaches this object's subtree and not its
// siblings. The object's own graphics are added before its children, which puts the children on
// top.
void UiSystem::collect_tree(GameObject& go, Element frame) {
    if (!go.active_in_hierarchy()) return;
    Button* button = nullptr;
    ScrollRect* scroll = nullptr;
    for (const auto& comp : go.components()) {
        if (!button) button = as_registered<Button>(comp.get());
        if (!scroll) scroll = as_registered<ScrollRect>(comp.get());
    }
    if (button && button->is_active_and_enabled() && button->visual_scale() != 1) {
        // Scale about the button's centre, inside whatever dip the parents apply.
        float k = button->visual_scale();
        glm::vec2 c = button->rect_transform().screen_rect().center();
        // A point p is drawn at scale * p + offset. With k 0.9 and a centre at x 100, offset gains
        // 10 and the centre stays put: 0.9 * 100 + 10. The parents' scale is needed here, so scale
        // may only change afterwards.
        frame.offset += frame.scale * c * (1 - k);
        frame.scale *= k;
    }
    for (const auto& comp : go.components()) {
        Graphic* g = as_registered<Graphic>(comp.get());
        if (g && g->is_active_and_enabled()) {
            frame.graphic = g;
            elements_.push_back(frame);
        }
    }
    // Set after the object's own graphics were added, so the view clips the scrolled children but
    // not its own background. Nested views narrow each other.
    if (scroll && scroll->is_active_and_enabled()) {
        Rect view = scroll->rect_transform().screen_rect();
        frame.clip = frame.clipped ? intersect(frame.clip, view) : view;
        frame.clipped = true;
    }
    for (Transform* child : go.transform().children()) collect_tree(child->game_object(), frame);
}

Graphic* UiSystem::raycast(glm::vec2 px) {
    collect();
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycast_target || (it->clipped && !it->clip.contains(px))) continue;
        if (g->rect_transform().contains_screen_point(px)) return g;
    }
    return nullptr;
}

void UiSystem::build_draw_list(std::vector<UiDrawCommand>& out) {
    // Drawing reads the layout the frame made; laying out again here would let a picture move
    // the interface, and `play` part from `sim`.
    out.clear();
    collect();
    for (const Element& e : elements_) {
        const RectTransform& rt = e.graphic->rect_transform();
        Rect r = rt.screen_rect();
        if (r.width <= 0 || r.height <= 0) continue;
        float units = rt.size().y;
        // Converts corner radii and font sizes from layout units: 50 units shown 100 pixels high
        // turn a size of 24 into 48. Taken before r is scaled, because the dip is multiplied in
        // separately below.
        float px_per_unit = units > 0 ? r.height / units : 1;
        r = {e.scale * r.x + e.offset.x, e.scale * r.y + e.offset.y, e.scale * r.width, e.scale * r.height};
        UiDrawCommand cmd;
        cmd.rect = r;
        cmd.color = e.graphic->drawn_color();
        cmd.clipped = e.clipped;
        cmd.clip = e.clip;
        if (auto* image = as_registered<Image>(e.graphic)) {
            cmd.kind = UiDrawCommand::Kind::quad;
            cmd.picture = image->picture;
            cmd.corner_radius = image->corner_radius * px_per_unit * e.scale;
        } else if (auto* text = as_registered<Text>(e.graphic)) {
            if (text->text.empty()) continue;
            cmd.kind = UiDrawCommand::Kind::text;
            cmd.text = text->text;
            cmd.font_size = static_cast<float>(text->font_size) * px_per_unit * e.scale;
            cmd.alignment = text->alignment;
            cmd.shrink_to_fit = text->shrink_to_fit;
        } else {
            // Other graphics draw nothing, yet they stay in elements_ and can still be hit.
            continue;
        }
        out.push_back(std::move(cmd));
    }
}

// ---- the frame ----

void UiSystem::after_update() {
    layout();
    const float dt = engine_.time().unscaled_delta();
    // Holes left by remove are closed here, before the walk. The loop goes by index and reads the
    // size anew each time, as a ui_update may add handlers and reallocate the list.
    std::erase(handlers_, nullptr);
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        PointerHandler* h = handlers_[i];
        if (h && h->is_active_and_enabled()) engine_.guarded(*h, "ui_update", [&] { h->ui_update(dt); });
    }

    Input& input = input_;
    for (const Touch& t : input.touches()) dispatch(t);
    // dispatch drops ended touches itself; this clears records whose finger is gone from the
    // input.
    std::erase_if(pointers_, [&](const Pointer& p) {
        return std::none_of(input.touches().begin(), input.touches().end(), [&](const Touch& t) { return t.finger_id == p.finger; });
    });

    // Comes after the touches, so typed text goes to whichever field holds the focus once this
    // frame's taps are handled.
    if (InputField* f = focus_.get()) {
        if (!f->is_interactable()) f->end_edit();
        else if (!input.text_typed().empty()) engine_.guarded(*f, "type", [&] { f->type(input.text_typed()); });
    }
    // Focus is read again, since end_edit or type may have changed it.
    input.set_text_input_wanted(focus_.get() != nullptr);
}

void UiSystem::dispatch(const Touch& t) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.finger == t.finger_id; });
    PointerEvent ev{t.finger_id, t.position, it != pointers_.end() ? it->press_position : t.position};

    if (t.phase == TouchPhase::began) {
        if (it != pointers_.end()) pointers_.erase(it);
        Graphic* hit = raycast(t.position);
        PointerHandler* press = press_handler(hit);
        PointerHandler* drag = drag_handler(hit);
        // A press anywhere but on the focused field ends its edit before the new control hears of
        // the press.
        if (InputField* f = focus_.get(); f && f != press) f->end_edit();
        pointers_.push_back({t.finger_id, Ref<PointerHandler>(press), Ref<PointerHandler>(drag), t.position, false, true});
        if (press) engine_.guarded(*press, "pointer_down", [&] { press->pointer_down(ev); });
        return;
    }
    if (it == pointers_.end()) return;  // went down before the interface was listening

    Pointer& p = *it;
    const bool ended = t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    // A lift during a drag delivers one last drag at the final position; a cancelled touch does
    // not, and a lift alone never starts a drag.
    if (t.phase == TouchPhase::moved || (t.phase == TouchPhase::ended && p.dragging)) {
        PointerHandler* drag = live(p.drag);
        if (!p.dragging && drag) {
            // A control that takes both, such as a slider, starts dragging on the first move.
            // Otherwise the finger must travel the threshold, 20 pixels at two pixels per dp, so a
            // slightly shaky tap on a button in a scroll view still clicks.
            bool own = drag == p.press.get();
            float moved = glm::length(t.position - p.press_position);
            if (own || moved >= input_.dp_to_px(drag_threshold_dp)) {
                // A drag taken over by a scroll view is no longer a press of the control under it.
                if (PointerHandler* press = live(p.press); press && !own) {
                    engine_.guarded(*press, "pointer_up", [&] { press->pointer_up(ev); });
                    p.press = {};
                    p.eligible_for_click = false;
                }
                p.dragging = true;
                engine_.guarded(*drag, "begin_drag", [&] { drag->begin_drag(ev); });
            }
        }
        if (p.dragging && drag) engine_.guarded(*drag, "drag", [&] { drag->drag(ev); });
    }
    if (!ended) return;

    // Copied out and erased before the handlers run, since p refers into pointers_ and the touch
    // is over whatever they do.
    Pointer done = p;
    pointers_.erase(it);
    if (PointerHandler* press = live(done.press)) {
        engine_.guarded(*press, "pointer_up", [&] { press->pointer_up(ev); });
        // The hit is tested again at the release point, after pointer_up. Any graphic that leads
        // to the same control counts, so a button's label works as well as its background; a
        // cancelled touch gives no click.
        if (t.phase == TouchPhase::ended && done.eligible_for_click && press_handler(raycast(t.position)) == press)
            engine_.guarded(*press, "pointer_click", [&] { press->pointer_click(ev); });
    }
    if (PointerHandler* drag = live(done.drag); drag && done.dragging)
        engine_.guarded(*drag, "end_drag", [&] { drag->end_drag(ev); });
}

// ---- scripted input ----

bool ui_click(Engine& engine, std::string_view path, std::string& error) {
    GameObject* go = engine.find(path);
    std::string name = "\"" + std::string(path) + "\"";
    if (!go) return error = "no object " + name, false;
    // A button clicks; an input field takes the focus, as a finger's tap would.
    Selectable* button = find_registered<Button>(*go);
    if (!button) button = find_registered<InputField>(*go);
    if (!button) return error = name + " has no Button or InputField", false;
    if (!go->active_in_hierarchy()) return error = name + " is not active", false;
    UiSystem& ui = engine.system<UiSystem>();
    // Objects made or moved since the last layout need a placement before their centre is read.
    ui.layout();
    const RectTransform& rt = button->rect_transform();
    glm::vec2 centre;
    if (!rt.local_to_screen(rt.rect_min() + rt.size() * 0.5f, centre)) return error = name + " is not on the screen", false;
    // A fresh id for each click, so clicks queued together do not share a Pointer record.
    std::int64_t finger = ui.next_scripted_finger_++;
    // The touches are left to the normal path through dispatch, so true means they were injected,
    // not that this control was clicked: a graphic on top of it can take them instead.
    ui.input_.inject_touch_down(finger, centre);
    ui.input_.inject_touch_up(finger, centre);
    return true;
}

bool ui_set_slider(Engine& engine, std::string_view path, float value, std::string& error) {
    GameObject* go = engine.find(path);
    std::string name = "\"" + std::string(path) + "\"";
    if (!go) return error = "no object " + name, false;
    Slider* slider = find_registered<Slider>(*go);
    if (!slider) return error = name + " has no Slider", false;
    // Checked here because set_value itself ignores interactable.
    if (!slider->is_interactable()) return error = name + " is not interactable", false;
    // Sets the value without any touch, so a control covering the slider does not matter.
    // Clamping, rounding and the change event apply as usual, and a value that had to be clamped
    // still returns true.
    engine.guarded(*slider, "set_value", [&] { slider->set_value(value); });
    return true;
}

}  // namespace qx
