#pragma once
// Input scripts for `quorlex sim`: a JSON list of timed steps.
//   {"at": 2.0, "call": "TrainComplete/Train:Driver.SpeedSlider", "args": [8]}
//   {"at": 3.0, "click": "TrainComplete/BUTTONS/ButtonLeft"}
//   {"at": 4.0, "slider": "Canvas/Speed", "value": 8}
//   {"at": 5.0, "key": "Quit"}
//   {"at": 6.0, "tap": [640, 360]}
//   {"at": 7.0, "type": "579"}  (into the input field that has the focus)
// "at" counts seconds of simulated real time from the start of the run.
#include <string>
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class Engine;

struct ScriptStep {
    enum class Kind { call, click, slider, key, tap, type };
    double at = 0;
    Kind kind = Kind::call;
    std::string target;  // object path (call: "path:Type.Operation"), key name, or the text typed
    std::vector<Value> args;
    float value = 0;
    glm::vec2 point{0};  // tap: pixels from the top-left corner
    std::size_t index = 0;  // position in the file, for messages
};

class Script {
public:
    // Reads and checks the whole file; on failure error names the file, the step and the problem.
    bool load(const std::string& file, std::string& error);
    bool parse(const std::string& text, const std::string& name, std::string& error);

    // Runs the steps that are due at time t (in file order among equal times). Returns false
    // with error set when a step cannot be carried out.
    bool run_due(Engine& engine, double t, std::string& error);
    bool finished() const { return next_ >= steps_.size(); }
    const std::vector<ScriptStep>& steps() const { return steps_; }

private:
    bool parse_json(const Json& j, const std::string& name, std::string& error);
    bool run(Engine& engine, const ScriptStep& step, std::string& error);
    std::string name_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::int64_t next_finger_ = std::int64_t(1) << 41;  // apart from the fingers of clicks and devices
};

}  // namespace qx
