/*
 * Builds the key-to-text table a run reads its remote settings from and answers typed lookups on
 * it. forRun takes one source, a host override before the cached document, then may start a
 * background fetch whose result goes to the cache and not to the table just built. Overrides and
 * cache both pass through parseValues, so the same rules decide what counts as a value. An
 * override must be set before forRun runs, because the table is copied there and not read from the
 * host choices again.
 */
#include "game/publisher/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/FileRead.h"
#include "engine/store/FileStore.h"
#include "engine/store/JsonMapping.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/PublisherSettings.h"
#include "game/publisher/RemoteConfigFetch.h"
#include "game/publisher/RemoteValueParse.h"

RemoteConfig& RemoteConfig::GetInstance() {
    if (eng::World* world = eng::World::current()) return PublisherRun::of(*world).remoteConfig();
    // One empty instance serves all callers outside a run, so they need no null check.
    static RemoteConfig outsideAnyRun;  // no app run: every lookup gives its default
    return outsideAnyRun;
}

const std::string* RemoteConfig::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string RemoteConfig::Get(const std::string& key, const std::string& def) const {
    const std::string* value = find(key);
    return value ? *value : def;
}

int RemoteConfig::GetInt(const std::string& key, int def) const {
    const std::string* value = find(key);
    // A text that is present but does not parse counts as absent: "abc" with def 3 gives 3, just
    // like a missing key. GetFloat and GetBool fall back in the same way.
    return value ? remote_value::parseInt(*value).value_or(def) : def;
}

float RemoteConfig::GetFloat(const std::string& key, float def) const {
    const std::string* value = find(key);
    return value ? remote_value::parseFloat(*value).value_or(def) : def;
}

bool RemoteConfig::GetBool(const std::string& key, bool def) const {
    const std::string* value = find(key);
    return value ? remote_value::parseBool(*value).value_or(def) : def;
}

std::optional<std::map<std::string, std::string>> RemoteConfig::parseValues(const std::string& json,
                                                                            std::string& error) {
    nlohmann::json doc;
    if (!eng::parseJson(json, doc, &error)) return std::nullopt;
    if (!doc.is_object()) {
        error = std::string("expected a JSON object of key to value text, found ") + doc.type_name();
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Leaving the key out makes lookups return their default; storing it would give Get the
        // text "null".
        if (it.value().is_null()) continue;
        // Strings lose their JSON quotes, other values become compact JSON: 5 is stored as "5",
        // which GetInt can read. The replace handler keeps dump from throwing on invalid UTF-8.
        values[it.key()] = it.value().is_string()
                               ? it.value().get<std::string>()
                               : it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return values;
}

bool RemoteConfig::setOverrideJson(eng::World& world, const std::string& json, std::string& error) {
    auto values = parseValues(json, error);
    if (!values) return false;
    // Reached only after a successful parse, so a bad text leaves an earlier override in place.
    PublisherRun::of(world).hostChoices.remoteValues = std::move(values);
    return true;
}

bool RemoteConfig::setOverrideFile(eng::World& world, const std::string& path, std::string& error) {
    const eng::FileRead read = eng::FileRead::of(path);
    if (!read.ok()) {
        error = "remote values file " + read.describe("'" + path + "'");
        return false;
    }
    const std::string& text = read.text;
    std::string why;
    if (!setOverrideJson(world, text, why)) {
        error = "remote values file '" + path + "': " + why;
        return false;
    }
    return true;
}

RemoteConfig RemoteConfig::forRun(eng::World& world, const PublisherSettings& settings) {
    const std::string& dataDir = world.config().dataDir;
    RemoteConfig config;
    std::string source = "none";
    // An override that is set but holds no keys, from the text {}, still wins here and the cache
    // is not read.
    if (const auto& chosen = PublisherRun::of(world).hostChoices.remoteValues) {
        config.values_ = *chosen;
        source = "override";
    } else if (const auto cached = eng::FileStore(dataDir).read(kCacheDocument)) {
        std::string error;
        if (auto values = parseValues(*cached, error)) {
            config.values_ = std::move(*values);
            source = "cache";
        } else {
            eng::log("remote config: the cached copy is malformed (" + error + "); starting without remote values");
        }
    }
    eng::trace("remote", {{"op", "load"}, {"source", source}, {"keys", config.values_.size()}});
    if (!settings.remoteConfigSource.empty()) {
        // This also runs when an override is in use. The body is turned into text now, so the
        // fetch keeps no reference to the world or its device.
        nlohmann::json request = nlohmann::json::object();
        PublisherRun::of(world).device().addTo(request);
        RemoteConfigFetch::start(settings.remoteConfigSource, dataDir, request.dump());
    }
    return config;
}
