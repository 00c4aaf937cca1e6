#pragma once
// On a link to the store and the buttons and panels that lead there: a build without a store
// address hides them.
#include "platform/reflection.hpp"

namespace qx {

class NeedsStoreAddress : public Behaviour {
public:
    void awake() override;
};

}  // namespace qx
