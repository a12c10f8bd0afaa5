#pragma once
#include <string>

struct HttpResponse;

// Fetches a fresh copy of the remote configuration for the next app run and caches it in the data
// directory. The running game never sees it: its values were fixed at start.
class RemoteConfigFetch {
public:
    static constexpr int kTries = 4;                   // the first and up to three more
    static constexpr float kFirstRetrySeconds = 5.0f;  // doubled after each failed try

    // Posts `requestBody` (the device fields) to `source` through the installed transport. An empty
    // source does nothing; a source that is not HTTPS is refused with a log line. A valid answer (a JSON
    // object) replaces the cache; anything else leaves it as it was, with a log line. Without an answer,
    // or with one that says "later", the fetch is tried again after a wait, kTries times in all.
    static void start(const std::string& source, const std::string& dataDir, const std::string& requestBody);

private:
    struct Request {
        std::string source;
        std::string dataDir;
        std::string body;
    };
    static void attempt(const Request& request, int tryNumber);
    static void answered(const Request& request, int tryNumber, const HttpResponse& response);
};
