/*
 * Turns a JSON list of timed steps into actions on a running engine: calling a component's
 * operation, clicking a control, setting a slider, typing, tapping a key or touching the screen.
 * Parsing checks the shape of each step up front and stores the steps in time order, while
 * objects, components and key names are looked up only when a step runs. A caller loads or parses
 * first, then calls run_due repeatedly with the current time. A position in the sorted list, reset
 * by each successful parse, remembers how far the script has got. Failures return false with a
 * message saying where it went wrong.
 */
#include "app/script.hpp"

#include <algorithm>
#include <sstream>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

// Parsing starts only if the file could be read, so error comes from whichever stage failed first.
// The file name doubles as the script's name in later messages.
bool Script::load(const std::string& file, std::string& error) {
    Json j;
    return read_json_file(file, j, error) && parse_json(j, file, error);
}

bool Script::parse(const std::string& text, const std::string& name, std::string& error) {
    Json j;
    return parse_json_text(text, name, j, error) && parse_json(j, name, error);
}

// Refuses the whole script at the first bad step. Steps gather in a local list, so a refused
// script leaves steps_ and next_ as they were.
bool Script::parse_json(const Json& j, const std::string& name, std::string& error) {
    name_ = name;
    if (!j.is_array()) {
        error = name + ": expected a list of steps";
        return false;
    }
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& s = j[i];
        std::string where = name + ": step " + std::to_string(i + 1) + ": ";
        if (!s.is_object()) {
            error = where + "expected an object";
            return false;
        }
        ScriptStep step;
        // Counted from 1 in the list as written and taken before sorting, so a message at run time
        // still points to the author's step.
        step.index = i + 1;
        // The contains test has to come first: s is const, so looking up a missing key cannot
        // create it.
        if (!s.contains("at") || !s["at"].is_number() || s["at"].get<double>() < 0) {
            error = where + "\"at\": expected a time in seconds, 0 or more";
            return false;
        }
        step.at = s["at"].get<double>();
        int actions = 0;
        for (const auto& [key, value] : s.items()) {
            // These keys only accompany an action. Whether they fit is decided after the loop,
            // once the step's kind is known.
            if (key == "at" || key == "args" || key == "value") continue;
            if (key != "call" && key != "click" && key != "slider" && key != "key" && key != "tap" && key != "type") {
                error = where + "unknown key \"" + key + "\" (expected at, call, args, click, slider, value, key, tap, type)";
                return false;
            }
            // A second action key would overwrite kind and target here, but the count then becomes
            // 2 and the step is refused below.
            ++actions;
            if (key == "tap") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
                    error = where + "\"tap\": expected a screen point [x, y] in pixels from the top-left corner";
                    return false;
                }
                step.kind = ScriptStep::Kind::tap;
                step.point = {value[0].get<float>(), value[1].get<float>()};
                continue;
            }
            if (!value.is_string() || value.get<std::string>().empty()) {
                error = where + "\"" + key + "\": expected a text";
                return false;
            }
            step.target = value.get<std::string>();
            // The last branch can only be "key": other names were refused above, and "tap" has
            // already moved on.
            step.kind = key == "call" ? ScriptStep::Kind::call
                        : key == "click" ? ScriptStep::Kind::click
                        : key == "slider" ? ScriptStep::Kind::slider
                        : key == "type" ? ScriptStep::Kind::type
                                          : ScriptStep::Kind::key;
        }
        if (actions != 1) {
            error = where + "expected exactly one of call, click, slider, key, tap, type";
            return false;
        }
        if (step.kind == ScriptStep::Kind::call) {
            // The last colon ends the path and the first dot after it ends the type, so a path may
            // itself contain colons and dots. In "Canvas/Menu:Panel.Open" the colon is at 11 and
            // the dot at 17, giving "Canvas/Menu", "Panel" and "Open". An empty part is refused,
            // which lets run split the text again without checks.
            auto colon = step.target.rfind(':');
            auto dot = colon == std::string::npos ? std::string::npos : step.target.find('.', colon);
            if (colon == std::string::npos || colon == 0 || dot == std::string::npos || dot == colon + 1 ||
                dot + 1 == step.target.size()) {
                error = where + "\"call\": expected \"object/path:Type.Operation\", got \"" + step.target + "\"";
                return false;
            }
            // Without "args" the list stays empty, and run looks for an operation taking no
            // arguments.
            if (s.contains("args")) {
                if (!s["args"].is_array()) {
                    error = where + "\"args\": expected a list";
                    return false;
                }
                for (const auto& a : s["args"]) {
                    Value v = value_from_json(a);
                    if (std::holds_alternative<std::monostate>(v)) {
                        error = where + "\"args\": arguments are numbers, texts or true/false";
                        return false;
                    }
                    step.args.push_back(std::move(v));
                }
            }
        } else if (s.contains("args")) {
            error = where + "\"args\" goes with \"call\" only";
            return false;
        }
        if (step.kind == ScriptStep::Kind::slider) {
            if (!s.contains("value") || !s["value"].is_number()) {
                error = where + "\"value\": expected a number";
                return false;
            }
            step.value = s["value"].get<float>();
        } else if (s.contains("value")) {
            error = where + "\"value\" goes with \"slider\" only";
            return false;
        }
        steps.push_back(std::move(step));
    }
    // The sort must be stable: steps with equal times run in the order they were written.
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    steps_ = std::move(steps);
    next_ = 0;
    return true;
}

// Runs, in order, each step due by t that has not run yet, possibly several in one call. Returns
// true when nothing is due or the script has ended.
bool Script::run_due(Engine& engine, double t, std::string& error) {
    // The small margin absorbs rounding in a summed clock: ten additions of 0.1 give slightly less
    // than 1, yet a step at 1 still runs.
    while (next_ < steps_.size() && steps_[next_].at <= t + 1e-9) {
        // Moves on before running, so a failed step is not tried again if the caller carries on.
        const ScriptStep& step = steps_[next_++];
        if (!run(engine, step, error)) {
            std::ostringstream at;
            // A stream prints 1.5 as "1.5", where std::to_string would give "1.500000".
            at << step.at;
            error = name_ + ": step " + std::to_string(step.index) + " (at " + at.str() + " s): " + error;
            return false;
        }
    }
    return true;
}

// Carries out one step. On failure it sets only the reason; run_due puts the script name, step
// number and time in front.
bool Script::run(Engine& engine, const ScriptStep& step, std::string& error) {
    switch (step.kind) {
        case ScriptStep::Kind::call: {
            auto colon = step.target.rfind(':');
            auto dot = step.target.find('.', colon);
            std::string path = step.target.substr(0, colon);
            std::string type = step.target.substr(colon + 1, dot - colon - 1);
            std::string op_name = step.target.substr(dot + 1);
            GameObject* go = engine.find(path);
            if (!go) return error = "no object \"" + path + "\" in the running scene", false;
            Component* target = nullptr;
            for (const auto& c : go->components()) {
                // The name must match exactly, and the first such component wins when the object
                // has several.
                if (c->type_info() && c->type_info()->name == type) {
                    target = c.get();
                    break;
                }
            }
            if (!target) return error = "\"" + path + "\" has no " + type, false;
            // The argument count is part of the lookup, and the loop below relies on it when
            // indexing op->params.
            const OperationInfo* op = target->type_info()->operation(op_name, step.args.size());
            if (!op) {
                return error = type + " has no operation \"" + op_name + "\" taking " + std::to_string(step.args.size()) +
                               " argument" + (step.args.size() == 1 ? "" : "s"),
                       false;
            }
            // All arguments are converted into a separate list before the call, so one that does
            // not fit means the operation is not run at all.
            std::vector<Value> args(step.args.size());
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (!convert_value(step.args[i], op->params[i], args[i]))
                    return error = "argument " + std::to_string(i + 1) + " of " + op_name + " must be " +
                                   std::string(to_string(op->params[i])),
                           false;
            }
            engine.guarded(*target, op_name, [&] { op->call(*target, args); });
            return true;
        }
        case ScriptStep::Kind::click:
        case ScriptStep::Kind::slider: {
            const bool click = step.kind == ScriptStep::Kind::click;
            GameObject* go = engine.find(step.target);
            const std::string name = "\"" + step.target + "\"";
            if (!go) return error = "no object " + name + " in the running scene", false;
            // The casts give both branches one pointer type; a missing component stays null
            // through them.
            Selectable* control = click ? static_cast<Selectable*>(go->get_component<Button>())
                                        : static_cast<Selectable*>(go->get_component<Slider>());
            // Only a click falls back to an input field, and a Button on the same object takes
            // precedence.
            if (!control && click) control = go->get_component<InputField>();
            if (!control) return error = name + " has no " + (click ? "Button or InputField" : "Slider"), false;
            if (!go->active_in_hierarchy()) return error = name + " is hidden", false;
            if (!control->is_interactable()) return error = name + " is not interactable", false;
            return click ? ui_click(engine, step.target, error) : ui_set_slider(engine, step.target, step.value, error);
        }
        case ScriptStep::Kind::type:
            // Typed text goes to Input, not to a named field, so an earlier step normally has to
            // click the field.
            if (!engine.system<UiSystem>().focus())
                return error = "no input field has the focus to type into: click one first", false;
            engine.system<Input>().inject_text(step.target);
            return true;
        case ScriptStep::Kind::key:
            // Key names are checked here, not while parsing, so a misspelt one shows up only when
            // its step is due.
            if (!engine.system<Input>().inject_button_tap(step.target))
                return error = "unknown key \"" + step.target + "\": no input button has that name", false;
            return true;
        case ScriptStep::Kind::tap: {
            Input& input = engine.system<Input>();
            const glm::vec2 p = step.point;
            // The far edges are excluded: on a screen 800 wide, x = 799 passes and x = 800 fails.
            // Negating the whole test makes a NaN fail too.
            if (!(p.x >= 0 && p.y >= 0 && p.x < input.screen_size().x && p.y < input.screen_size().y)) {
                std::ostringstream where;
                where << "(" << p.x << ", " << p.y << ") is outside the " << input.screen_width() << "x" << input.screen_height() << " screen";
                return error = where.str(), false;
            }
            // A finger of its own, pressed in this frame and lifted in the next, as a child's tap.
            const std::int64_t finger = next_finger_++;
            // The press has to come before the lift. Each tap takes a new finger number, so taps
            // due in the same frame stay separate touches.
            input.inject_touch_down(finger, p);
            input.inject_touch_up(finger, p);
            return true;
        }
    }
    return false;
}

}  // namespace qx
