#pragma once
// The engine's one seedable random generator. Every draw is plain integer and IEEE float
// arithmetic of our own (xoshiro128** seeded through splitmix64), so a seed gives the same
// sequence on every platform and compiler.
#include <cstdint>

#include <glm/vec3.hpp>

namespace qx {

class Random {
public:
    explicit Random(uint64_t seed = 1) { this->seed(seed); }
    // Restarts the sequence this seed gives.
    void seed(uint64_t seed);

    // In [0, 1], both ends included.
    float value();
    // Between a and b, both ends included; a > b is allowed.
    float range(float a, float b);
    // In [a, b); a when b is a or a + 1. When b < a the range turns round to (b, a].
    int range(int a, int b);
    // Uniform in the unit ball: length <= 1.
    glm::vec3 inside_unit_sphere();
    // Uniform on the unit sphere: length 1.
    glm::vec3 on_unit_sphere();

private:
    uint32_t next();
    // Unbiased in [0, n), n > 0.
    uint32_t below(uint32_t n);

    uint32_t state_[4] = {};
};

}  // namespace qx
