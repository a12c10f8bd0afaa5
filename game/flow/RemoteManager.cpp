#include "game/flow/RemoteManager.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/JsonMapping.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/RemoteValueParse.h"

ENG_REGISTER_COMPONENT(RemoteManager);

namespace {

// Maps the JSON text of `key` onto a copy of `defaults`: fields the text lacks keep their built-in lists
// (with a log line), and a text that is malformed or has a field of the wrong type gives `defaults`.
template <class Record>
Record mapRecord(const std::string& key, const std::string& text, const Record& defaults,
                 const eng::JsonRecord<Record>& mapping, const std::vector<std::string>& fieldNames) {
    nlohmann::json value;
    std::string error;
    if (!eng::parseJson(text, value, &error)) {
        eng::log("remote tuning: \"" + key + "\" is not JSON (" + error + "); using the built-in value");
        return defaults;
    }
    Record record = defaults;
    if (!mapping.fromJsonValue(value, record, &error)) {
        eng::log("remote tuning: \"" + key + "\": " + error + "; using the built-in value");
        return defaults;
    }
    for (const std::string& field : fieldNames) {
        if (!value.contains(field)) {
            eng::log("remote tuning: \"" + key + "\" has no " + field + "; using the built-in list");
        }
    }
    return record;
}

// What a tuned number may be: outside [refuseBelow, refuseAbove] it would break play and the default
// is used; outside [saneLow, saneHigh] it is kept but looks like a mistake worth a log line.
struct Bounds {
    double refuseBelow;
    double refuseAbove;
    double saneLow;
    double saneHigh;
};

constexpr double kHuge = 1e300;
// A speed that stands still or outruns the finish line's trigger between two physics steps breaks
// the level; the default is 4.2 units a second.
constexpr Bounds kMoveSpeedBounds{0.5, 20.0, 2.0, 8.0};
// The sideways gain per pixel of drag; the default is 0.25.
constexpr Bounds kSwerveSpeedBounds{1e-6, 10.0, 0.05, 1.0};
constexpr Bounds kInterstitialFrequencyBounds{0.0, kHuge, 5.0, 600.0};
constexpr Bounds kInterstitialStartLevelBounds{1.0, kHuge, 1.0, 100.0};
constexpr Bounds kColorAreaLevelBounds{-kHuge, kHuge, 0.0, 1000.0};

std::string shortText(double v) {
    if (std::fabs(v) < 1e9 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
    return nlohmann::json(eng::json_mapping::shortestDouble(static_cast<float>(v))).dump();
}

// `value`, looked up for `key` with the default `def`, when it is usable; otherwise `def` with one log
// line saying why (a text that is no finite number, a value that would break play).
template <class Number>
Number checkedValue(const RemoteConfig& remote, const char* key, Number value, Number def, const Bounds& bounds) {
    const auto found = remote.values().find(key);
    if (found == remote.values().end()) return def;
    const std::string shown = "remote tuning: \"" + std::string(key) + "\" ";
    const bool parses = std::is_same_v<Number, int> ? remote_value::parseInt(found->second).has_value()
                                                    : remote_value::parseFloat(found->second).has_value();
    if (!parses) {
        eng::log(shown + "is not a usable number (\"" + found->second + "\"); using " + shortText(def));
        return def;
    }
    const double v = static_cast<double>(value);
    if (!(v >= bounds.refuseBelow && v <= bounds.refuseAbove)) {
        eng::log(shown + shortText(v) + " would break play; using " + shortText(def));
        return def;
    }
    if (v < bounds.saneLow || v > bounds.saneHigh) {
        eng::log(shown + shortText(v) + " is outside its usual range " + shortText(bounds.saneLow) + " to " +
                 shortText(bounds.saneHigh) + "; using it anyway");
    }
    return value;
}

template <class Record>
Record parseBuiltIn(const char* text) {
    Record record;
    Record::jsonMapping().fromJson(text, record);
    return record;
}

}  // namespace

LevelOptions RemoteManager::defaultLevelOptions() {
    static const LevelOptions options = parseBuiltIn<LevelOptions>(kDefaultLevelOptions);
    return options;
}

aiRemoteOptions RemoteManager::defaultAiOptions() {
    static const aiRemoteOptions options = parseBuiltIn<aiRemoteOptions>(kDefaultAiOptions);
    return options;
}

void RemoteManager::Describe(eng::TypeBuilder<RemoteManager>& b) {
    // Every value comes from the remote configuration or its built-in default on creation, so nothing
    // set on the entity would last: no fields are exposed.
    (void)b;
}

void RemoteManager::Awake() {
    if (instance.claim(*this)) entity().dontDestroyOnLoad();
    lookUpValues();
}

void RemoteManager::OnDestroy() { instance.release(*this); }

void RemoteManager::lookUpValues() {
    const RemoteConfig& remote = RemoteConfig::GetInstance();
    AI_options = mapRecord("AI_Options", remote.Get("AI_Options", kDefaultAiOptions), defaultAiOptions(),
                           aiRemoteOptions::jsonMapping(), {"AI_Atk_lvl", "AI_Def_lvl", "AI_Count"});
    levelOptions = mapRecord("LevelOptions", remote.Get("LevelOptions", kDefaultLevelOptions), defaultLevelOptions(),
                             LevelOptions::jsonMapping(), {"uniqueLevels", "recurringLevels"});
    interstitialStartLevel = checkedValue(remote, "InterstitialStartLevel", remote.GetInt("InterstitialStartLevel", 2),
                                          2, kInterstitialStartLevelBounds);
    interstitialFrequency = checkedValue(remote, "InterstitialFrequency",
                                         remote.GetFloat("InterstitialFrequency", 30.0f), 30.0f,
                                         kInterstitialFrequencyBounds);
    moveSpeed = checkedValue(remote, "MoveSpeed", remote.GetFloat("MoveSpeed", 4.2f), 4.2f, kMoveSpeedBounds);
    swerveSpeed = checkedValue(remote, "SwerveSpeed", remote.GetFloat("SwerveSpeed", 0.25f), 0.25f, kSwerveSpeedBounds);
    quillonInput = remote.GetBool("QuillonInput", false);
    doubleTripleColorAreaStartingLevel =
        checkedValue(remote, "DoubleTripleColorAreaStartingLevel",
                     remote.GetInt("DoubleTripleColorAreaStartingLevel", 15), 15, kColorAreaLevelBounds);

    if (instance.get() != this) return;
    eng::trace("remote", {{"op", "tuning"},
                          {"AI_Options", aiRemoteOptions::jsonMapping().toJson(AI_options)},
                          {"LevelOptions", LevelOptions::jsonMapping().toJson(levelOptions)},
                          {"InterstitialStartLevel", interstitialStartLevel},
                          {"InterstitialFrequency", eng::json_mapping::shortestDouble(interstitialFrequency)},
                          {"MoveSpeed", eng::json_mapping::shortestDouble(moveSpeed)},
                          {"SwerveSpeed", eng::json_mapping::shortestDouble(swerveSpeed)},
                          {"QuillonInput", quillonInput},
                          {"DoubleTripleColorAreaStartingLevel", doubleTripleColorAreaStartingLevel}});
}
