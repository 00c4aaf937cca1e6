#pragma once
// A JSON picture of the running game, for `quorlex sim --dump` and scenario tests.
#include "platform/reflection.hpp"

namespace qx {

class Engine;

// Scene name and build index, frame, game time, time scale, log lines, every stored
// preference, and every object (path, name, tag, active flags, world position and rotation,
// each component's reflected fields), in hierarchy order.
Json make_dump(const Engine& engine);

}  // namespace qx
