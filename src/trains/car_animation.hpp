#pragma once
// An animated car: plays its running clip from a given time at a given speed.
#include "platform/animation/animation.hpp"
#include "platform/reflection.hpp"

namespace qx {

class CarAnimation : public Behaviour {
public:
    Ref<Animation> anim;
    float timePosition = 0;
    float speed = 1;

    void start() override;
    static void describe(Schema<CarAnimation>& s);
};

}  // namespace qx
