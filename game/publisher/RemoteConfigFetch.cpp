#include "game/publisher/RemoteConfigFetch.h"

#include "engine/core/Log.h"
#include "engine/store/FileStore.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/RemoteConfig.h"

void RemoteConfigFetch::start(const std::string& source, const std::string& dataDir, const std::string& requestBody) {
    if (source.empty()) return;
    if (!HttpTransport::isHttpsUrl(source)) {
        eng::log("remote config: source '" + source + "' is not an https address; nothing is fetched");
        return;
    }
    eng::trace("remote", {{"op", "fetch"}, {"url", source}});
    HttpTransport::installed()->post(source, requestBody, [dataDir](const HttpResponse& response) {
        if (!response.succeeded()) {
            eng::log("remote config: fetch failed (status " + std::to_string(response.status) +
                     "); the cached copy stays");
            return;
        }
        std::string error;
        const auto values = RemoteConfig::parseValues(response.body, error);
        if (!values) {
            eng::log("remote config: the fetched copy is malformed (" + error + "); the cached copy stays");
            return;
        }
        if (eng::FileStore(dataDir).Write(RemoteConfig::kCacheDocument, response.body)) {
            eng::trace("remote", {{"op", "fetched"}, {"keys", values->size()}});
        }
    });
}
