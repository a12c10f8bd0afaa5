#pragma once
#include <string>

// Fetches a fresh copy of the remote configuration for the next app run and caches it in the data
// directory. The running game never sees it: its values were fixed at start.
class RemoteConfigFetch {
public:
    // Posts `requestBody` (the device fields) to `source` through the installed transport. An empty
    // source does nothing; a source that is not HTTPS is refused with a log line. A valid answer (a JSON
    // object) replaces the cache; anything else leaves it as it was, with a log line.
    static void start(const std::string& source, const std::string& dataDir, const std::string& requestBody);
};
