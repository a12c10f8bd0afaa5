/*
 * Drives the static Vantor calls inside a simulated app run and checks what reaches the trace, the
 * log and the core's two queues, one for events and one for transactions. A run is built over a
 * data directory, so a second run over the same directory acts as a relaunch and a run over
 * another one as a fresh install. The core has to be added to the world before a call records
 * anything, and settings are written before the run starts. The delivery tests hand the run a fake
 * transport, move time on by frames or seconds, and then compare the requests sent with the
 * records still queued.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/store/FileStore.h"
#include "game/publisher/DeviceInfo.h"
#include "game/publisher/Params.h"
#include "game/publisher/Vantor.h"
#include "game/publisher/VantorCore.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::FakeTransport;
using publisher_test::PublisherTest;
using publisher_test::AppRun;

namespace {

// The component belongs to the run's world, so use the returned pointer only while that AppRun is
// alive.
VantorCore* addCore(eng::World& world) {
    return world.createEntity("Vantor")->addComponent<VantorCore>();
}

}  // namespace

class Analytics : public PublisherTest {};

TEST_F(Analytics, WithoutTheCoreACallWarnsAndRecordsNothing) {
    AppRun run(data.path());
    Vantor::LevelStarted(1);
    EXPECT_TRUE(run.ofKind("analytics").empty());
    EXPECT_EQ(run.logsContaining("place it in the first scene"), 1);
}

// Five calls give four analytics lines because the transaction is traced under a kind of its own
// and goes to its own queue.
TEST_F(Analytics, EachCallQueuesOneRecordWithDeviceFieldsAndTracesIt) {
    AppRun run(data.path());
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(3);
    Vantor::Event("stack_level_increased", 3, Params::New().Set("current_stack_level", 4));
    Vantor::Transaction("money", 3, 120, 560, "level_complete_money");
    Vantor::LevelCompleted(3);
    Vantor::LevelFailed(3);

    const auto events = run.ofKind("analytics");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["type"], "level_started");
    EXPECT_EQ(events[0]["level"], 3);
    // A call without params still writes the field, as an empty array. Params are stored as [name,
    // value] pairs and not as an object, which keeps their order.
    EXPECT_EQ(events[0]["params"], nlohmann::json::array());
    EXPECT_EQ(events[1]["type"], "stack_level_increased");
    EXPECT_EQ(events[1]["params"], nlohmann::json::parse(R"([["current_stack_level",4]])"));
    EXPECT_EQ(events[2]["type"], "level_completed");
    EXPECT_EQ(events[3]["type"], "level_failed");
    for (const auto& e : events) {
        EXPECT_EQ(e["platform"], "sim");
        EXPECT_EQ(e["appVersion"], DeviceInfo::kAppVersion);
        // 36 characters are 32 hex digits and four hyphens, the form of the id spelled out in the
        // determinism test below.
        EXPECT_EQ(e["installId"].get<std::string>().size(), 36u);
        EXPECT_EQ(e["sessionId"].get<std::string>().size(), 16u);
    }
    const auto transactions = run.ofKind("transaction");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0]["amount"], 120);
    EXPECT_EQ(transactions[0]["finalAmount"], 560);
    EXPECT_EQ(transactions[0]["source"], "level_complete_money");
    EXPECT_EQ(transactions[0]["seq"], 3);

    // This run has no endpoint set, so nothing leaves the queues and their sizes match the traced
    // lines.
    EXPECT_EQ(core->eventQueue()->size(), 4u);
    EXPECT_EQ(core->transactionQueue()->size(), 1u);
}

TEST_F(Analytics, ParamsChainKeepTheirOrderAndHoldFourOfAKind) {
    AppRun run(data.path());
    Params p = Params::New();
    // The second "a" replaces the value 1 in place, so "a" stays ahead of "b". With a, b, c and d
    // the whole numbers have used their four places and "e" is dropped with a log line, while
    // "label" and "ratio" are of other kinds and still fit. The output is grouped by kind: text,
    // then whole numbers, then fractions.
    p.Set("a", 1).Set("b", 2).Set("a", 3).Set("c", 4).Set("d", 5).Set("e", 6).Set("label", "x").Set("ratio", 0.5);
    EXPECT_EQ(p.toJson(), nlohmann::json::parse(R"([["label","x"],["a",3],["b",2],["c",4],["d",5],["ratio",0.5]])"));
    EXPECT_EQ(run.logsContaining("'e' is dropped"), 1);
}

TEST_F(Analytics, IdsAreDeterministicInTheSimulatorAndTheInstallIdIsKept) {
    publisher_test::TempDir other;
    std::string install;
    std::string session;
    {
        AppRun run(data.path(), 7);
        addCore(run.world());
        Vantor::LevelStarted(1);
        install = run.ofKind("analytics")[0]["installId"];
        session = run.ofKind("analytics")[0]["sessionId"];
        // A literal pins the id itself. Comparing two runs of one build would not notice a change
        // in how ids are made from the seed.
        EXPECT_EQ(install, "8202d78f-d29c-e738-0924-30f14856e919")
            << "the id a seed makes is the same whichever compiler built the game";
    }
    {
        AppRun run(other.path(), 7);  // a fresh install with the same seed: the same ids
        addCore(run.world());
        Vantor::LevelStarted(1);
        EXPECT_EQ(run.ofKind("analytics")[0]["installId"], install);
        EXPECT_EQ(run.ofKind("analytics")[0]["sessionId"], session);
    }
    AppRun run(data.path(), 8);  // another seed on the same install: new session, same install
    // Reusing the first directory is what keeps the install id, while the session id follows the
    // seed and so changes from 7 to 8.
    addCore(run.world());
    Vantor::LevelStarted(1);
    EXPECT_EQ(run.ofKind("analytics")[0]["installId"], install);
    EXPECT_NE(run.ofKind("analytics")[0]["sessionId"], session);
}

TEST_F(Analytics, TheQueueSurvivesARestart) {
    {
        AppRun run(data.path());
        addCore(run.world());
        Vantor::LevelStarted(1);
        Vantor::Transaction("money", 1, 10, 10, "level_complete_money");
    }
    AppRun run(data.path());
    VantorCore* core = addCore(run.world());
    // The restored queue is checked before a frame has run, so loading has to be complete once the
    // component is added.
    ASSERT_EQ(core->eventQueue()->size(), 1u);
    EXPECT_EQ(core->eventQueue()->front(1)[0].record["type"], "level_started");
    EXPECT_EQ(core->transactionQueue()->size(), 1u);
    Vantor::LevelStarted(2);
    // The new record joins the restored one; a count of 1 here would mean that the stored queue
    // had been overwritten.
    EXPECT_EQ(core->eventQueue()->size(), 2u);
}

TEST_F(Analytics, PastTheBoundTheOldestRecordIsDroppedWithALogLine) {
    data.write("settings.json", R"({"analyticsQueueLimit": 3})");
    AppRun run(data.path());
    VantorCore* core = addCore(run.world());
    // With room for three, level 4 pushes out level 1 and level 5 pushes out level 2. Levels 3, 4
    // and 5 remain, and two log lines report the two drops.
    for (int level = 1; level <= 5; ++level) Vantor::LevelStarted(level);
    // Asking for ten when three are held returns just the three.
    const auto kept = core->eventQueue()->front(10);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].record["level"], 3);
    EXPECT_EQ(kept[2].record["level"], 5);
    EXPECT_EQ(run.logsContaining("dropped the oldest record"), 2);
}

TEST_F(Analytics, DeliveryRemovesAcceptedBatchesAndKeepsThemWithoutNetwork) {
    auto transport = std::make_shared<FakeTransport>();
    // Status 0 stands for a request that got no answer at all, as opposed to an HTTP error such as
    // the 503 further down.
    transport->status = 0;
    data.write("settings.json", R"({"analyticsEndpoint": "https://collect.example.net/v1/"})");
    AppRun run(data.path(), transport);
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(1);
    Vantor::Transaction("money", 1, 10, 10, "level_complete_money");
    run.frames(2);
    ASSERT_EQ(transport->requests.size(), 2u);
    // The configured address ends in a slash and the later tests' addresses do not; here the join
    // must give one slash, not two.
    EXPECT_EQ(transport->requests[0].url, "https://collect.example.net/v1/events");
    EXPECT_EQ(transport->requests[1].url, "https://collect.example.net/v1/transactions");
    EXPECT_EQ(transport->requests[0].body["records"][0]["type"], "level_started");
    EXPECT_EQ(core->eventQueue()->size(), 1u);  // no answer: kept
    EXPECT_EQ(core->transactionQueue()->size(), 1u);

    run.seconds(QueueDelivery::kFirstRetrySeconds / 2);
    EXPECT_EQ(transport->requests.size(), 2u);  // waiting before the retry

    transport->status = 503;
    // The half delay already waited counts, so this ends one and a half delays after the first
    // failure. Each queue has then retried once, which takes the requests from two to four. A
    // count of six would mean that the second wait was no longer than half the first.
    run.seconds(QueueDelivery::kFirstRetrySeconds);
    EXPECT_EQ(transport->requests.size(), 4u);
    EXPECT_EQ(core->eventQueue()->size(), 1u);  // a server error: kept

    transport->status = 200;
    // The window leaves room for a second wait of up to twice the first. One more request for each
    // queue makes six, and the 200 empties both.
    run.seconds(QueueDelivery::kFirstRetrySeconds * 2 + 0.5f);
    EXPECT_EQ(transport->requests.size(), 6u);
    EXPECT_TRUE(core->eventQueue()->empty());
    EXPECT_TRUE(core->transactionQueue()->empty());
}

TEST_F(Analytics, RecordsQueuedWhileABatchIsInFlightStayForTheNextBatch) {
    auto transport = std::make_shared<FakeTransport>();
    // Holding the answers keeps the first batch in flight until answerAll, which makes room to
    // queue a record in between.
    transport->hold = true;
    data.write("settings.json", R"({"analyticsEndpoint": "https://collect.example.net/v1"})");
    AppRun run(data.path(), transport);
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(1);
    run.frames(1);
    Vantor::LevelCompleted(1);
    transport->answerAll();
    // An answer may remove only the records its batch carried. Clearing the whole queue would lose
    // level_completed, which was never sent.
    ASSERT_EQ(core->eventQueue()->size(), 1u);
    EXPECT_EQ(core->eventQueue()->front(1)[0].record["type"], "level_completed");
    run.frames(1);
    transport->answerAll();
    EXPECT_TRUE(core->eventQueue()->empty());
}

TEST_F(Analytics, ABatchTheServerRejectsForGoodIsDroppedWithALogLine) {
    auto transport = std::make_shared<FakeTransport>();
    // A 400 is final, unlike the 503 above: sending the same batch again would not help, and
    // keeping it at the front would hold up the records behind it.
    transport->status = 400;
    data.write("settings.json", R"({"analyticsEndpoint": "https://collect.example.net/v1"})");
    AppRun run(data.path(), transport);
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(1);
    run.frames(1);
    EXPECT_TRUE(core->eventQueue()->empty());
    EXPECT_EQ(run.logsContaining("refused a batch"), 1);
}

TEST_F(Analytics, APlainHttpEndpointIsRefusedAndRecordsStayQueued) {
    auto transport = std::make_shared<FakeTransport>();
    data.write("settings.json", R"({"analyticsEndpoint": "http://collect.example.net/v1"})");
    AppRun run(data.path(), transport);
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(1);
    run.frames(3);
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_EQ(core->eventQueue()->size(), 1u);
    // Three frames pass but the refusal is logged once, so it is not repeated on each frame.
    EXPECT_EQ(run.logsContaining("not an https address"), 1);
}

TEST_F(Analytics, TheNoneTransportKeepsEveryRecord) {
    data.write("settings.json", R"({"analyticsEndpoint": "https://collect.example.net/v1"})");
    AppRun run(data.path());
    VantorCore* core = addCore(run.world());
    Vantor::LevelStarted(1);
    // Delivery is attempted and traced during these 30 seconds, yet without a transport that
    // accepts records nothing may be removed.
    run.seconds(30);
    EXPECT_EQ(core->eventQueue()->size(), 1u);
    EXPECT_FALSE(run.ofKind("analytics_delivery").empty());
}

TEST_F(Analytics, TheFirstCoreRegistersAndSurvivesSceneLoads) {
    AppRun run(data.path());
    VantorCore* first = addCore(run.world());
    VantorCore* second = addCore(run.world());
    // The first core to be added holds the instance and is marked persistent. The second neither
    // replaces it nor persists, and logs that it stays idle.
    EXPECT_EQ(VantorCore::instance.get(), first);
    EXPECT_TRUE(first->entity().persistent());
    EXPECT_FALSE(second->entity().persistent());
    EXPECT_EQ(run.logsContaining("stays idle"), 1);
}

// The simulator's traces must not depend on where the data directory is or on the wall clock.
TEST_F(Analytics, IdenticalSimulatorRunsWriteIdenticalTraces) {
    // Seed and steps are fixed, so the directory is the one input that differs. The run ends when
    // the lambda returns, which keeps the two sessions from overlapping.
    const auto session = [](const std::string& dataDir) {
        AppRun run(dataDir, 42);
        run.world().createEntity("Vantor")->addComponent<VantorCore>();
        RemoteConfig::GetInstance();
        BRAdvertisementManager::Instance().init("0123456789");
        Vantor::LevelStarted(1);
        run.seconds(2);
        BRAdvertisementManager::Instance().showRewardedVideo();
        AdMediation::simulatedResult("finished");
        run.frames(2);
        Vantor::Transaction("money", 1, 50, 50, "level_complete_money");
        std::string text;
        for (const auto& line : run.lines) text += line.dump() + "\n";
        return text;
    };
    publisher_test::TempDir other;
    const std::string first = session(data.path());
    EXPECT_EQ(first, session(other.path()));
    // Guards against two traces that match only because both stopped short: the transaction is the
    // last step of the session.
    EXPECT_NE(first.find("\"kind\":\"transaction\""), std::string::npos);
}

TEST_F(Analytics, AStoredQueueNestedTooDeeplyStartsEmptyWithALogLine) {
    // The brackets balance, so depth is the only thing wrong with this text.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // The document has to be in the store before the core is added, since that is when the queue
    // is loaded.
    eng::FileStore(data.path())
        .write(VantorCore::kEventQueueDocument, R"({"nextId":2,"records":[{"id":1,"record":)" + deep + "}]}");
    AppRun run(data.path());
    VantorCore* core = addCore(run.world());
    EXPECT_TRUE(core->eventQueue()->empty());
    EXPECT_EQ(run.logsContaining("starting empty"), 1);
    // Starting empty must leave a working queue, so a fresh record is accepted straight away.
    Vantor::LevelStarted(1);
    EXPECT_EQ(core->eventQueue()->size(), 1u);
}
