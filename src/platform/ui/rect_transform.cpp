/*
 * Turns anchors, pivot and size into Transform positions, and maps between an element's units and
 * screen pixels. A layout takes one of two paths: a root overlay canvas is fitted to the screen,
 * and other elements are placed by their parent's rectangle. The Transform and the anchored
 * position can both be changed from outside, so the last written local position is kept to tell
 * which one moved. Parent and canvas lookups are cached until the structure epoch or the parent
 * changes.
 */
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/lookup.hpp"

namespace qx {

void RectTransform::describe(Schema<RectTransform>& s) {
    s.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchored_position", &RectTransform::anchored_);
}

RectTransform& ensure_rect_transform(GameObject& go) {
    if (RectTransform* rt = find_registered<RectTransform>(go)) return *rt;
    return *go.add_component<RectTransform>();
}

RectTransform::RectTransform() { structure_changed(); }
RectTransform::~RectTransform() { structure_changed(); }

void RectTransform::awake() { apply_layout(); }

const RectTransform::Links& RectTransform::links() const {
    const Transform* parent = transform().parent();
    // Both checks are needed: the epoch tells of components that came or went, the parent pointer
    // of a move to another parent. The cached epoch starts at 0 and the shared one at 1, so the
    // first call looks everything up.
    if (links_.epoch != structure_epoch_ || links_.parent != parent) {
        links_.epoch = structure_epoch_;
        links_.parent = parent;
        links_.parent_rect = parent ? find_registered<RectTransform>(parent->game_object()) : nullptr;
        links_.canvas = find_registered<Canvas>(game_object());
    }
    return links_;
}

Canvas* RectTransform::canvas() const {
    Canvas* top = nullptr;
    // Does not stop at the first canvas, so a nested one gives way to the one above it. The walk
    // ends at a parent without a RectTransform.
    for (const RectTransform* r = this; r; r = r->parent_rect()) {
        if (Canvas* c = r->own_canvas()) top = c;
    }
    return top;
}

Canvas* RectTransform::driving_canvas() const {
    Canvas* c = own_canvas();
    return c && c->render_mode == RenderMode::overlay && canvas() == c ? c : nullptr;
}

glm::vec2 RectTransform::size() const {
    if (Canvas* c = driving_canvas()) return c->overlay_size();
    RectTransform* p = parent_rect();
    if (!p) return size_delta;
    // With a parent 200 wide, anchors 0 and 1 and a size_delta of -20, the width is 200 * 1 - 20 =
    // 180.
    return p->size() * (anchor_max - anchor_min) + size_delta;
}

glm::vec2 RectTransform::reference_point() const {
    RectTransform* p = parent_rect();
    return p ? reference_in(*p, p->size()) : glm::vec2(0);
}

// The pivot picks a point between the two anchors, measured from the parent's own pivot. For a
// parent 200 wide with pivot 0.5, anchors 0.25 and 0.75 lie at -50 and 50, and a pivot of 0 gives
// -50.
glm::vec2 RectTransform::reference_in(const RectTransform& p, glm::vec2 parent_size) const {
    glm::vec2 parent_min = -p.pivot * parent_size;
    glm::vec2 low = parent_min + anchor_min * parent_size;
    glm::vec2 high = parent_min + anchor_max * parent_size;
    return low + (high - low) * pivot;
}

glm::vec2 RectTransform::anchored_position() const {
    if (!laid_out_) return std::isnan(anchored_.x) ? glm::vec2(0) : anchored_;
    glm::vec2 local(transform().local_position());
    // The Transform was moved since the last layout: with the reference at 50, a local x of 70
    // reads back as an anchored 20.
    if (local != written_) {
        anchored_ = local - reference_;
        written_ = local;
    }
    return anchored_;
}

void RectTransform::set_anchored_position(glm::vec2 p) {
    anchored_ = p;
    if (!laid_out_) return;  // the first layout places it
    // Marks the current position as already seen. Otherwise place would take an earlier move of
    // the Transform for the newer wish and overwrite p.
    written_ = glm::vec2(transform().local_position());
    apply_layout();
}

glm::vec2 RectTransform::apply_layout() {
    Transform& t = transform();
    if (Canvas* c = driving_canvas()) {
        // An overlay canvas lies in a world of pixels (y up) over the screen, whatever its parent.
        glm::vec2 screen = c->screen_size();
        float scale = c->scale_factor();
        glm::vec3 position(pivot * screen, 0);
        if (glm::any(glm::greaterThan(glm::abs(t.position() - position), glm::vec3(1e-3f)))) t.set_position(position);
        if (std::fabs(t.rotation().w) < 1 - 1e-6f) t.set_rotation(glm::quat(1, 0, 0, 0));
        glm::vec3 parent_scale = t.parent() ? t.parent()->lossy_scale() : glm::vec3(1);
        glm::vec3 local_scale;
        // Divides the parent's scale out so that the world scale comes to the canvas scale: 0.5
        // under a parent scaled by 2 needs a local 0.25. A zero parent scale cannot be divided out
        // and is left alone.
        for (int i = 0; i < 3; ++i) local_scale[i] = parent_scale[i] != 0 ? scale / parent_scale[i] : scale;
        if (glm::any(glm::greaterThan(glm::abs(t.local_scale() - local_scale), glm::vec3(1e-6f)))) t.set_local_scale(local_scale);
        written_ = glm::vec2(t.local_position());
        laid_out_ = true;
        return screen / scale;  // overlay_size()
    }
    place(reference_point());
    return size();
}

glm::vec2 RectTransform::apply_layout_below(const RectTransform& parent, glm::vec2 parent_size) {
    const Links& l = links();
    if (l.canvas || l.parent_rect != &parent) return apply_layout();  // a canvas may size itself: the long way
    place(reference_in(parent, parent_size));
    return parent_size * (anchor_max - anchor_min) + size_delta;
}

void RectTransform::place(glm::vec2 reference) {
    Transform& t = transform();
    glm::vec2 local(t.local_position());
    if (!laid_out_ && std::isnan(anchored_.x)) anchored_ = local - reference;  // placed by its Transform
    else if (laid_out_ && local != written_) anchored_ = local - reference_;  // moved through its Transform
    reference_ = reference;
    glm::vec2 want = reference_ + anchored_;
    // The Transform is written only when the place differs, and its z is kept.
    if (want != local) t.set_local_position({want, t.local_position().z});
    written_ = want;
    laid_out_ = true;
}

bool RectTransform::local_to_screen(glm::vec2 local, glm::vec2& px) const {
    Canvas* c = canvas();
    return c && c->world_to_screen(transform().transform_point({local, 0}), px);
}

Rect RectTransform::screen_rect() const {
    Canvas* c = canvas();
    if (!c) return {};
    glm::vec2 lo = rect_min(), hi = lo + size();
    const glm::mat4& to_world = transform().local_to_world();
    glm::vec2 min(INFINITY), max(-INFINITY);
    // All four corners are projected because a turned world panel is not an upright rectangle on
    // the screen. One corner that cannot be seen makes the whole result empty.
    for (glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        glm::vec2 px;
        if (!c->world_to_screen(glm::vec3(to_world * glm::vec4(corner, 0, 1)), px)) return {};
        min = glm::min(min, px);
        max = glm::max(max, px);
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

bool RectTransform::screen_to_local(glm::vec2 px, glm::vec2& local) const {
    Canvas* c = canvas();
    Ray ray;
    if (!c || !c->screen_ray(px, ray)) return false;
    glm::mat4 to_local = transform().world_to_local();
    glm::vec3 o(to_local * glm::vec4(ray.origin, 1));
    // The 0 in w keeps the translation out of the direction; the origin above takes it with a 1.
    glm::vec3 d(to_local * glm::vec4(ray.direction, 0));
    if (std::fabs(d.z) < 1e-9f) return false;  // the ray runs along the element's plane
    // Where the ray meets the plane z = 0: an origin z of 10 and a direction z of -2 give 5.
    float along = -o.z / d.z;
    if (c->render_mode == RenderMode::world && along < 0) return false;  // behind the camera
    local = glm::vec2(o) + along * glm::vec2(d);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::contains_screen_point(glm::vec2 px) const {
    glm::vec2 local;
    if (!screen_to_local(px, local)) return false;
    glm::vec2 lo = rect_min(), hi = lo + size();
    // The upper edges are outside, so two elements that share an edge do not both claim a point on
    // it.
    return local.x >= lo.x && local.x < hi.x && local.y >= lo.y && local.y < hi.y;
}

}  // namespace qx
