/*
 * Turns a JSON document into an AnimatorController, replacing names by indices so that testing
 * transitions needs no string lookups. parse builds the object and hands it to Parser, which reads
 * parameters, then state headers, then transitions, then the default state; later steps look names
 * up in what earlier ones stored. Faults are added to the caller's error list with the source
 * name, and the faulty entry is dropped or given a default, so even a document that is not an
 * object yields a controller, though an empty one.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace eng {

using nlohmann::json;
using Kind = AnimatorController::ParameterKind;
using Mode = AnimatorController::ConditionMode;

const char* parameterKindName(Kind kind) {
    switch (kind) {
        case Kind::Bool: return "bool";
        case Kind::Trigger: return "trigger";
        case Kind::Float: return "float";
        case Kind::Int: return "int";
    }
    return "?";
}

namespace {

// The finite test is made on the value as a double; anything that is not a number fails before get
// is called.
bool isFiniteNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Matching is exact and case-sensitive; out is left alone on failure.
bool parseKind(const std::string& text, Kind& out) {
    static const std::pair<const char*, Kind> kinds[] = {
        {"bool", Kind::Bool}, {"trigger", Kind::Trigger}, {"float", Kind::Float}, {"int", Kind::Int}};
    for (const auto& [name, kind] : kinds) {
        if (text == name) return out = kind, true;
    }
    return false;
}

bool parseMode(const std::string& text, Mode& out) {
    static const std::pair<const char*, Mode> modes[] = {{"true", Mode::True},       {"false", Mode::False},
                                                         {"greater", Mode::Greater}, {"less", Mode::Less},
                                                         {"equals", Mode::Equals},   {"notEquals", Mode::NotEquals}};
    for (const auto& [name, mode] : modes) {
        if (text == name) return out = mode, true;
    }
    return false;
}

// Triggers can only be tested for being set. Floats get no equality test, and ints take everything
// except true and false.
bool modeFits(Mode mode, Kind kind) {
    switch (kind) {
        case Kind::Trigger: return mode == Mode::True;
        case Kind::Bool: return mode == Mode::True || mode == Mode::False;
        case Kind::Float: return mode == Mode::Greater || mode == Mode::Less;
        case Kind::Int: return mode != Mode::True && mode != Mode::False;
    }
    return false;
}

}  // namespace

// Fills one controller during a single run call. It holds references to the controller, source and
// error list, so those must outlive it; parse ensures this by creating and running it in one
// expression.
class AnimatorController::Parser {
public:
    Parser(AnimatorController& out, const std::string& source, std::vector<std::string>& errors)
        : c_(out), source_(source), errors_(errors) {}

    // The order matters: conditions are resolved against the parameters and targets against the
    // state headers, so both must be complete before any transition is read.
    void run(const json& doc) {
        if (!doc.is_object()) return error("a controller must be a JSON object");
        checkKeys(doc, {"parameters", "states", "anyState", "defaultState"}, "controller");
        readParameters(doc);
        readStateHeaders(doc);
        // readStateHeaders may have returned after an error without stopping run, and indexing a
        // const json object with a missing key is not allowed.
        if (doc.contains("states") && doc["states"].is_array()) {
            for (size_t k = 0; k < c_.states_.size(); ++k) {
                State& state = c_.states_[k];
                // Dropped entries shift the numbering: if the second of three states is dropped,
                // kept state 1 comes from JSON entry 2.
                readTransitions(doc["states"][stateIndexOfEntry_[k]], "state '" + state.name + "'", state.transitions,
                                false);
            }
        }
        if (doc.contains("anyState")) readTransitions(doc, "anyState", c_.anyState_, true);
        readDefaultState(doc);
    }

private:
    void error(const std::string& what) { errors_.push_back(source_ + ": " + what); }

    void checkKeys(const json& obj, std::initializer_list<const char*> known, const std::string& where) {
        // Unknown keys are only reported; the entry is still read.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) error(where + ": unknown key '" + it.key() + "' (ignored)");
        }
    }

    void readParameters(const json& doc) {
        if (!doc.contains("parameters")) return;
        const json& list = doc["parameters"];
        if (!list.is_array()) return error("\"parameters\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            std::string where = "parameter " + std::to_string(i);
            // The tests rely on short-circuiting: the key must exist before it is indexed, and be
            // a string before get is called.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty()) {
                error(where + ": needs a \"name\" (dropped)");
                continue;
            }
            Parameter param;
            param.name = p["name"].get<std::string>();
            where = "parameter '" + param.name + "'";
            checkKeys(p, {"name", "type", "default"}, where);
            if (!p.contains("type") || !p["type"].is_string() || !parseKind(p["type"].get<std::string>(), param.kind)) {
                error(where + ": \"type\" must be bool, trigger, float or int (dropped)");
                continue;
            }
            // Names must be unique, as findParameter returns the first match; the earlier
            // declaration stays.
            if (c_.findParameter(param.name) >= 0) {
                error(where + ": declared twice (second dropped)");
                continue;
            }
            if (p.contains("default")) readDefault(p["default"], param, where);
            c_.parameters_.push_back(param);
        }
    }

    // A default of the wrong type is logged but the parameter is kept with its initial value. A
    // trigger starts out set if its default is true.
    void readDefault(const json& d, Parameter& param, const std::string& where) {
        switch (param.kind) {
            case Kind::Bool:
            case Kind::Trigger:
                if (d.is_boolean()) param.defaultValue = d.get<bool>() ? 1.0 : 0.0;
                else error(where + ": default must be true or false (false used)");
                break;
            case Kind::Float:
                if (isFiniteNumber(d)) param.defaultValue = d.get<double>();
                else error(where + ": default must be a number (0 used)");
                break;
            case Kind::Int:
                // A literal such as 2.0 is stored as floating point by the JSON library and so is
                // refused here.
                if (d.is_number_integer()) param.defaultValue = d.get<int>();
                else error(where + ": default must be an integer (0 used)");
                break;
        }
    }

    // States first (names only), so transitions may point at states listed later.
    void readStateHeaders(const json& doc) {
        if (!doc.contains("states")) return error("no \"states\": the controller does nothing");
        const json& list = doc["states"];
        if (!list.is_array()) return error("\"states\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            std::string where = "state " + std::to_string(i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
                error(where + ": needs a \"name\" (dropped)");
                continue;
            }
            State state;
            state.name = s["name"].get<std::string>();
            where = "state '" + state.name + "'";
            checkKeys(s, {"name", "clip", "speed", "loop", "length", "transitions"}, where);
            if (c_.findState(state.name) >= 0) {
                error(where + ": declared twice (second dropped)");
                continue;
            }
            state.clip = state.name;
            if (s.contains("clip")) {
                if (s["clip"].is_string()) state.clip = s["clip"].get<std::string>();
                else error(where + ": \"clip\" must be a string (state name used)");
            }
            if (s.contains("speed")) {
                // Zero and negative speeds are accepted; with a positive animator speed, a
                // negative one runs the state's time backwards.
                if (isFiniteNumber(s["speed"])) state.speed = s["speed"].get<float>();
                else error(where + ": \"speed\" must be a number (1 used)");
            }
            if (s.contains("loop")) {
                if (s["loop"].is_boolean()) state.loop = s["loop"].get<bool>();
                else error(where + ": \"loop\" must be true or false (true used)");
            }
            if (s.contains("length")) {
                // Animator::advance divides by the length, so it must be above zero; testing it as
                // a float also catches a tiny double that rounds to 0.
                if (isFiniteNumber(s["length"]) && s["length"].get<float>() > 0.0f) state.length = s["length"].get<float>();
                else error(where + ": \"length\" must be a number above 0 (1 used)");
            }
            // Both lists grow together so that they share one index.
            c_.states_.push_back(state);
            stateIndexOfEntry_.push_back(i);
        }
    }

    void readTransitions(const json& owner, const std::string& where, std::vector<Transition>& out, bool anyState) {
        const char* key = anyState ? "anyState" : "transitions";
        if (!owner.contains(key)) return;
        const json& list = owner[key];
        if (!list.is_array()) return error(where + ": \"" + key + "\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            Transition t;
            // A bad transition is left out alone; the numbers in messages are JSON positions, not
            // positions in out.
            if (readTransition(list[i], where + " transition " + std::to_string(i), anyState, t)) out.push_back(t);
        }
    }

    // Returns false after logging when the transition has to go; t may then be half filled, and
    // the caller discards it.
    bool readTransition(const json& j, const std::string& where, bool anyState, Transition& t) {
        if (!j.is_object()) return error(where + ": must be an object (dropped)"), false;
        checkKeys(j, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}, where);
        if (!j.contains("to") || !j["to"].is_string()) return error(where + ": needs \"to\" (dropped)"), false;
        std::string to = j["to"].get<std::string>();
        t.target = c_.findState(to);
        if (t.target < 0) return error(where + ": unknown target state '" + to + "' (dropped)"), false;
        // An explicit null counts as no exit time.
        if (j.contains("exitTime") && !j["exitTime"].is_null()) {
            if (!isFiniteNumber(j["exitTime"])) return error(where + ": \"exitTime\" must be a number (dropped)"), false;
            t.hasExitTime = true;
            t.exitTime = j["exitTime"].get<float>();
        }
        if (!readFloat(j, "duration", where, t.duration) || !readFloat(j, "offset", where, t.offset)) return false;
        // Repaired rather than dropped; fire treats a duration of 0 as a cut.
        if (t.duration < 0.0f) {
            error(where + ": negative \"duration\" (0 used)");
            t.duration = 0.0f;
        }
        if (j.contains("canTransitionToSelf")) {
            if (!j["canTransitionToSelf"].is_boolean())
                return error(where + ": \"canTransitionToSelf\" must be true or false (dropped)"), false;
            t.canTransitionToSelf = j["canTransitionToSelf"].get<bool>();
            // Only a notice: the transition is kept, and checkTransitions reads the flag just for
            // anyState entries.
            if (!anyState) error(where + ": \"canTransitionToSelf\" only matters on anyState transitions");
        }
        if (j.contains("conditions")) {
            const json& list = j["conditions"];
            if (!list.is_array()) return error(where + ": \"conditions\" must be a list (dropped)"), false;
            for (size_t i = 0; i < list.size(); ++i) {
                Condition c;
                // One bad condition drops the whole transition, since the remaining conditions
                // alone would hold more often.
                if (!readCondition(list[i], where + " condition " + std::to_string(i), c)) {
                    error(where + ": dropped because of a bad condition");
                    return false;
                }
                t.conditions.push_back(c);
            }
        }
        // With neither, exitReached and conditionsHold would both be true at once and the
        // transition would fire at the first check.
        if (t.conditions.empty() && !t.hasExitTime)
            return error(where + ": needs conditions or an exit time (dropped)"), false;
        return true;
    }

    // A missing key succeeds and leaves the default in out; only a present value that is not a
    // finite number fails.
    bool readFloat(const json& j, const char* key, const std::string& where, float& out) {
        if (!j.contains(key)) return true;
        if (!isFiniteNumber(j[key])) return error(where + ": \"" + key + "\" must be a number (dropped)"), false;
        out = j[key].get<float>();
        return true;
    }

    bool readCondition(const json& j, const std::string& where, Condition& c) {
        if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string())
            return error(where + ": needs a \"parameter\""), false;
        checkKeys(j, {"parameter", "mode", "value"}, where);
        std::string name = j["parameter"].get<std::string>();
        // This index is also the parameter's place in the animator's values_.
        c.parameter = c_.findParameter(name);
        if (c.parameter < 0) return error(where + ": unknown parameter '" + name + "'"), false;
        Kind kind = c_.parameters_[static_cast<size_t>(c.parameter)].kind;
        // Without a "mode" the Condition's initial mode stands, which only bool and trigger
        // conditions may rely on.
        if (j.contains("mode")) {
            if (!j["mode"].is_string() || !parseMode(j["mode"].get<std::string>(), c.mode))
                return error(where + ": unknown \"mode\""), false;
        } else if (kind == Kind::Float || kind == Kind::Int) {
            return error(where + ": a " + parameterKindName(kind) + " condition needs a \"mode\""), false;
        }
        if (!modeFits(c.mode, kind))
            return error(where + ": mode does not fit the " + std::string(parameterKindName(kind)) + " '" + name + "'"),
                   false;
        if (kind == Kind::Float || kind == Kind::Int) {
            if (!j.contains("value") || !isFiniteNumber(j["value"])) return error(where + ": needs a numeric \"value\""), false;
            // An int parameter can never equal a threshold such as 1.5, so fractions are refused;
            // 2.0 is refused too, being stored as floating point.
            if (kind == Kind::Int && !j["value"].is_number_integer())
                return error(where + ": an int condition needs an integer \"value\""), false;
            c.threshold = j["value"].get<double>();
        }
        return true;
    }

    void readDefaultState(const json& doc) {
        if (c_.states_.empty()) return;
        // Set first, so that each later return leaves a valid index.
        c_.defaultState_ = 0;
        if (!doc.contains("defaultState")) return;
        const json& d = doc["defaultState"];
        int found = d.is_string() ? c_.findState(d.get<std::string>()) : -1;
        if (found < 0) error("\"defaultState\" names no state (first state used)");
        else c_.defaultState_ = found;
    }

    AnimatorController& c_;
    const std::string& source_;
    std::vector<std::string>& errors_;
    std::vector<size_t> stateIndexOfEntry_;  // JSON index of each kept state
};

// The errors list is appended to, not cleared. The controller is handed out as const, so many
// animators can share it.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const json& doc, const std::string& source,
                                                                     std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    c->source_ = source;
    Parser(*c, source, errors).run(doc);
    return c;
}

// Linear search over names, returning the first match or -1. During parsing it sees only what has
// been stored so far, which is how duplicates are found.
int AnimatorController::findParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Also gives transitions their targets: states are only ever appended, so an index handed out
// stays right.
int AnimatorController::findState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace eng
