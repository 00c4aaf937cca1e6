/*
 * Stops the player's train at the end of a track and turns enemy trains back. Enter and stay calls
 * both go through `hold`, which finds the train by looking for the touching body in its wagon
 * list. For the player it sets `buffer_block`, which `Driver::SpeedSlider` obeys until the last
 * collider has left.
 */
#include "trains/buffer_stop.hpp"

#include <algorithm>

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

namespace {

bool in_chain(const std::vector<Ref<Rigidbody>>& chain, const Rigidbody* body) {
    return std::any_of(chain.begin(), chain.end(), [body](const Ref<Rigidbody>& b) { return b.get() == body; });
}

}  // namespace

void BufferStop::on_trigger_enter(Collider& other) { hold(other, true); }
void BufferStop::on_trigger_stay(Collider& other) { hold(other, false); }

void BufferStop::hold(Collider& other, bool entering) {
    Rigidbody* body = other.attached_rigidbody();
    if (!body) return;
    // The sign of the train's speed that drives this body further into the buffer.
    const float into = glm::dot(body->transform().forward(), transform().forward()) > 0 ? 1.0f : -1.0f;

    GameObject* player = engine().find_with_tag(tags::GoodTrain);
    Driver* driver = player ? player->get_component<Driver>() : nullptr;
    if (driver && in_chain(driver->TrailersPositive, body)) {
        // A wagon facing away from the buffer gives -1, so at speed -5 the product is 5 and the
        // train is stopped.
        if (driver->trainspeed * into > 0) driver->trainspeed = 0;
        driver->buffer_block = static_cast<int>(into);
        held_ = driver;
        if (entering) inside_.emplace_back(other);
        return;
    }
    if (!entering) return;
    for (DriverDeathTrain* enemy : engine().find_objects_of_type<DriverDeathTrain>()) {
        // After one reversal the product is negative, so the next wagon to enter does not turn the
        // train round again.
        if (in_chain(enemy->TrailersPositive, body) && enemy->trainspeed * into > 0) enemy->Reverse();
    }
}

void BufferStop::on_trigger_exit(Collider& other) {
    // Colliders destroyed inside the volume are dropped here too, or the list would never empty
    // and the block would stay.
    std::erase_if(inside_, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
    if (inside_.empty() && held_) {
        held_->buffer_block = 0;
        held_ = nullptr;
    }
}

}  // namespace qx
