#pragma once
// Engine mathematics on GLM. y is up, +z is forward, +x is right; every angle at this API is in
// degrees. Rotating +z by +90 degrees about +y gives +x.
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qx {

using Color = glm::vec4;  // r, g, b, a in 0..1, held in x, y, z, w

inline glm::vec3 forward(glm::quat q) { return q * glm::vec3(0, 0, 1); }
inline glm::vec3 up(glm::quat q) { return q * glm::vec3(0, 1, 0); }
inline glm::vec3 right(glm::quat q) { return q * glm::vec3(1, 0, 0); }

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// --- Rotations ---

// The rotation whose +z is forward and whose +y is as close to up as possible. A zero forward
// gives identity; a forward parallel to up takes the shortest turn from +z instead.
glm::quat look_rotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
// Turns from towards to by at most max_degrees (a negative limit counts as 0); never overshoots.
glm::quat rotate_towards(glm::quat from, glm::quat to, float max_degrees);
// Shortest-path interpolation; slerp and nlerp clamp t to 0..1.
glm::quat slerp(glm::quat a, glm::quat b, float t);
glm::quat slerp_unclamped(glm::quat a, glm::quat b, float t);
glm::quat nlerp(glm::quat a, glm::quat b, float t);
// Degrees of the smallest turn that takes a to b, in [0, 180].
float angle(glm::quat a, glm::quat b);

// Euler angles in degrees, applied z (roll) first, then x (pitch), then y (heading):
// q = qy * qx * qz. to_euler gives each angle in [0, 360); at pitch +-90 the roll is folded
// into the heading.
glm::quat from_euler(glm::vec3 degrees);
glm::vec3 to_euler(glm::quat q);
// to_euler(q).y alone.
float heading(glm::quat q);

// --- Scalars and vectors ---

// Steps towards target by at most max_delta (a negative limit counts as 0), landing on it exactly.
float move_towards(float current, float target, float max_delta);
glm::vec3 move_towards(glm::vec3 current, glm::vec3 target, float max_delta);

// A critically damped spring that reaches target in about smooth_time seconds without passing
// it. velocity is the caller's state between calls; dt <= 0 leaves both unchanged.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = std::numeric_limits<float>::infinity());
glm::vec3 smooth_damp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                      float smooth_time, float dt,
                      float max_speed = std::numeric_limits<float>::infinity());

// smooth_damp for angles in degrees: the way to target is taken the short way round (the
// difference wrapped into -180..180 first); the result is not wrapped.
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt);

// Into [-180, 180).
float wrap_angle(float degrees);
// The shortest signed turn from current to target, in [-180, 180).
float delta_angle(float current, float target);

// Unsigned degrees between two directions; 0 when either is zero.
float angle(glm::vec3 from, glm::vec3 to);
// As angle, positive when the turn from from to to is a positive rotation about axis.
float signed_angle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
inline float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return lerp_unclamped(a, b, clamp01(t)); }
inline glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return glm::mix(a, b, clamp01(t)); }
inline Color lerp(Color a, Color b, float t) { return glm::mix(a, b, clamp01(t)); }
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float inverse_lerp(float a, float b, float value);
// Goes from 0 up to length as t grows, back down to 0, and so on: a triangle wave with
// period 2 * length, even in t. 0 when length <= 0.
float ping_pong(float t, float length);

// --- Colour ---

// h, s and v in 0..1 (h wraps round); alpha is 1.
Color hsv_to_rgb(float h, float s, float v);
// (h, s, v) in 0..1, ignoring alpha; h is 0 for greys.
glm::vec3 rgb_to_hsv(Color c);

}  // namespace qx
