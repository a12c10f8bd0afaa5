// The desktop program's delivery over real HTTPS: a world with the analytics core and the remote
// configuration, the desktop network made from the install's settings, and a local server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/net/DesktopNetwork.h"
#include "game/publisher/Params.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/PublisherSettings.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/Vantor.h"
#include "game/publisher/VantorCore.h"
#include "tests/app/desktop/net/LocalHttpsEndpoint.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using https_test::LocalHttpsEndpoint;
using publisher_test::AppRun;

namespace {

constexpr const char* kAppKey = "f00dcafe9";
const std::vector<std::string> kTokens = {"zq1aaa", "zq2bbb", "zq3ccc", "zq4ddd", "zq5eee"};
constexpr double kWaitSeconds = 15.0;  // far beyond what a local answer needs; reached only by a fault

// One start of the desktop program on `dataDir`: its network, then the analytics core of the first scene.
class DesktopStart {
public:
    explicit DesktopStart(const std::string& dataDir) : run_(dataDir, 1, "desktop"), network_(run_.world()) {
        core_ = run_.world().createEntity("Vantor")->addComponent<VantorCore>();
    }
    AppRun& run() { return run_; }
    DesktopNetwork& network() { return network_; }
    VantorCore& core() { return *core_; }

    // Plays frames in real time until `done` holds or kWaitSeconds pass; false on the time running out.
    bool playUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            playFrame();
        }
        return true;
    }
    void playFrames(int count) {
        for (int i = 0; i < count; ++i) playFrame();
    }
    void playFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) playFrame();
    }
    // The longest a frame took so far.
    double longestFrameSeconds() const { return longestFrame_; }

    // The delivery trace lines of one queue.
    std::vector<nlohmann::json> deliveries(const std::string& queue) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : run_.ofKind("analytics_delivery")) {
            if (line.value("queue", "") == queue) out.push_back(line);
        }
        return out;
    }
    void expectNoSecretInAnyLine() const {
        for (const auto& line : run_.lines) {
            const std::string text = line.dump();
            EXPECT_EQ(text.find(kAppKey), std::string::npos) << text;
            for (const auto& token : kTokens) EXPECT_EQ(text.find(token), std::string::npos) << text;
        }
    }

private:
    void playFrame() {
        const auto start = std::chrono::steady_clock::now();
        run_.world().step(1.0f / 60.0f);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        longestFrame_ = std::max(longestFrame_, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    AppRun run_;
    DesktopNetwork network_;
    VantorCore* core_ = nullptr;
    double longestFrame_ = 0.0;
};

class HttpsDelivery : public publisher_test::PublisherTest {
protected:
    // settings.json of the install in `dir`: the secrets set, the server's certificate trusted, a short timeout.
    void writeSettings(const publisher_test::TempDir& dir, nlohmann::json fields, bool trustServer = true) {
        fields["adAppKey"] = kAppKey;
        fields["attributionTokens"] = kTokens;
        fields["requestTimeoutSeconds"] = 1;
        if (trustServer) fields["caBundle"] = server.caPath();
        dir.write(PublisherSettings::kFileName, fields.dump());
    }
    static std::vector<int> seqs(const std::vector<nlohmann::json>& records) {
        std::vector<int> out;
        for (const auto& record : records) out.push_back(record.value("seq", -1));
        return out;
    }
    LocalHttpsEndpoint server;
};

}  // namespace

TEST_F(HttpsDelivery, BatchesArriveOnceInOrderAndLeaveTheirQueues) {
    writeSettings(data, {{"analyticsEndpoint", server.url("/ok")}});
    DesktopStart start(data.path());
    const int events = static_cast<int>(QueueDelivery::kBatchSize) + 10;  // two batches
    for (int i = 0; i < events; ++i) Vantor::Event("step", 1, Params::New().Set("i", i));
    Vantor::Transaction("money", 1, 20, 120, "level_complete_money");

    ASSERT_TRUE(start.playUntil([&] { return start.core().eventQueue()->empty() && start.core().transactionQueue()->empty(); }));
    start.playFor(0.5);  // time for a second, wrong, delivery

    std::vector<int> expected;
    for (int i = 1; i <= events; ++i) expected.push_back(i);
    EXPECT_EQ(seqs(server.recordsAt("/ok/events")), expected);
    EXPECT_EQ(seqs(server.recordsAt("/ok/transactions")), std::vector<int>{events + 1});
    EXPECT_EQ(start.deliveries("events").size(), 2u);
    for (const auto& line : start.deliveries("events")) EXPECT_EQ(line["status"], 200);
    start.expectNoSecretInAnyLine();
}

TEST_F(HttpsDelivery, AFailedSendIsTriedAgainAfterAWait) {
    writeSettings(data, {{"analyticsEndpoint", server.url("/flaky/ok")}});
    DesktopStart start(data.path());
    Vantor::Event("first", 1, Params::New());
    Vantor::Event("second", 1, Params::New());

    ASSERT_TRUE(start.playUntil([&] { return start.core().eventQueue()->empty(); }));
    const auto tries = start.deliveries("events");
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(tries[0]["status"], 503);
    EXPECT_EQ(tries[1]["status"], 200);
    EXPECT_GE(tries[1]["t"].get<double>() - tries[0]["t"].get<double>(), QueueDelivery::kFirstRetrySeconds - 0.05);
    EXPECT_EQ(seqs(server.recordsAt("/flaky/ok/events")), (std::vector<int>{1, 2}));
}

// Closing the window right after a send: its answer still takes the batch off the queue, so the next start
// does not send it again.
TEST_F(HttpsDelivery, AtACleanExitTheAnswersOnTheirWayReachTheirQueues) {
    writeSettings(data, {{"analyticsEndpoint", server.url("/ok")}});
    {
        DesktopStart start(data.path());
        for (int i = 0; i < 3; ++i) Vantor::Event("last", 1, Params::New());
        start.playFrames(1);
        start.network().finish(kWaitSeconds);
        EXPECT_TRUE(start.core().eventQueue()->empty());
    }
    DesktopStart next(data.path());
    EXPECT_TRUE(next.core().eventQueue()->empty());
    next.playFor(0.3);
    EXPECT_EQ(seqs(server.recordsAt("/ok/events")), (std::vector<int>{1, 2, 3}));
}

// Each way a send can go unanswered keeps the records; the next start, with the server there, sends them once.
TEST_F(HttpsDelivery, AnUnansweredSendKeepsTheRecordsAndTheNextStartSendsThem) {
    struct Case {
        const char* name;
        std::string endpoint;
        bool trusted;
        int status;
    };
    const std::string down = "https://127.0.0.1:" + std::to_string(https_test::closedPort()) + "/ok";
    for (const Case& c : {Case{"server down", down, true, 0}, Case{"timed out", server.url("/stall"), true, 0},
                          Case{"untrusted certificate", server.url("/ok"), false, 0},
                          Case{"server busy", server.url("/busy"), true, 503}}) {
        publisher_test::TempDir install;
        std::vector<int> sent;
        {
            writeSettings(install, {{"analyticsEndpoint", c.endpoint}}, c.trusted);
            DesktopStart start(install.path());
            for (int i = 0; i < 3; ++i) Vantor::Event("kept", 2, Params::New());
            ASSERT_TRUE(start.playUntil([&] { return !start.deliveries("events").empty(); })) << c.name;
            EXPECT_EQ(start.deliveries("events")[0]["status"], c.status) << c.name;
            EXPECT_EQ(start.core().eventQueue()->size(), 3u) << c.name;
            EXPECT_LT(start.longestFrameSeconds(), 0.5) << c.name << ": a frame waited for the network";
            for (const auto& entry : start.core().eventQueue()->front(3)) sent.push_back(entry.record.value("seq", -1));
            start.expectNoSecretInAnyLine();
        }
        const size_t before = server.recordsAt("/ok/events").size();
        writeSettings(install, {{"analyticsEndpoint", server.url("/ok")}});
        DesktopStart next(install.path());
        ASSERT_TRUE(next.playUntil([&] { return next.core().eventQueue()->empty(); })) << c.name;
        next.playFor(0.3);
        const auto all = server.recordsAt("/ok/events");
        const std::vector<nlohmann::json> arrived(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(seqs(arrived), sent) << c.name;
    }
}

TEST_F(HttpsDelivery, TheRemoteConfigurationFetchedAtOneStartIsUsedAtTheNext) {
    server.serveConfig(R"({"MoveSpeed": "7.5", "InterstitialStartLevel": "4"})");
    writeSettings(data, {{"remoteConfigSource", server.url("/flaky/config")}});  // busy at the first try
    {
        DesktopStart first(data.path());
        EXPECT_EQ(PublisherRun::current().remoteConfig().Get("MoveSpeed", "none"), "none");
        const auto remoteOps = [&](const std::string& op) {
            int n = 0;
            for (const auto& line : first.run().ofKind("remote")) n += line.value("op", "") == op ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(first.playUntil([&] { return remoteOps("fetched") == 1; }));
        EXPECT_EQ(remoteOps("fetch"), 2);
        EXPECT_EQ(PublisherRun::current().remoteConfig().Get("MoveSpeed", "none"), "none");  // fixed at start
        first.expectNoSecretInAnyLine();
    }
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["body"].value("platform", ""), "desktop");

    // The next start, with the server gone quiet: the copy fetched before is what it plays with.
    writeSettings(data, {{"remoteConfigSource", server.url("/stall")}});
    DesktopStart second(data.path());
    EXPECT_EQ(PublisherRun::current().remoteConfig().Get("MoveSpeed", "none"), "7.5");
    EXPECT_EQ(PublisherRun::current().remoteConfig().GetInt("InterstitialStartLevel", 2), 4);
}

// A server answering without end is cut off: its answer counts as none and the cached copy stays.
TEST_F(HttpsDelivery, AnOversizedAnswerIsNoAnswer) {
    server.serveConfig(nlohmann::json{{"Filler", std::string(CurlTransport::kMaxAnswerBytes + 1, 'x')}}.dump());
    writeSettings(data, {{"remoteConfigSource", server.url("/config")}});
    {
        DesktopStart first(data.path());
        PublisherRun::current().remoteConfig();
        ASSERT_TRUE(first.playUntil([&] { return first.run().logsContaining("remote config: fetch failed") > 0; }));
        EXPECT_EQ(first.run().logsContaining("longer than"), 1);
    }
    DesktopStart second(data.path());
    EXPECT_TRUE(PublisherRun::current().remoteConfig().values().empty());
}

// A plain-http address is answered "no answer" without any connection being made.
TEST_F(HttpsDelivery, PlainHttpIsNeverContacted) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::fcntl(listener, F_SETFL, O_NONBLOCK);

    AppRun run(data.path(), 1, "desktop");
    CurlTransport transport(CurlTransport::Options{});
    std::vector<int> statuses;
    transport.post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/events", "{}",
                   [&](const HttpResponse& response) { statuses.push_back(response.status); });
    transport.finish(2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(statuses, std::vector<int>{0});
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "something connected to the plain-http port";
    EXPECT_EQ(run.logsContaining("not an https address"), 1);
    ::close(listener);
}

// Without libcurl the game plays on: every request gets no answer, and the log says why, once per request.
TEST_F(HttpsDelivery, WithoutTheClientLibraryEveryRequestIsNoAnswerWithTheReason) {
    AppRun run(data.path(), 1, "desktop");
    CurlTransport::Options options;
    options.clientLibrary = "libcurl-not-installed.so.4";
    CurlTransport transport(options);
    std::vector<int> statuses;
    for (int i = 0; i < 2; ++i) {
        transport.post(server.url("/events"), "{}", [&](const HttpResponse& response) { statuses.push_back(response.status); });
    }
    transport.finish(kWaitSeconds);
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
    EXPECT_EQ(run.logsContaining("the HTTP client could not start: libcurl-not-installed.so.4"), 2);
    EXPECT_TRUE(server.received().empty());
}
