#pragma once
// Picks one of several wagon models at random and hides the others.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class SelectWagon : public Behaviour {
public:
    std::vector<Ref<GameObject>> wagons;
    Ref<GameObject> wagon;

    void start() override;
    static void describe(Schema<SelectWagon>& s);
};

}  // namespace qx
