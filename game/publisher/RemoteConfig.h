#pragma once
#include <map>
#include <optional>
#include <string>

namespace eng {
class World;
}
struct PublisherSettings;

// The remote configuration of this app run: key -> value text. At start it holds the copy cached in the
// data directory by the previous run (in the simulator: the values given with --remote); with a
// configured source a fresh copy is fetched in the background and cached for the next run, so values
// never change while the game runs.
class RemoteConfig {
public:
    // The instance of this run, made on first use.
    static RemoteConfig& GetInstance();

    // The value text; `def` when the key or its value is absent.
    std::string Get(const std::string& key, const std::string& def) const;
    // The value as a decimal 32-bit integer; `def` when absent or unparsable (see RemoteValueParse.h).
    int GetInt(const std::string& key, int def) const;
    // The value as a finite number; `def` when absent or unparsable.
    float GetFloat(const std::string& key, float def) const;
    // true/false in any letter case; `def` otherwise.
    bool GetBool(const std::string& key, bool def) const;

    // Simulator and tests: the values of the run of `world`, instead of the cached copy; set before its
    // first scene loads. The file or text is one JSON object; string values are used as they are, other
    // values as their JSON text (so {"AI_Options": {...}} works), null counts as absent. False with a
    // reason for a bad file.
    static bool setOverrideFile(eng::World& world, const std::string& path, std::string& error);
    static bool setOverrideJson(eng::World& world, const std::string& json, std::string& error);

    // Name of the cached copy in the data directory.
    static constexpr const char* kCacheDocument = "remote-config";

    // The values of a JSON object text, as above; nullopt with a reason when it is not an object.
    static std::optional<std::map<std::string, std::string>> parseValues(const std::string& json,
                                                                         std::string& error);

    RemoteConfig() = default;
    explicit RemoteConfig(std::map<std::string, std::string> values) : values_(std::move(values)) {}

    // The configuration a run of `world` starts with; also starts the fetch for the next run.
    static RemoteConfig forRun(eng::World& world, const PublisherSettings& settings);

    const std::map<std::string, std::string>& values() const { return values_; }

private:
    const std::string* find(const std::string& key) const;

    std::map<std::string, std::string> values_;
};
