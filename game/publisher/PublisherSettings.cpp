/*
 * Turns the settings file into a complete set of settings, or falls back to the built-in ones as a
 * whole. load deals with the file and passes its text to fromText, which parses, maps and then
 * checks it; a failure at any of these steps logs one line and returns untouched defaults. The two
 * token lookups convert between levels and tokens, with a token's position in the list as the only
 * link between them.
 */
#include "game/publisher/PublisherSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace {

const eng::JsonRecord<PublisherSettings>& mapping() {
    // Built once, on the first call, and shared by later ones, which is why a reference can be
    // returned.
    static const auto fields = eng::JsonRecord<PublisherSettings>()
                                   .field("analyticsEndpoint", &PublisherSettings::analyticsEndpoint)
                                   .field("remoteConfigSource", &PublisherSettings::remoteConfigSource)
                                   .field("adAppKey", &PublisherSettings::adAppKey)
                                   .field("attributionTokens", &PublisherSettings::attributionTokens)
                                   .field("analyticsQueueLimit", &PublisherSettings::analyticsQueueLimit)
                                   .field("caBundle", &PublisherSettings::caBundle)
                                   .field("requestTimeoutSeconds", &PublisherSettings::requestTimeoutSeconds);
    return fields;
}

// Messages name the setting but never quote a secret value.
bool checkValues(const PublisherSettings& settings, std::string& problem) {
    // The count must match exactly because a token's position decides its level: with the second
    // of five left out, the token for level 30 would answer for level 20.
    if (settings.attributionTokens.size() != static_cast<size_t>(PublisherSettings::kMilestoneCount)) {
        problem = "attributionTokens must list " + std::to_string(PublisherSettings::kMilestoneCount) +
                  " tokens, found " + std::to_string(settings.attributionTokens.size());
        return false;
    }
    for (size_t i = 0; i < settings.attributionTokens.size(); ++i) {
        if (!PublisherSettings::isWellFormedToken(settings.attributionTokens[i])) {
            problem = "attributionTokens[" + std::to_string(i) + "] is not 6 lower-case letters or digits";
            return false;
        }
    }
    // Zero and negative numbers both fail here. A negative limit converted to an unsigned size
    // would turn into a huge one.
    if (settings.analyticsQueueLimit < 1) {
        problem = "analyticsQueueLimit must be at least 1, found " + std::to_string(settings.analyticsQueueLimit);
        return false;
    }
    const double timeout = settings.requestTimeoutSeconds;
    // Written as a negated range so that NaN fails too: every comparison with NaN is false, and a
    // plain "less than or greater than" test would let it through. Both bounds themselves are
    // allowed.
    if (!(timeout >= PublisherSettings::kShortestTimeoutSeconds && timeout <= PublisherSettings::kLongestTimeoutSeconds)) {
        problem = "requestTimeoutSeconds must be between " + std::to_string(PublisherSettings::kShortestTimeoutSeconds) +
                  " and " + std::to_string(PublisherSettings::kLongestTimeoutSeconds) + ", found " +
                  std::to_string(timeout);
        return false;
    }
    return true;
}

}  // namespace

PublisherSettings PublisherSettings::load(const std::string& dataDir) {
    const PublisherSettings defaults;
    const std::string path = eng::DataDir::join(dataDir, kFileName);
    const eng::FileRead read = eng::FileRead::of(path);
    if (read.status == eng::FileRead::Status::Missing) {
        // The data directory is not named: in the simulator it is a fresh folder, and traces of identical
        // runs must stay identical.
        eng::log(std::string("publisher settings: no ") + kFileName +
                 " in the data directory; using the built-in settings");
        return defaults;
    }
    // A file that is there but cannot be read gets its own message with the reason, which tells it
    // apart in the log from an install without settings.
    if (!read.ok()) {
        eng::log(std::string("publisher settings: ") + kFileName + " in the data directory " + read.problem +
                 "; using the built-in settings");
        return defaults;
    }
    return fromText(read.text);
}

PublisherSettings PublisherSettings::fromText(const std::string& text) {
    const PublisherSettings defaults;
    // The parser's own message quotes the text near a syntax error, which may be a secret: say less.
    nlohmann::json document;
    if (!eng::parseJson(text, document)) {
        eng::log(std::string("publisher settings: ") + kFileName + " is not valid JSON; using the built-in settings");
        return defaults;
    }
    // Mapping starts from a copy of the defaults, so a key absent from the file keeps its built-in
    // value.
    PublisherSettings settings = defaults;
    std::string error;
    if (!mapping().fromJsonValue(document, settings, &error)) {
        eng::log(std::string("publisher settings: ") + kFileName + " is malformed (" + error +
                 "); using the built-in settings");
        // Returns the defaults and not settings, which may already hold some of the file's values
        // when a later field fails.
        return defaults;
    }
    // Comes after the mapping because list length, token form and number ranges are beyond what
    // the field types can express.
    if (!checkValues(settings, error)) {
        eng::log(std::string("publisher settings: ") + kFileName + ": " + error + "; using the built-in settings");
        return defaults;
    }
    return settings;
}

std::string PublisherSettings::attributionTokenForLevel(int level) const {
    // Level 30 gives index 30 / 10 - 1 = 2, the third token; level 35 is no multiple of the step.
    // Zero is a multiple of it, so it has to be excluded separately.
    if (level <= 0 || level % kMilestoneStep != 0) return {};
    const size_t index = static_cast<size_t>(level / kMilestoneStep - 1);
    // Level 60 gives index 5, past a list of five, and so has no token.
    return index < attributionTokens.size() ? attributionTokens[index] : std::string();
}

int PublisherSettings::milestoneLevelOfToken(const std::string& token) const {
    for (size_t i = 0; i < attributionTokens.size(); ++i) {
        // The inverse of the lookup above: index 2 gives (2 + 1) * 10 = 30. If a token is listed
        // twice, the lower level is returned.
        if (attributionTokens[i] == token) return static_cast<int>(i + 1) * kMilestoneStep;
    }
    return 0;
}

bool PublisherSettings::isWellFormedToken(const std::string& token) {
    if (token.size() != 6) return false;
    for (char c : token) {
        // Explicit character ranges keep the result independent of the locale; capitals and bytes
        // outside ASCII fail.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}
