#pragma once
// A tree turned at random at start and swapped for its broken model when a bullet hits it.
#include "platform/reflection.hpp"

namespace qx {

class ExplodableTree : public Behaviour {
public:
    Ref<GameObject> Tree1;  // intact
    Ref<GameObject> Tree2;  // broken

    void start() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<ExplodableTree>& s);
};

}  // namespace qx
