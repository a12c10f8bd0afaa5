#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// The state machine an Animator runs, read once from a JSON asset and shared by every Animator
// that names it. Immutable after parsing. The JSON format is written down in Animator.h.
class AnimatorController {
public:
    enum class ParameterKind { Bool, Trigger, Float, Int };
    enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals };

    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Bool;
        double defaultValue = 0.0;  // bools and triggers as 0/1, ints as whole numbers
    };
    struct Condition {
        int parameter = -1;  // index into parameters()
        ConditionMode mode = ConditionMode::True;
        double threshold = 0.0;
    };
    struct Transition {
        int target = -1;  // index into states()
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;    // normalized time of the source state
        float duration = 0.0f;    // blend time in seconds (scaled by the Animator's speed)
        float offset = 0.0f;      // normalized time the target state starts at
        bool canTransitionToSelf = false;  // any-state transitions only
    };
    struct State {
        std::string name;
        std::string clip;
        float speed = 1.0f;
        bool loop = true;
        float length = 1.0f;  // clip length in seconds
        std::vector<Transition> transitions;
    };

    // Builds a controller from JSON; every problem found is appended to `errors` (prefixed with
    // `source`) and the faulty entry is left out. Never null.
    static std::shared_ptr<const AnimatorController> parse(const nlohmann::json& doc, const std::string& source,
                                                           std::vector<std::string>& errors);

    const std::string& source() const { return source_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }  // -1 when there are no states
    int findParameter(const std::string& name) const;    // -1 when absent
    int findState(const std::string& name) const;        // -1 when absent

private:
    class Parser;
    std::string source_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> anyState_;
    int defaultState_ = -1;
};

const char* parameterKindName(AnimatorController::ParameterKind kind);

}  // namespace eng
