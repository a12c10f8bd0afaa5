#include "game/flow/RemoteManager.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/JsonMapping.h"
#include "game/publisher/RemoteConfig.h"

ENG_REGISTER_COMPONENT(RemoteManager);

namespace {

// Maps the JSON text of `key` onto a copy of `defaults`: fields the text lacks keep their built-in lists
// (with a log line), and a text that is malformed or has a field of the wrong type gives `defaults`.
template <class Record>
Record mapRecord(const std::string& key, const std::string& text, const Record& defaults,
                 const eng::JsonRecord<Record>& mapping, const std::vector<std::string>& fieldNames) {
    nlohmann::json value;
    std::string error;
    if (!eng::ParseJson(text, value, &error)) {
        eng::log("remote tuning: \"" + key + "\" is not JSON (" + error + "); using the built-in value");
        return defaults;
    }
    Record record = defaults;
    if (!mapping.FromJsonValue(value, record, &error)) {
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

template <class Record>
Record parseBuiltIn(const char* text) {
    Record record;
    Record::jsonMapping().FromJson(text, record);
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
    interstitialStartLevel = remote.GetInt("InterstitialStartLevel", 2);
    interstitialFrequency = remote.GetFloat("InterstitialFrequency", 30.0f);
    moveSpeed = remote.GetFloat("MoveSpeed", 4.2f);
    swerveSpeed = remote.GetFloat("SwerveSpeed", 0.25f);
    quillonInput = remote.GetBool("QuillonInput", false);
    doubleTripleColorAreaStartingLevel = remote.GetInt("DoubleTripleColorAreaStartingLevel", 15);

    if (instance.get() != this) return;
    eng::trace("remote", {{"op", "tuning"},
                          {"AI_Options", aiRemoteOptions::jsonMapping().ToJson(AI_options)},
                          {"LevelOptions", LevelOptions::jsonMapping().ToJson(levelOptions)},
                          {"InterstitialStartLevel", interstitialStartLevel},
                          {"InterstitialFrequency", eng::json_mapping::ShortestDouble(interstitialFrequency)},
                          {"MoveSpeed", eng::json_mapping::ShortestDouble(moveSpeed)},
                          {"SwerveSpeed", eng::json_mapping::ShortestDouble(swerveSpeed)},
                          {"QuillonInput", quillonInput},
                          {"DoubleTripleColorAreaStartingLevel", doubleTripleColorAreaStartingLevel}});
}
