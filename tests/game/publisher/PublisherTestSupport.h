#pragma once
// Shared by the publisher and remote tuning tests: a scratch data directory, a world that records every
// trace line (log lines included), and a transport whose answers the test decides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/ReviewManager.h"
#include "game/publisher/SocialSdk.h"
#include "tests/support/TestWorld.h"

namespace publisher_test {

// A scratch folder, removed with everything in it at the end of the test.
using TempDir = ::testsupport::TempDir;

// One app run: a world on `dataDir` whose trace lines (every kind, log lines too) are kept.
class AppRun {
public:
    explicit AppRun(const std::string& dataDir, uint64_t seed = 1, const std::string& platform = "sim")
        : world_(config(dataDir, seed, platform)) {
        world_.setTraceOutput([this](const nlohmann::json& record) { lines.push_back(record); });
    }
    // A run whose services reach the network through `transport`.
    AppRun(const std::string& dataDir, std::shared_ptr<HttpTransport> transport) : AppRun(dataDir) {
        PublisherRun::of(world_).hostChoices.transport = std::move(transport);
    }
    eng::World& world() { return world_; }
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) world_.step(dt);
    }
    void seconds(float s, float dt = 1.0f / 60.0f) { frames(static_cast<int>(s / dt + 0.5f), dt); }

    std::vector<nlohmann::json> ofKind(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : lines) {
            if (line.value("kind", "") == kind) out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const auto& line : ofKind("log")) out.push_back(line.value("msg", ""));
        return out;
    }
    // Log lines containing `text`.
    int logsContaining(const std::string& text) const {
        int n = 0;
        for (const auto& line : logs()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // The "ad" trace lines with this op.
    std::vector<nlohmann::json> adOps(const std::string& op) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : ofKind("ad")) {
            if (line.value("op", "") == op) out.push_back(line);
        }
        return out;
    }

    std::vector<nlohmann::json> lines;

private:
    static eng::WorldConfig config(const std::string& dataDir, uint64_t seed, const std::string& platform) {
        eng::WorldConfig c;
        c.dataDir = dataDir;
        c.contentDir = dataDir;
        c.seed = seed;
        c.platform = platform;
        return c;
    }
    eng::World world_;
};

// Records every request; answers at once with `status`, or holds the answer until `answer()` when `hold`.
class FakeTransport : public HttpTransport {
public:
    struct Request {
        std::string url;
        nlohmann::json body;
    };
    void post(const std::string& url, const std::string& body, Done done) override {
        requests.push_back(Request{url, nlohmann::json::parse(body, nullptr, false)});
        HttpResponse response{status, responseBody};
        if (hold) {
            held.push_back([done, response] { done(response); });
        } else {
            done(response);
        }
    }
    void answerAll() {
        auto pending = std::move(held);
        held.clear();
        for (auto& answer : pending) answer();
    }
    int status = 200;
    std::string responseBody;
    bool hold = false;
    std::vector<Request> requests;
    std::deque<std::function<void()>> held;
};

// Every publisher test starts from a fresh data folder.
class PublisherTest : public ::testing::Test {
protected:
    TempDir data;
};

}  // namespace publisher_test
