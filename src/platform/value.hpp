#pragma once
// The values operations are called with by name: from scripts, UI events, named delayed calls
// and tween completions.
#include <string>
#include <string_view>
#include <variant>

#include "platform/object.hpp"

namespace qx {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

enum class ValueKind { boolean, integer, number, text, object };
std::string_view to_string(ValueKind kind);
// Converts a value to the kind an operation parameter wants; false when it cannot.
bool convert_value(const Value& in, ValueKind want, Value& out);

}  // namespace qx
