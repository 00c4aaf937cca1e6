#pragma once
// A marker that glides to the middle of the player's train, or to the train robot while it is
// out; planes aim at it.
#include "platform/reflection.hpp"
#include "trains/driver.hpp"

namespace qx {

class CenterMarker : public Behaviour {
public:
    bool trainBotting = false;
    Ref<Driver> driver;
    glm::vec3 averagePoint{0};
    float smoothTime = 0.3f;
    glm::vec3 velocity{0};
    Ref<GameObject> trainBot;

    void late_update() override;
    static void describe(Schema<CenterMarker>& s);
};

}  // namespace qx
