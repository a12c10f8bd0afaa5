#pragma once
#include <string>
#include <vector>

// Per-install settings of the publisher services, read from settings.json in the data directory.
// Every key is optional; a missing or malformed file means the built-in defaults (with one log line).
//   {"analyticsEndpoint": "https://collect.example.net/v1",   events go to .../events,
//                                                            transactions to .../transactions
//    "remoteConfigSource": "https://config.example.net/app",  fetched at start for the next run
//    "adAppKey": "9 hex digits",
//    "attributionTokens": ["6 chars", x5],                    milestones at levels 10, 20, 30, 40, 50
//    "analyticsQueueLimit": 1000,                             records kept on disk per queue
//    "caBundle": "/path/to/ca.pem",                           certificates trusted for HTTPS instead of
//                                                            the system's (a private or test server)
//    "requestTimeoutSeconds": 30}                             a request without an answer by then fails
// The app key and the tokens are secrets of the publisher account: nothing logs or traces them.
struct PublisherSettings {
    std::string analyticsEndpoint;   // empty: records stay queued on disk
    std::string remoteConfigSource;  // empty: no fetch, the cached copy stays as it is
    std::string adAppKey = "8e3b1f07a";
    std::vector<std::string> attributionTokens = {"q4m8za", "w2k7ne", "c9t3rb", "h6y1pu", "x5d0vl"};
    int analyticsQueueLimit = 1000;
    std::string caBundle;  // empty: the system's certificate authorities
    double requestTimeoutSeconds = 30.0;

    static constexpr const char* kFileName = "settings.json";
    static constexpr int kMilestoneCount = 5;
    static constexpr int kMilestoneStep = 10;  // milestone i is level (i + 1) * 10
    static constexpr double kShortestTimeoutSeconds = 1.0;
    static constexpr double kLongestTimeoutSeconds = 600.0;

    // Settings of the install whose data directory is `dataDir`.
    static PublisherSettings load(const std::string& dataDir);
    // Settings from the text of a settings file; the defaults (with one log line) when it cannot serve.
    static PublisherSettings fromText(const std::string& text);

    // Token of the attribution milestone reached at `level`; empty when `level` is no milestone.
    std::string attributionTokenForLevel(int level) const;
    // Level whose milestone has this token; 0 when it is none of them.
    int milestoneLevelOfToken(const std::string& token) const;

    // Six lower-case letters or digits.
    static bool isWellFormedToken(const std::string& token);
};
