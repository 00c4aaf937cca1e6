#pragma once
// The plain chase camera: the shared follow step and nothing else.
#include "cameras/smooth_follow.hpp"

namespace qx {

class SphereSmoothFollow : public SmoothFollow {
public:
    void fixed_update() override;
    static void describe(Schema<SphereSmoothFollow>& s) { describe_shared(s); }
};

}  // namespace qx
