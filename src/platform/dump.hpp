#pragma once
// A JSON picture of the running game, for `quorlex sim --dump` and scenario tests.
#include "platform/reflection.hpp"

namespace qx {

class Engine;

// Scene name and build index, frame, game time, time scale, log lines, every stored
// preference, and every object (path, name, tag, active flags, world position and rotation,
// each component's reflected fields), in hierarchy order.
Json make_dump(const Engine& engine);

// The dump as JSON text. Texts that came from outside (a stored key, a path in a log line) may
// hold bytes that are not UTF-8; each such byte is written as U+FFFD.
std::string dump_text(const Json& dump);

}  // namespace qx
