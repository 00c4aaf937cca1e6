#include "platform/random.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace qx {
namespace {

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

}  // namespace

void Random::seed(uint64_t seed) {
    // splitmix64's output mix is a bijection and its two inputs differ, so at most one of the
    // two words is zero: the state is never all zeros, which xoshiro could not leave.
    for (int i = 0; i < 4; i += 2) {
        const uint64_t word = splitmix64(seed);
        state_[i] = static_cast<uint32_t>(word);
        state_[i + 1] = static_cast<uint32_t>(word >> 32);
    }
}

uint32_t Random::next() {
    uint32_t* s = state_;
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

uint32_t Random::below(uint32_t n) {
    // Multiply-shift, redrawing the few values that would favour the low results.
    uint64_t m = uint64_t{next()} * n;
    if (static_cast<uint32_t>(m) < n) {
        const uint32_t threshold = (0u - n) % n;
        while (static_cast<uint32_t>(m) < threshold) m = uint64_t{next()} * n;
    }
    return static_cast<uint32_t>(m >> 32);
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
    const float t = value();
    // Exact at both ends; the clamp catches rounding just outside.
    return std::clamp(a * (1.0f - t) + b * t, std::min(a, b), std::max(a, b));
}

int Random::range(int a, int b) {
    if (a == b) return a;
    const int64_t span = int64_t{b} - a;
    // Turned round, a stays included and b excluded: (b, a].
    const int64_t step = below(static_cast<uint32_t>(span > 0 ? span : -span));
    return static_cast<int>(span > 0 ? a + step : a - step);
}

glm::vec3 Random::inside_unit_sphere() {
    // Rejection from the cube: about half of draws land inside, and it needs no cbrt, whose
    // last bit differs between maths libraries.
    for (;;) {
        const glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::on_unit_sphere() {
    for (;;) {
        const glm::vec3 p = inside_unit_sphere();
        // Points near the centre have too few bits of direction.
        const float length2 = glm::dot(p, p);
        if (length2 > 1e-4f) return p / std::sqrt(length2);
    }
}

}  // namespace qx
