/*
 * Clears the motion left from the last flight, launches the body along its current forward and
 * books the return through Done, so the bullet has to be posed before OnAwake runs.
 */
#include "combat/bullet.hpp"

namespace qx {

void Bullet::OnAwake() {
    if (!myBody) myBody = get_component<Rigidbody>();
    myBody->set_velocity(glm::vec3(0));
    myBody->set_angular_velocity(glm::vec3(0));
    myBody->set_velocity(transform().forward() * static_cast<float>(speed));
    Done(life);
}

void Bullet::describe(Schema<Bullet>& s) {
    s.field("myBody", &Bullet::myBody).field("speed", &Bullet::speed).field("life", &Bullet::life);
}

}  // namespace qx
