#include "cameras/center_marker.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void CenterMarker::late_update() {
    Transform& t = transform();
    const float dt = engine().time().delta();
    if (trainBotting) {
        t.set_position(smooth_damp(t.position(), trainBot->transform().position(), velocity, smoothTime, dt));
    } else if (driver && driver->game_object().active_in_hierarchy()) {
        // The chain drops a destroyed wagon at the next physics step; until then the last body
        // still standing is the end of the train.
        const glm::vec3 front = driver->transform().position();
        glm::vec3 back = front;
        for (auto it = driver->TrailersPositive.rbegin(); it != driver->TrailersPositive.rend(); ++it) {
            if (*it) {
                back = (*it)->position();
                break;
            }
        }
        averagePoint = (front + back) * 0.5f;
        t.set_position(smooth_damp(t.position(), averagePoint, velocity, smoothTime, dt));
    }
}

void CenterMarker::describe(Schema<CenterMarker>& s) {
    s.field("trainBotting", &CenterMarker::trainBotting)
        .field("driver", &CenterMarker::driver)
        .field("averagePoint", &CenterMarker::averagePoint)
        .field("smoothTime", &CenterMarker::smoothTime)
        .field("velocity", &CenterMarker::velocity)
        .field("trainBot", &CenterMarker::trainBot);
}

}  // namespace qx
