/*
 * Checks how settings.json is read when a run starts over a data directory, and that its secrets
 * stay out of all output. Each test puts a file in place first, then builds the run and reads the
 * settings through PublisherRun. A file that cannot be used gives the built-in defaults and one
 * log line, which a default-constructed PublisherSettings is compared against. Keys that are
 * present replace only their own defaults. Two further tests search the logs, the trace and the
 * request bodies for the key and tokens.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/publisher/AttributionService.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/PublisherSettings.h"
#include "game/publisher/ReviewManager.h"
#include "game/publisher/SocialSdk.h"
#include "game/publisher/Vantor.h"
#include "game/publisher/VantorCore.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::FakeTransport;
using publisher_test::PublisherTest;
using publisher_test::AppRun;

class Settings : public PublisherTest {};

TEST_F(Settings, AFileThatCannotServeGivesTheDefaultsAndOneLogLine) {
    const PublisherSettings defaults;
    struct Case {
        const char* name;
        const char* text;  // null: no file
    };
    // Each case has one thing wrong. Five tokens are required, in lower case, so four tokens or
    // "EEEEEE" are refused; a queue limit of 0 could hold nothing; and a timeout may be neither as
    // short as 0.01 s nor as long as 1e300 s.
    for (const Case c : {Case{"missing", nullptr}, Case{"not json", "{\"adAppKey\": 12ab"},
                         Case{"wrong type", R"({"adAppKey": 5})"},
                         Case{"four tokens", R"({"attributionTokens": ["aaaaaa","bbbbbb","cccccc","dddddd"]})"},
                         Case{"bad token", R"({"attributionTokens": ["aaaaaa","bbbbbb","cccccc","dddddd","EEEEEE"]})"},
                         Case{"no room", R"({"analyticsQueueLimit": 0})"},
                         Case{"no time to answer", R"({"requestTimeoutSeconds": 0.01})"},
                         Case{"endless wait", R"({"requestTimeoutSeconds": 1e300})"},
                         Case{"ca bundle not a path", R"({"caBundle": ["ca.pem"]})"}}) {
        // A fresh directory for each case keeps one case's file, or its stored state, from
        // reaching the next.
        publisher_test::TempDir dir;
        if (c.text) dir.write(PublisherSettings::kFileName, c.text);
        AppRun run(dir.path());
        const PublisherSettings& s = PublisherRun::current().settings();
        EXPECT_EQ(s.adAppKey, defaults.adAppKey) << c.name;
        EXPECT_EQ(s.attributionTokens, defaults.attributionTokens) << c.name;
        EXPECT_EQ(s.analyticsQueueLimit, defaults.analyticsQueueLimit) << c.name;
        EXPECT_EQ(s.requestTimeoutSeconds, defaults.requestTimeoutSeconds) << c.name;
        EXPECT_EQ(run.logsContaining("publisher settings"), 1) << c.name;
        // Together with the line above, this proves that the settings message is the only thing
        // logged.
        EXPECT_EQ(run.logs().size(), 1u) << c.name;
    }
}

// A settings.json that exists but cannot be read once aborted every launch (a directory) or read forever (a link to
// /dev/zero); now each gives the defaults and says the file is unreadable, not that there is none.
TEST_F(Settings, AFileThatCannotBeReadSaysSoAndGivesTheDefaults) {
    const PublisherSettings defaults;
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        const char* name;
        // Receives the full path of the settings file and puts something there that is not a
        // usable file.
        std::function<void(const std::string& file)> make;
        const char* says;
    } cases[] = {
        {"a directory", [](const std::string& f) { std::filesystem::create_directory(f); }, "cannot be read"},
        {"a FIFO", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, "cannot be read"},
        {"a link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "cannot be read"},
        {"nested 50,000 deep", [&deep](const std::string& f) { std::ofstream(f) << deep; }, "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publisher_test::TempDir dir;
        c.make(dir.path() + "/" + PublisherSettings::kFileName);
        AppRun run(dir.path());
        EXPECT_EQ(PublisherRun::current().settings().adAppKey, defaults.adAppKey);
        ASSERT_EQ(run.logs().size(), 1u);
        EXPECT_NE(run.logs()[0].find(c.says), std::string::npos) << run.logs()[0];
        // Something does exist at the path, so the message for a missing file would mislead.
        EXPECT_EQ(run.logs()[0].find("no settings.json"), std::string::npos) << run.logs()[0];
    }
}

TEST_F(Settings, TheBuiltInKeyAndTokensHaveTheirShapes) {
    const PublisherSettings defaults;
    // Nine lower-case hex digits.
    EXPECT_EQ(defaults.adAppKey.size(), 9u);
    EXPECT_EQ(defaults.adAppKey.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_EQ(defaults.attributionTokens.size(), 5u);
    for (const auto& token : defaults.attributionTokens) EXPECT_TRUE(PublisherSettings::isWellFormedToken(token));
    EXPECT_TRUE(defaults.analyticsEndpoint.empty());
    EXPECT_TRUE(defaults.remoteConfigSource.empty());
    EXPECT_TRUE(defaults.caBundle.empty());
}

TEST_F(Settings, KeysPresentReplaceTheirDefaultsOnly) {
    data.write(PublisherSettings::kFileName,
               R"({"adAppKey": "a1b2c3d4e", "analyticsEndpoint": "https://collect.example.net", "extra": 1,
                   "caBundle": "/etc/private-ca.pem", "requestTimeoutSeconds": 2.5})");
    AppRun run(data.path());
    const PublisherSettings& s = PublisherRun::current().settings();
    EXPECT_EQ(s.adAppKey, "a1b2c3d4e");
    EXPECT_EQ(s.analyticsEndpoint, "https://collect.example.net");
    EXPECT_EQ(s.attributionTokens, PublisherSettings().attributionTokens);
    EXPECT_EQ(s.caBundle, "/etc/private-ca.pem");
    EXPECT_EQ(s.requestTimeoutSeconds, 2.5);
    EXPECT_TRUE(run.logs().empty());
}

// A whole session with a key and tokens set: none of them may show up in any log or trace line.
TEST_F(Settings, TheAppKeyAndTokensNeverReachALogOrTraceLine) {
    // Made-up values that are unlikely to turn up by chance, since the check is a plain search
    // within each line. They also have valid shapes, so the file is accepted.
    const std::string key = "f00dcafe9";
    const std::vector<std::string> tokens = {"zq1aaa", "zq2bbb", "zq3ccc", "zq4ddd", "zq5eee"};
    data.write(PublisherSettings::kFileName,
               nlohmann::json{{"adAppKey", key},
                              {"attributionTokens", tokens},
                              {"analyticsEndpoint", "https://collect.example.net"},
                              {"remoteConfigSource", "https://config.example.net"}}
                   .dump());
    auto transport = std::make_shared<FakeTransport>();
    // Failing answers bring in the error and retry messages, which could leak a value as easily as
    // the normal ones.
    transport->status = 500;

    AppRun run(data.path(), transport);
    run.world().createEntity("Vantor")->addComponent<VantorCore>();
    RemoteConfig::GetInstance().GetInt("InterstitialStartLevel", 2);
    const PublisherSettings& settings = PublisherRun::current().settings();
    // Had the file been refused, the defaults would be in use and the searches below would pass
    // without proving anything.
    ASSERT_EQ(settings.adAppKey, key);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ads.init(settings.adAppKey);
    Vantor::LevelStarted(10);
    // The five milestones use each of the five tokens once.
    for (int level = 10; level <= 50; level += 10) {
        AttributionService::TrackEvent(AttributionEvent(AttributionService::MilestoneToken(level)));
    }
    SocialSdk::Init([] { SocialSdk::ActivateApp(); });
    ReviewManager().RequestReviewFlow([](int, ReviewInfo) {});
    run.seconds(3);
    ads.loadBanner();
    ads.showRewardedVideo();
    AdMediation::simulatedResult("finished");
    // An empty key is tried as well, to include whatever that call logs in the search.
    ads.init("");
    run.seconds(6);

    // Makes sure that the session produced enough output for the search to mean something.
    ASSERT_GT(run.lines.size(), 20u);
    for (const auto& line : run.lines) {
        const std::string text = line.dump();
        EXPECT_EQ(text.find(key), std::string::npos) << text;
        for (const auto& token : tokens) EXPECT_EQ(text.find(token), std::string::npos) << text;
    }
    // Request bodies are not trace lines, so they are searched for the key separately.
    for (const auto& request : transport->requests) {
        const std::string text = request.body.dump();
        EXPECT_EQ(text.find(key), std::string::npos) << text;
    }
}

TEST_F(Settings, AMalformedFileNeverQuotesItsSecrets) {
    // The unquoted zq1aaa makes this invalid JSON. A parser's error message can quote the text it
    // stopped at, so passing that message on to the log would reveal the token.
    data.write(PublisherSettings::kFileName, R"({"adAppKey": "f00dcafe9", "attributionTokens": [zq1aaa]})");
    AppRun run(data.path());
    PublisherRun::current().settings();
    ASSERT_EQ(run.logs().size(), 1u);
    EXPECT_EQ(run.logs()[0].find("zq1aaa"), std::string::npos) << run.logs()[0];
    EXPECT_EQ(run.logs()[0].find("f00dcafe9"), std::string::npos) << run.logs()[0];
}
