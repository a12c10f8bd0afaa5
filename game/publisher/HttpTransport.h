#pragma once
#include <functional>
#include <memory>
#include <string>

// What came back from one request. Status 0 means no answer arrived at all (no network, refused,
// timed out); anything else is the server's HTTP status.
struct HttpResponse {
    int status = 0;
    std::string body;
    bool succeeded() const { return status >= 200 && status < 300; }
    // No answer, or one that says "later" (timeout, too many requests, server trouble).
    bool worthRetrying() const { return status == 0 || status == 408 || status == 429 || status >= 500; }
};

// How the publisher services reach their servers. Hosts install the transport of their platform
// (browser fetch on the web page, a native client on desktop) before the first scene loads; until then
// the "none" transport answers every request with status 0, so records stay queued.
class HttpTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpTransport() = default;

    // Sends `body` (JSON text) to the HTTPS `url` by POST. Never blocks: `done` runs exactly once, on the
    // main thread, later or before post returns.
    virtual void post(const std::string& url, const std::string& body, Done done) = 0;

    // Runs, on the main thread, the `done` of every request answered elsewhere since the last call. The
    // world's loop calls it once a frame; transports that answer on the main thread themselves do nothing.
    virtual void deliverFinished() {}

    // Only HTTPS addresses are ever contacted.
    static bool isHttpsUrl(const std::string& url);
};
