#pragma once
// A pooled effect (an impact flash, a smoke cloud): each time the pool hands it out its
// particles and sound start afresh, and it goes back to its pool when it has played out.
#include "foundation/object_pooler.hpp"

namespace qx {

class PooledEffect : public PoolObject {
public:
    float lifetime = 1;  // seconds until it goes back to its pool

    void OnAwake() override;

    static void describe(Schema<PooledEffect>& s);
};

}  // namespace qx
