#pragma once
// The chase cameras' one follow algorithm, run in each physics step: behind the target along its
// smoothed heading, at a smoothed height and distance, looking at a point above it.
// CarSmoothFollow, CarSmoothFollowStatic and SphereSmoothFollow derive from it.
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SmoothFollow : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 20;
    float height = 5;
    float heightDamping = 2;
    float lookAtHeight = 0;
    Ref<Rigidbody> parentBody;
    float rotationSnapTime = 4;
    float distanceSnapTime = 0.1f;
    float distanceMultiplier = 0;
    glm::vec3 lookAtVector{0};
    float usedDistance = 0;
    float wantedRotationAngle = 0;
    float currentRotationAngle = 0;
    float wantedHeight = 0;
    float currentHeight = 0;
    glm::vec3 wantedPosition{0};
    float yVelocity = 0;
    float zVelocity = 0;

    void start() override;

protected:
    // Steps 1 to 7 with target set. The distance is smoothed only with parentBody set, unless
    // always_smooth_distance (then a missing parentBody counts as standing still, reported once).
    void follow(bool always_smooth_distance);
    // The body's speed in m/s, measured from how far it moved since the last step: the trains are
    // moved, not pushed, so their bodies report no velocity of their own.
    float body_speed();

    template <class T>
    static void describe_shared(Schema<T>& s) {
        s.field("target", &T::target)
            .field("distance", &T::distance)
            .field("height", &T::height)
            .field("heightDamping", &T::heightDamping)
            .field("lookAtHeight", &T::lookAtHeight)
            .field("parentBody", &T::parentBody)
            .field("rotationSnapTime", &T::rotationSnapTime)
            .field("distanceSnapTime", &T::distanceSnapTime)
            .field("distanceMultiplier", &T::distanceMultiplier)
            .field("lookAtVector", &T::lookAtVector)
            .field("usedDistance", &T::usedDistance)
            .field("wantedRotationAngle", &T::wantedRotationAngle)
            .field("currentRotationAngle", &T::currentRotationAngle)
            .field("wantedHeight", &T::wantedHeight)
            .field("currentHeight", &T::currentHeight)
            .field("wantedPosition", &T::wantedPosition)
            .field("yVelocity", &T::yVelocity)
            .field("zVelocity", &T::zVelocity);
    }

private:
    Ref<Rigidbody> measured_;
    glm::vec3 last_body_position_{0};
    bool reported_no_body_ = false;
};

}  // namespace qx
