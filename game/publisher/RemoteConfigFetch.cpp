/*
 * Posts the device fields and, when the reply parses as a JSON object, stores its body as the
 * cache document. start checks the source once; after that attempt and answered follow each other
 * through callbacks until a reply is handled or no retry is allowed. No fetch object exists
 * between tries: the request and the try number travel as copies inside the lambdas.
 */
#include "game/publisher/RemoteConfigFetch.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/FileStore.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/RemoteConfig.h"

void RemoteConfigFetch::start(const std::string& source, const std::string& dataDir, const std::string& requestBody) {
    if (source.empty()) return;
    if (!HttpTransport::isHttpsUrl(source)) {
        eng::log("remote config: source '" + source + "' is not an https address; nothing is fetched");
        return;
    }
    attempt(Request{source, dataDir, requestBody}, 1);
}

void RemoteConfigFetch::attempt(const Request& request, int tryNumber) {
    eng::trace("remote", {{"op", "fetch"}, {"url", request.source}, {"try", tryNumber}});
    // Captured by value, because the caller's request may be gone when the response arrives.
    PublisherRun::current().transport()->post(request.source, request.body, [request, tryNumber](const HttpResponse& response) {
        answered(request, tryNumber, response);
    });
}

void RemoteConfigFetch::answered(const Request& request, int tryNumber, const HttpResponse& response) {
    if (!response.succeeded()) {
        const std::string failed = "remote config: fetch failed (status " + std::to_string(response.status) + ")";
        eng::World* world = eng::World::current();
        // The wait is scheduled on the run, so without a current world the fetch gives up even
        // with tries left.
        if (response.worthRetrying() && tryNumber < kTries && world) {
            // The shift doubles the wait: 5 s after try 1, 10 s after try 2, 20 s after try 3. A
            // failed try 4 is final.
            const float wait = kFirstRetrySeconds * static_cast<float>(1 << (tryNumber - 1));
            eng::log(failed + "; trying again in " + std::to_string(static_cast<int>(wait)) + " s");
            PublisherRun::of(*world).runAfterSeconds(wait, [request, tryNumber] { attempt(request, tryNumber + 1); });
            return;
        }
        eng::log(failed + "; the cached copy stays");
        return;
    }
    std::string error;
    // The parsed values serve as a check and for the key count; the cache gets the body as
    // received, and the next run parses it again.
    const auto values = RemoteConfig::parseValues(response.body, error);
    if (!values) {
        eng::log("remote config: the fetched copy is malformed (" + error + "); the cached copy stays");
        return;
    }
    if (eng::FileStore(request.dataDir).write(RemoteConfig::kCacheDocument, response.body)) {
        eng::trace("remote", {{"op", "fetched"}, {"keys", values->size()}});
    }
}
