#pragma once
// UI events bound to behaviour operations through reflection. In a scene file an event is a list
//   [{"target": {"ref": "Path/To/Object"}, "call": "Class.Operation", "arg": 5}, ...]
// where "arg" is an optional constant. An event that carries a value (a slider's number, an input
// field's text) passes it to an operation taking one argument of that kind; an operation without
// arguments is called without it. Bindings are checked when the scene loads.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

struct EventBinding {
    Ref<Component> target;
    const OperationInfo* operation = nullptr;
    std::string call;            // "Class.Operation" as written
    Value constant;              // the "arg", converted to the operation's parameter; none: monostate
    bool passes_value = false;   // the operation takes the event's own value
};

// Resolves call ("Class.Operation") on target for an event passing a value of kind passed
// (none: nothing); false with error set when it cannot.
bool bind_event(EventBinding& out, GameObject& target, std::string_view call, const Value& constant,
                std::optional<ValueKind> passed, std::string& error);
// Calls every binding in order; a failing call is logged against its target, a vanished target
// against owner.
void invoke_event(const std::vector<EventBinding>& bindings, const Component& owner, std::string_view event,
                  const Value& passed);
Json event_to_json(const std::vector<EventBinding>& bindings);
bool event_from_json(std::vector<EventBinding>& out, const Json& j, LoadContext& ctx, std::optional<ValueKind> passed,
                     std::string& error);
void copy_event(std::vector<EventBinding>& to, const std::vector<EventBinding>& from, const RemapTable& remap);

// An event passing nothing (UiEvent<>), a number (UiEvent<float>) or a text (UiEvent<std::string>).
template <class... A>
class UiEvent {
    static_assert(sizeof...(A) <= 1);

public:
    static std::optional<ValueKind> passed_kind() {
        if constexpr (sizeof...(A) == 0) return std::nullopt;
        else if constexpr ((std::is_same_v<A, float> && ...)) return ValueKind::number;
        else {
            static_assert((std::is_same_v<A, std::string> && ...), "events pass nothing, a float or a text");
            return ValueKind::text;
        }
    }

    // Binds in code what a scene file would bind. A call that does not fit is a fault of the
    // code: it throws std::invalid_argument naming what is wrong.
    void add(GameObject& target, std::string_view call, const Value& constant = {}) {
        EventBinding b;
        if (std::string error; !bind_event(b, target, call, constant, passed_kind(), error)) throw std::invalid_argument(error);
        bindings_.push_back(std::move(b));
    }
    void invoke(const Component& owner, std::string_view event, const A&... value) const {
        if (bindings_.empty()) return;
        Value passed;
        ((passed = value), ...);
        invoke_event(bindings_, owner, event, passed);
    }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    void clear() { bindings_.clear(); }

private:
    friend struct FieldCodec<UiEvent>;
    std::vector<EventBinding> bindings_;
};

template <class... A>
struct FieldCodec<UiEvent<A...>> {
    static std::string type_name() { return "event"; }
    static Json to_json(const UiEvent<A...>& e) { return event_to_json(e.bindings_); }
    static bool from_json(UiEvent<A...>& e, const Json& j, LoadContext& ctx, std::string& error) {
        return event_from_json(e.bindings_, j, ctx, UiEvent<A...>::passed_kind(), error);
    }
    static void copy(UiEvent<A...>& to, const UiEvent<A...>& from, const RemapTable& remap) {
        copy_event(to.bindings_, from.bindings_, remap);
    }
};

}  // namespace qx
