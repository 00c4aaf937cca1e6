/*
 * Ties UI events to component operations named in text, and calls them. bind_event turns a target
 * object, a "Class.Operation" text and an optional constant into an EventBinding with its
 * operation already chosen, so invoke_event only has to assemble the arguments and call.
 * event_from_json builds a whole list through bind_event, event_to_json writes it back, and
 * copy_event redirects targets through a remap table. Binding failures return false with the
 * reason in error.
 */
#include "platform/ui/ui_event.hpp"

#include "platform/engine.hpp"

namespace qx {

namespace {

std::string passes_text(std::optional<ValueKind> passed) {
    return passed ? std::string(to_string(*passed)) : std::string("nothing");
}

std::string arguments_text(std::size_t n) { return n == 1 ? "1 argument" : std::to_string(n) + " arguments"; }

Json value_json(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return FieldCodec<float>::to_json(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

}  // namespace

// A failure before out is reset leaves it as it was; a later one leaves it with a target but no
// operation, so callers must discard it on false. The error lines assign the message, then return
// false through the comma operator.
bool bind_event(EventBinding& out, GameObject& target, std::string_view call, const Value& constant,
                std::optional<ValueKind> passed, std::string& error) {
    // Split at the last dot, so "A.B.Run" means operation "Run" of class "A.B".
    auto dot = call.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size())
        return error = "call: expected \"Class.Operation\", got \"" + std::string(call) + "\"", false;
    std::string class_name(call.substr(0, dot));
    std::string op_name(call.substr(dot + 1));
    const TypeInfo* type = target.engine().registry().find(class_name);
    if (!type) return error = "call: no component type \"" + class_name + "\"", false;
    Component* component = nullptr;
    for (const auto& c : target.components()) {
        // A derived component satisfies the name of its base class; the first match in component
        // order wins.
        if (c->type_info() && c->type_info()->is_a(*type)) {
            component = c.get();
            break;
        }
    }
    if (!component) return error = "target: \"" + target.path() + "\" has no " + class_name, false;
    const TypeInfo& actual = *component->type_info();
    if (!actual.has_operation(op_name)) return error = "call: " + class_name + " has no operation \"" + op_name + "\"", false;
    // An operation name may exist with several parameter counts. Only the versions with one or no
    // parameter can be bound; any other serves the error texts.
    const OperationInfo* one = actual.operation(op_name, 1);
    const OperationInfo* none = actual.operation(op_name, 0);
    const OperationInfo* any = one ? one : none;
    if (!any) {
        for (const auto& op : actual.operations) {
            if (op.name == op_name) any = &op;
        }
    }
    const std::string label = class_name + "." + op_name;

    out = EventBinding{};
    out.target = Ref<Component>(component);
    out.call = std::string(call);
    if (!std::holds_alternative<std::monostate>(constant)) {
        // A constant takes priority over the event's own value and needs the one-parameter
        // version. It is converted once, here, so a misfit shows while binding and not at the
        // call.
        if (!one) return error = "arg: " + label + " takes " + arguments_text(any->params.size()) + ", not 1", false;
        if (!convert_value(constant, one->params[0], out.constant))
            return error = "arg: " + label + " takes " + std::string(to_string(one->params[0])) + ", got " + value_json(constant).dump(), false;
        out.operation = one;
        return true;
    }
    // The event's value is passed only when the kinds match exactly. If a text event meets a
    // version taking a number and one taking nothing, the one without parameters is bound.
    if (passed && one && one->params[0] == *passed) {
        out.operation = one;
        out.passes_value = true;
        return true;
    }
    if (none) {
        out.operation = none;
        return true;
    }
    std::string wants = one ? std::string(to_string(one->params[0])) : arguments_text(any->params.size());
    std::string hint = passed ? "" : " (give it as \"arg\")";
    return error = "call: " + label + " takes " + wants + ", but this event passes " + passes_text(passed) + hint, false;
}

void invoke_event(const std::vector<EventBinding>& bindings, const Component& owner, std::string_view event,
                  const Value& passed) {
    // A call may change the list (a handler binding or clearing events): work on a copy.
    const std::vector<EventBinding> list = bindings;
    for (const EventBinding& b : list) {
        // Looked up at each turn, since an earlier call in this same list may have destroyed the
        // target.
        Component* c = b.target.get();
        if (!c) {
            owner.engine().report_error(&owner, event, b.call + ": its target is gone");
            continue;
        }
        std::vector<Value> args;
        if (b.passes_value) args.push_back(passed);
        else if (!std::holds_alternative<std::monostate>(b.constant)) args.push_back(b.constant);
        // Used unchecked, so the list may hold only bindings that bind_event accepted.
        const OperationInfo* op = b.operation;
        c->engine().guarded(*c, op->name, [&] { op->call(*c, args); });
    }
}

Json event_to_json(const std::vector<EventBinding>& bindings) {
    Json out = Json::array();
    for (const EventBinding& b : bindings) {
        const Component* c = b.target.get();
        // Only the object is written, not which component: loading finds that again by the class
        // in call. A vanished target becomes null.
        Json entry{{"target", c ? object_reference_json(&c->game_object()) : Json(nullptr)}, {"call", b.call}};
        if (!std::holds_alternative<std::monostate>(b.constant)) entry["arg"] = value_json(b.constant);
        out.push_back(std::move(entry));
    }
    return out;
}

bool event_from_json(std::vector<EventBinding>& out, const Json& j, LoadContext& ctx, std::optional<ValueKind> passed,
                     std::string& error) {
    if (!j.is_array()) return error = "expected a list of {\"target\": {\"ref\": path}, \"call\": \"Class.Operation\"}, got " + json_kind(j), false;
    // Filled apart from out and moved in at the end, so one bad entry leaves the previous list
    // untouched.
    std::vector<EventBinding> bindings(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string at = "[" + std::to_string(i) + "]: ";
        if (!e.is_object() || !e.contains("target") || !e.contains("call"))
            return error = at + "expected {\"target\": {\"ref\": path}, \"call\": \"Class.Operation\"}, got " + json_kind(e), false;
        for (const auto& [key, value] : e.items()) {
            if (key != "target" && key != "call" && key != "arg") return error = at + key + ": unknown key (expected target, call, arg)", false;
        }
        if (!e["call"].is_string()) return error = at + "call: expected \"Class.Operation\", got " + json_kind(e["call"]), false;
        GameObject* target = resolve_reference(e["target"], ctx, error);
        if (!target) return error = at + "target: " + error, false;
        Value constant;
        if (e.contains("arg")) {
            constant = value_from_json(e["arg"]);
            // To bind_event monostate means no constant, so an arg that cannot become a value has
            // to be refused here.
            if (std::holds_alternative<std::monostate>(constant))
                return error = at + "arg: expected true, false, a number or a text, got " + json_kind(e["arg"]), false;
        }
        if (!bind_event(bindings[i], *target, e["call"].get<std::string>(), constant, passed, error))
            return error = at + error, false;
        // Set after bind_event, which replaces the whole binding, target included.
        bindings[i].target.set_origin(ctx.origin());
    }
    out = std::move(bindings);
    return true;
}

void copy_event(std::vector<EventBinding>& to, const std::vector<EventBinding>& from, const RemapTable& remap) {
    to = from;
    for (EventBinding& b : to) {
        if (Component* c = b.target.get()) {
            if (Object* mapped = remap.find(c)) {
                // The Ref is replaced whole, so its origin is carried across. Targets the table
                // does not know keep pointing at the original component.
                std::uint32_t origin = b.target.origin();
                b.target = Ref<Component>(static_cast<Component*>(mapped));
                b.target.set_origin(origin);
            }
        }
    }
}

}  // namespace qx
