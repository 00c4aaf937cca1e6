#include "combat/plane_crash.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void PlaneCrash::start() {
    start_routine(DieTime());
    renderer->material();  // its own copy, so the fade shows on this wreck alone
}

void PlaneCrash::update() {
    // The lit material's fade settings; the renderer blends whatever sits in the transparent queue.
    Material& m = renderer->material();
    m.set_float(props::Mode, 2);
    m.set_float(props::SrcBlend, 5);
    m.set_float(props::DstBlend, 10);
    m.set_float(props::ZWrite, 0);
    m.disable_keyword(keywords::ALPHATEST_ON);
    m.enable_keyword(keywords::ALPHABLEND_ON);
    m.disable_keyword(keywords::ALPHAPREMULTIPLY_ON);
    m.set_render_queue(3000);
    glm::vec4 c = m.color();
    c.w -= fadePerSecond * engine().time().delta();
    m.set_color(c);
}

Routine PlaneCrash::DieTime() {
    co_await seconds(10);
    game_object().set_active(false);
}

void PlaneCrash::describe(Schema<PlaneCrash>& s) {
    s.field("fadePerSecond", &PlaneCrash::fadePerSecond).field("renderer", &PlaneCrash::renderer).operation("DieTime", &PlaneCrash::DieTime);
}

}  // namespace qx
