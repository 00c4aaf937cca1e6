#include "platform/math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace qx {
namespace {

// Into [0, 360); -0 becomes 0.
float wrap_360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 rounds up to 360 itself.
    return r >= 360.0f ? 0.0f : r + 0.0f;
}

// Shared by the float and glm::vec3 overloads: glm::length and glm::dot accept plain floats too.
template <class T>
T step_towards(T current, T target, float max_delta) {
    max_delta = std::max(max_delta, 0.0f);
    const T delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= max_delta) return target;
    return current + delta * (max_delta / distance);
}

template <class T>
T damp(T current, T target, T& velocity, float smooth_time, float dt, float max_speed) {
    if (!(dt > 0.0f)) return current;
    smooth_time = std::max(smooth_time, 1e-4f);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    // A close fit to exp(-x) that stays stable for any step length.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // The spring never lags further behind than max_speed allows.
    T change = current - target;
    const float max_change = std::max(max_speed, 0.0f) * smooth_time;
    const float lag = glm::length(change);
    if (lag > max_change) change *= max_change / lag;
    const T goal = current - change;

    const T temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    const T next = goal + (change + temp) * decay;
    if (glm::dot(target - current, next - target) > 0.0f) {
        velocity = T(0.0f);
        return target;
    }
    return next;
}

}  // namespace

glm::quat look_rotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    if (length == 0.0f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    const float x_length = glm::length(x);
    if (x_length <= 1e-6f * glm::length(up)) return glm::rotation(glm::vec3(0, 0, 1), z);
    x /= x_length;
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
}

glm::quat rotate_towards(glm::quat from, glm::quat to, float max_degrees) {
    max_degrees = std::max(max_degrees, 0.0f);
    const float total = angle(from, to);
    if (max_degrees >= total) return to;
    return slerp_unclamped(from, to, max_degrees / total);
}

glm::quat slerp(glm::quat a, glm::quat b, float t) { return slerp_unclamped(a, b, clamp01(t)); }

glm::quat slerp_unclamped(glm::quat a, glm::quat b, float t) {
    // glm takes the shorter way round but falls back to an unnormalised mix for close inputs.
    return glm::normalize(glm::slerp(a, b, t));
}

glm::quat nlerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

float angle(glm::quat a, glm::quat b) {
    // atan2 of the relative rotation keeps small angles accurate, where acos of a dot would not.
    const glm::quat r = glm::conjugate(a) * b;
    const float s = glm::length(glm::vec3(r.x, r.y, r.z));
    return glm::degrees(2.0f * std::atan2(s, std::fabs(r.w)));
}

glm::quat from_euler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

namespace {

// With q = qy * qx * qz: forward = (cos p sin h, -sin p, cos p cos h),
// right.y = sin r cos p, up.y = cos r cos p. Worked in double: near pitch +-90 heading and
// roll come from entries of size cos p, and float rounding there would not cancel.
struct Axes {
    glm::dvec3 right, up, fwd;
    double cos_pitch;
    bool level() const { return cos_pitch > 1e-9; }
};

Axes axes_of(glm::quat q) {
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    return {m[0], m[1], m[2], std::sqrt(m[2].x * m[2].x + m[2].z * m[2].z)};
}

// Looking straight up or down heading and roll turn about the same axis: keep it all in the
// heading, read from right = (cos h, 0, -sin h).
double heading_of(const Axes& a) { return a.level() ? std::atan2(a.fwd.x, a.fwd.z) : std::atan2(-a.right.z, a.right.x); }

float degrees_360(double radians) { return wrap_360(static_cast<float>(glm::degrees(radians))); }

}  // namespace

glm::vec3 to_euler(glm::quat q) {
    const Axes a = axes_of(q);
    const double pitch = std::atan2(-a.fwd.y, a.cos_pitch);
    const double roll = a.level() ? std::atan2(a.right.y, a.up.y) : 0.0;
    return {degrees_360(pitch), degrees_360(heading_of(a)), degrees_360(roll)};
}

float heading(glm::quat q) { return degrees_360(heading_of(axes_of(q))); }

float move_towards(float current, float target, float max_delta) {
    return step_towards(current, target, max_delta);
}

glm::vec3 move_towards(glm::vec3 current, glm::vec3 target, float max_delta) {
    return step_towards(current, target, max_delta);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed) {
    return damp(current, target, velocity, smooth_time, dt, max_speed);
}

glm::vec3 smooth_damp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                      float smooth_time, float dt, float max_speed) {
    return damp(current, target, velocity, smooth_time, dt, max_speed);
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt) {
    return damp(current, current + delta_angle(current, target), velocity, smooth_time, dt,
                std::numeric_limits<float>::infinity());
}

float wrap_angle(float degrees) { return wrap_360(degrees + 180.0f) - 180.0f; }

float delta_angle(float current, float target) { return wrap_angle(target - current); }

float angle(glm::vec3 from, glm::vec3 to) {
    // atan2 needs no normalising and gives atan2(0, 0) = 0 for zero vectors.
    return glm::degrees(std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)));
}

float signed_angle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    const float a = angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

float inverse_lerp(float a, float b, float value) {
    return a == b ? 0.0f : clamp01((value - a) / (b - a));
}

float ping_pong(float t, float length) {
    if (!(length > 0)) return 0;
    const float p = std::fmod(std::fabs(t), 2 * length);
    return length - std::fabs(p - length);
}

Color hsv_to_rgb(float h, float s, float v) {
    h -= std::floor(h);
    s = clamp01(s);
    v = clamp01(v);
    // Each channel is a trapezoid over the hue circle, offset by n sixths.
    const auto channel = [&](float n) {
        const float k = std::fmod(n + h * 6.0f, 6.0f);
        return v - v * s * std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
    };
    return {channel(5.0f), channel(3.0f), channel(1.0f), 1.0f};
}

glm::vec3 rgb_to_hsv(Color c) {
    // Colours are plain vectors: x, y, z, w hold r, g, b, a.
    const float high = std::max({c.x, c.y, c.z});
    const float span = high - std::min({c.x, c.y, c.z});
    float h = 0.0f;
    if (span > 0.0f) {
        if (high == c.x) {
            h = (c.y - c.z) / span;
        } else if (high == c.y) {
            h = 2.0f + (c.z - c.x) / span;
        } else {
            h = 4.0f + (c.x - c.y) / span;
        }
        h /= 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    return {h, high > 0.0f ? span / high : 0.0f, high};
}

}  // namespace qx
