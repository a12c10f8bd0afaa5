/*
 * Plays whole levels through a GameSession with the autopilot at the controls and judges the
 * outcome and the trace. playWithBot opens a session on a scratch folder, loads the first scene
 * and steps it at 60 frames a second until the autopilot is done. The tests then compare runs by
 * seed and skill; the last one only opens a session, to see it refused.
 */
#include "app/common/bot/Autopilot.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/common/GameSession.h"
#include "tests/support/TestWorld.h"

namespace {

struct BotRun {
    Autopilot::Outcome outcome;
    std::vector<std::string> trace;
};

// Plays a level with the autopilot in a fresh install until it is over (at most three minutes).
BotRun playWithBot(int level, double skill, uint64_t seed) {
    const testsupport::TempDir scratch("bot-test");
    SessionOptions options;
    options.level = level;
    options.dataDir = scratch.file("data");
    options.seed = seed;
    options.bot = true;
    options.botSkill = skill;
    BotRun run;
    HostSetup host;
    // Kept as text, so that two runs compare whole. `run` is declared before the session and so
    // outlives it.
    host.trace = [&run](const nlohmann::json& record) {
        if (record.value("kind", "") != "diag") run.trace.push_back(record.dump());
    };
    GameSession session;
    std::string error;
    EXPECT_TRUE(session.open(options, host, error) && session.loadFirstScene(error)) << error;
    // Running out of frames fails nothing here: the outcome so far goes back for the caller to
    // judge.
    for (int frame = 0; frame < 180 * 60 && session.autopilot() && !session.autopilot()->done(); ++frame)
        session.step(1.0f / 60.0f);
    if (session.autopilot()) run.outcome = session.autopilot()->outcome();
    return run;
}

TEST(Autopilot, WinsTheFirstLevelOnEverySeedAtMiddleSkill) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const BotRun run = playWithBot(1, 0.5, seed);
        EXPECT_EQ(run.outcome.result, "won") << "seed " << seed;
        EXPECT_GE(run.outcome.crowd, 5) << "seed " << seed;
        EXPECT_GT(run.outcome.moneyEarned, 0) << "seed " << seed << ": the claim button was pressed";
    }
}

TEST(Autopilot, SameSeedPlaysTheSameGameAndAnotherSeedErrsElsewhere) {
    const BotRun a = playWithBot(4, 0.0, 7);
    const BotRun b = playWithBot(4, 0.0, 7);
    EXPECT_EQ(a.trace, b.trace);
    bool differs = false;
    // Up to six other seeds are tried, as a single one might happen to play alike.
    for (uint64_t seed = 8; seed < 14 && !differs; ++seed) differs = playWithBot(4, 0.0, seed).trace != a.trace;
    EXPECT_TRUE(differs) << "the weakest player's errors come from the seed";
}

TEST(Autopilot, ASkilledPlayerKeepsMoreOfTheCrowdThanTheWeakest) {
    int weak = 0, strong = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        weak += playWithBot(9, 0.0, seed).outcome.crowd;
        strong += playWithBot(9, 1.0, seed).outcome.crowd;
    }
    EXPECT_GT(strong, weak);
}

TEST(Autopilot, CannotPlayAlongsideAnInputScript) {
    SessionOptions options;
    options.bot = true;
    // The file does not exist either, so the error has to name --bot to show that the combination
    // was refused.
    options.inputFile = "/nonexistent/input.json";
    GameSession session;
    std::string error;
    EXPECT_FALSE(session.open(options, HostSetup{}, error));
    EXPECT_NE(error.find("--bot"), std::string::npos) << error;
}

}  // namespace
