/*
 * Pins down how remote settings turn from text into typed values, and where a run gets them. The
 * lookup tests build a config straight from a map and check which texts parse and which give the
 * caller's default. The run tests start an app run on a scratch folder, where values come from the
 * cached document or from an override, while a fetch through the fake transport only changes the
 * cache that a later run reads. They call GetInstance() before looking at requests or load
 * messages, so that the run's config exists by then.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/store/FileStore.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/RemoteConfigFetch.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::FakeTransport;
using publisher_test::PublisherTest;
using publisher_test::AppRun;

namespace {

// The default of -7 is not the proper value of any text in the table, so a fallback cannot pass
// for a parsed number.
struct IntCase {
    const char* text;
    int expected;  // the default is -7
};

struct FloatCase {
    const char* text;
    float expected;  // the default is 30
};

// Each text is looked up with both defaults. Equal results mean the word itself was understood;
// false with one and true with the other means the default came back.
struct BoolCase {
    const char* text;
    bool withDefaultFalse;
    bool withDefaultTrue;
};

RemoteConfig configWith(const std::string& value) { return RemoteConfig({{"key", value}}); }

}  // namespace

TEST(RemoteValueLookup, IntegersParseOnlyAsPlainDecimals) {
    // Blanks around the number and a leading sign are accepted, but the rest must be digits only.
    // 2147483648 is one above the largest int and gives the default instead of wrapping to a
    // negative number, and 2.5 is refused, not cut to 2.
    const IntCase cases[] = {
        {"42", 42},          {"  -15 \t", -15},       {"+8", 8},           {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()}, {"2147483648", -7}, {"2.5", -7},
        {"1,000", -7},       {"", -7},                {"   ", -7},          {"4 2", -7},
        {"0x10", -7},        {"1e3", -7},             {"TRUE", -7},        {"-", -7},
        {"nan", -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(configWith(c.text).GetInt("key", -7), c.expected) << "text '" << c.text << "'";
    }
}

TEST(RemoteValueLookup, FloatsAcceptCommonNumberStylesButOnlyFiniteValues) {
    // A comma may group thousands, so "1,250.75" is 1250.75, but ",5" and "1.000,5" are refused.
    // 1e39 would fit a double yet exceeds the largest float (about 3.4e38), so the range has to be
    // checked for float. Trailing characters, as in "4.2f", refuse the whole text.
    const FloatCase cases[] = {
        {"45.5", 45.5f},    {" -1.5e2 ", -150.0f}, {"1,250.75", 1250.75f}, {".5", 0.5f},   {"5.", 5.0f},
        {"+3", 3.0f},       {"2E-1", 0.2f},        {"0", 0.0f},            {"a word", 30}, {"TRUE", 30},
        {"", 30},           {"nan", 30},           {"NaN", 30},            {"inf", 30},    {"-Infinity", 30},
        {"1e39", 30},       {"1e999", 30},         {"1.2.3", 30},          {",5", 30},     {"1.000,5", 30},
        {"1e", 30},         {"0x1p3", 30},         {"4.2f", 30},
    };
    for (const auto& c : cases) {
        const float got = configWith(c.text).GetFloat("key", 30.0f);
        EXPECT_TRUE(std::isfinite(got)) << "text '" << c.text << "'";
        EXPECT_FLOAT_EQ(got, c.expected) << "text '" << c.text << "'";
    }
}

TEST(RemoteValueLookup, BoolsAreOnlyTheWordsTrueAndFalse) {
    const BoolCase cases[] = {
        {"TRUE", true, true},  {"true", true, true},   {" True\n", true, true}, {"FaLsE", false, false},
        {"1", false, true},    {"0", false, true},     {"yes", false, true},    {"", false, true},
        {"truee", false, true}, {"t rue", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(configWith(c.text).GetBool("key", false), c.withDefaultFalse) << "text '" << c.text << "'";
        EXPECT_EQ(configWith(c.text).GetBool("key", true), c.withDefaultTrue) << "text '" << c.text << "'";
    }
}

TEST(RemoteValueLookup, AbsentKeysGiveTheDefaultAndTextsComeBackAsTheyAre) {
    const RemoteConfig config({{"json", "{\"a\":[1]}"}, {"empty", ""}});
    EXPECT_EQ(config.Get("json", "x"), "{\"a\":[1]}");
    // A key stored with empty text is present, so Get returns the empty text and not the default.
    // The typed getters differ: they cannot parse it and fall back.
    EXPECT_EQ(config.Get("empty", "x"), "");
    EXPECT_EQ(config.Get("missing", "x"), "x");
    EXPECT_EQ(config.GetInt("missing", 5), 5);
    EXPECT_FLOAT_EQ(config.GetFloat("missing", 4.2f), 4.2f);
    EXPECT_TRUE(config.GetBool("missing", true));
}

TEST(RemoteValueLookup, JsonValuesOfAnyTypeBecomeTextAndNullCountsAsAbsent) {
    std::string error;
    // The same number arrives once as a string and once as a JSON number, and both must read
    // alike. An object is kept as its compact JSON text for the caller to parse.
    const auto values = RemoteConfig::parseValues(
        R"({"s":"45.5","n":45.5,"i":3,"b":true,"o":{"uniqueLevels":[1]},"z":null})", error);
    ASSERT_TRUE(values) << error;
    const RemoteConfig config(*values);
    EXPECT_FLOAT_EQ(config.GetFloat("s", 0), 45.5f);
    EXPECT_FLOAT_EQ(config.GetFloat("n", 0), 45.5f);
    EXPECT_EQ(config.GetInt("i", 0), 3);
    EXPECT_TRUE(config.GetBool("b", false));
    EXPECT_EQ(config.Get("o", ""), R"({"uniqueLevels":[1]})");
    EXPECT_EQ(config.Get("z", "absent"), "absent");

    // Valid JSON is not enough: an array has no keys to look up, so it is refused just like the
    // cut-off object below.
    EXPECT_FALSE(RemoteConfig::parseValues("[1,2]", error));
    EXPECT_FALSE(RemoteConfig::parseValues("{\"a\":", error));
}

class RemoteConfigRun : public PublisherTest {};

TEST_F(RemoteConfigRun, StartsFromTheCachedCopyOfThePreviousRun) {
    eng::FileStore(data.path()).write(RemoteConfig::kCacheDocument, R"({"MoveSpeed":"5.5"})");
    AppRun run(data.path());
    EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 5.5f);
    EXPECT_EQ(&RemoteConfig::GetInstance(), &RemoteConfig::GetInstance());
    const auto loads = run.ofKind("remote");
    // GetInstance() was called three times above, yet the cache is loaded and traced once.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["source"], "cache");
}

TEST_F(RemoteConfigRun, AMalformedCacheIsOneLogLineAndNoValues) {
    eng::FileStore(data.path()).write(RemoteConfig::kCacheDocument, R"({"MoveSpeed": )");
    AppRun run(data.path());
    EXPECT_TRUE(RemoteConfig::GetInstance().values().empty());
    EXPECT_EQ(run.logsContaining("remote config"), 1);
}

TEST_F(RemoteConfigRun, TheOverrideReplacesTheCacheForItsOwnRunOnly) {
    eng::FileStore(data.path()).write(RemoteConfig::kCacheDocument, R"({"MoveSpeed":"5.5"})");
    {
        AppRun run(data.path());
        std::string error;
        ASSERT_TRUE(RemoteConfig::setOverrideJson(run.world(), R"({"SwerveSpeed":"0.5"})", error)) << error;
        // The override is not merged with the cache: MoveSpeed is missing from it, so the caller's
        // 4.2 comes back and not the cached 5.5.
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 4.2f);
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("SwerveSpeed", 0.25f), 0.5f);
    }
    {
        // Same folder, new run: this would fail if setting an override also wrote it to the cache
        // document.
        AppRun run(data.path());
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 5.5f) << "the next run reads the cache";
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("SwerveSpeed", 0.25f), 0.25f);
    }
}

TEST_F(RemoteConfigRun, OverrideFilesThatCannotServeAreRefusedWithAReason) {
    AppRun run(data.path());
    std::string error;
    EXPECT_FALSE(RemoteConfig::setOverrideFile(run.world(), data.path() + "/missing.json", error));
    // The reason must name the file, so that a mistyped path can be recognised.
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    data.write("list.json", "[1]");
    EXPECT_FALSE(RemoteConfig::setOverrideFile(run.world(), data.path() + "/list.json", error));
    // Two refusals came before this in the same run, and they must not keep a good file from being
    // applied.
    data.write("good.json", R"({"QuillonInput":"TRUE"})");
    ASSERT_TRUE(RemoteConfig::setOverrideFile(run.world(), data.path() + "/good.json", error)) << error;
    EXPECT_TRUE(RemoteConfig::GetInstance().GetBool("QuillonInput", false));
}

TEST_F(RemoteConfigRun, ACacheNestedTooDeeplyIsOneLogLineAndNoValues) {
    // The brackets are balanced, so only the depth of 50000 is at fault. The whole document is
    // then dropped, including the harmless MoveSpeed next to the deep value.
    eng::FileStore(data.path())
        .write(RemoteConfig::kCacheDocument,
               R"({"MoveSpeed":"5.5","Deep":)" + std::string(50000, '[') + std::string(50000, ']') + "}");
    AppRun run(data.path());
    EXPECT_TRUE(RemoteConfig::GetInstance().values().empty());
    EXPECT_EQ(run.logsContaining("nested deeper than"), 1);
}

// --remote with a FIFO once waited forever for a writer; a directory or a device is no values file either.
TEST_F(RemoteConfigRun, OverridePathsThatAreNoFileAreRefusedAtOnce) {
    const std::string fifo = data.path() + "/fifo", folder = data.path() + "/folder", zeros = data.path() + "/zeros";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // The link leads to a device that never reaches an end, so reading until end of file would not
    // finish. The kind of file must be judged by the link's target before reading.
    std::filesystem::create_symlink("/dev/zero", zeros);
    AppRun run(data.path());
    for (const std::string& path : {fifo, folder, zeros}) {
        std::string error;
        EXPECT_FALSE(RemoteConfig::setOverrideFile(run.world(), path, error));
        // The message has to give both the path and what was found there in place of a file.
        EXPECT_NE(error.find("'" + path + "' cannot be read (it is a"), std::string::npos) << error;
    }
}

TEST_F(RemoteConfigRun, AConfiguredSourceFetchesACopyForTheNextRunOnly) {
    auto transport = std::make_shared<FakeTransport>();
    transport->responseBody = R"({"MoveSpeed":"6"})";
    data.write("settings.json", R"({"remoteConfigSource":"https://config.example.net/app"})");
    {
        AppRun run(data.path(), transport);
        // The transport answers within the request itself, yet this run still sees the default:
        // fetched values go to the cache and do not change a run under way.
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 4.2f);
        ASSERT_EQ(transport->requests.size(), 1u);
        EXPECT_EQ(transport->requests[0].url, "https://config.example.net/app");
        EXPECT_EQ(transport->requests[0].body["platform"], "sim");
    }
    transport->status = 0;  // the next fetch fails: the cached copy stays
    {
        AppRun run(data.path(), transport);
        EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 6.0f);
        EXPECT_EQ(run.logsContaining("fetch failed"), 1);
    }
    transport->status = 200;
    transport->responseBody = "not json";  // a broken answer never replaces the cache
    { AppRun run(data.path(), transport); RemoteConfig::GetInstance(); }
    AppRun run(data.path(), transport);
    EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("MoveSpeed", 4.2f), 6.0f);
}

// Without an answer, or with one saying "later", the fetch is tried again, each wait twice the one before;
// an answer saying no is final.
TEST_F(RemoteConfigRun, AFailedFetchIsTriedAgainAfterLongerWaits) {
    struct Case {
        int status;
        size_t tries;
    };
    // Status 0 stands for no answer and 503 for "later", so both use up every try; 404 ends after
    // one.
    for (const Case c : {Case{0, RemoteConfigFetch::kTries}, Case{503, RemoteConfigFetch::kTries}, Case{404, 1}}) {
        auto transport = std::make_shared<FakeTransport>();
        transport->status = c.status;
        data.write("settings.json", R"({"remoteConfigSource":"https://config.example.net/app"})");
        AppRun run(data.path(), transport);
        RemoteConfig::GetInstance();
        std::vector<double> triedAt;
        // 3600 frames of 1/60 s make one minute. All waits together must fit into it, or the count
        // of tries below would come out short.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // A new request is noticed at the start of the next frame, so each recorded time can
            // be off by about a frame. The tolerance of 0.05 s, three frames, covers that.
            if (transport->requests.size() > triedAt.size()) triedAt.push_back(run.world().clock());
            run.frames(1);
        }
        ASSERT_EQ(triedAt.size(), c.tries) << c.status;
        for (size_t i = 1; i < triedAt.size(); ++i) {
            // The shift doubles the wait: i = 1 gives the first wait times 1, i = 2 times 2, i = 3
            // times 4.
            const double wait = RemoteConfigFetch::kFirstRetrySeconds * static_cast<double>(1 << (i - 1));
            EXPECT_NEAR(triedAt[i] - triedAt[i - 1], wait, 0.05) << c.status << " try " << i + 1;
        }
        // The line appears once for the whole series, not once per failed try.
        EXPECT_EQ(run.logsContaining("the cached copy stays"), 1) << c.status;
        EXPECT_FALSE(eng::FileStore(data.path()).read(RemoteConfig::kCacheDocument)) << c.status;
    }
}

TEST_F(RemoteConfigRun, APlainHttpSourceIsRefused) {
    auto transport = std::make_shared<FakeTransport>();
    data.write("settings.json", R"({"remoteConfigSource":"http://config.example.net/app"})");
    AppRun run(data.path(), transport);
    RemoteConfig::GetInstance();
    // The address is turned down before anything is sent, so the transport sees no request at all.
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_EQ(run.logsContaining("not an https address"), 1);
}
