/*
 * Turns its object part of the way towards the target in each late update, so it eases round
 * without snapping.
 */
#include "cameras/look_at.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void LookAt::late_update() {
    Transform& t = transform();
    const glm::quat want = look_rotation(target->position() - t.position());
    // With speed 0.5 and a frame of 0.02 s the fraction is 0.01.
    t.set_rotation(nlerp(t.rotation(), want, speed * engine().time().delta()));
}

void LookAt::describe(Schema<LookAt>& s) { s.field("speed", &LookAt::speed).field("target", &LookAt::target); }

}  // namespace qx
