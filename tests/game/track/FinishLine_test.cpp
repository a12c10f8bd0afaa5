/*
 * Checks that the finish line reacts to the first crowd member that crosses it and completes the
 * level after a delay, unless the level has ended some other way. The fixture stops the crowd, and
 * runOver() moves one entity at a time through the volume, so a crossing happens where a test
 * makes one. Outcomes are read from the win screen and from trace records gathered since SetUp().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/track/FinishLine.h"
#include "tests/game/crowd/CrowdTestScene.h"
#include "tests/game/track/HazardsTestWorld.h"

namespace {

using nlohmann::json;

// A crowd of two at z = 0 and -1 and a finish line across the track at z = 2, as the levels carry it.
class FinishLineTest : public crowdtest::CrowdTest {
protected:
    void SetUp() override {
        // Hooked up before the scene is loaded, so that records from the loading are caught too;
        // the callback writes to this fixture's records.
        world().setTraceOutput([this](const json& record) { records.push_back(record); });
        load(2, 0);
        startPlaying();
        PlayerMovement::instance->speed = 0.0f;  // members cross only where a test moves them
        finish = hazardtest::buildEntity(world(), "finish-test", json::parse(R"({
            "name": "FinishLine", "tag": "FinishTrigger", "position": [0, 0.75, 2], "components": [
              {"type": "FinishLine", "completeDelay": 0.5},
              {"type": "BoxCollider", "isTrigger": true, "size": [2.6, 1.5, 0.4]}]})"),
                                         glm::vec3(0.0f, 0.75f, 2.0f));
        ASSERT_NE(finish, nullptr);
        line = finish->getComponent<FinishLine>();
        frames(2);
    }
    // Moves the entity over the line: before it, on it and past it, a few frames each.
    void runOver(eng::Entity* runner) {
        // The 0.4 deep volume stands at z = 2, so z = 1 and z = 3 are clear of it. The runner
        // keeps its own height.
        for (float z : {1.0f, 2.0f, 3.0f}) {
            runner->transform().setPosition({0.0f, runner->transform().position().y, z});
            frames(2);
        }
    }
    bool won() {
        eng::Entity* win = world().find("Menu/MenuCanvas/WinUI");
        return win && win->activeSelf() && !GameManager::instance->isPlaying;
    }
    int recordsOf(const std::string& kind, const std::string& msg = "") const {
        int n = 0;
        for (const json& r : records)
            n += r.value("kind", "") == kind && (msg.empty() || r.value("msg", "") == msg);
        return n;
    }

    std::vector<json> records;
    eng::Entity* finish = nullptr;
    FinishLine* line = nullptr;
};

TEST_F(FinishLineTest, TheFirstMemberOverTheLineCompletesTheLevelOnceAfterTheDelay) {
    runOver(member(0));
    EXPECT_TRUE(line->crossed);
    EXPECT_EQ(recordsOf("finish"), 1);
    EXPECT_FALSE(won()) << "the crowd is seen crossing first";
    // With a delay of 0.5 s, the first 0.3 s ends before the completion and the second 0.3 s, at
    // 0.6 s or more, after it.
    seconds(0.3f);
    EXPECT_FALSE(won());
    seconds(0.3f);
    EXPECT_TRUE(won());
    EXPECT_EQ(recordsOf("log", "finish"), 1) << "the level's completion";

    // The next member over the line, even with the volume switched back on, changes nothing.
    finish->getComponent<eng::Collider>()->setEnabled(true);
    // Playing is switched on again so that neither a stopped level nor the disabled volume can be
    // what holds the second crossing back.
    GameManager::instance->isPlaying = true;
    runOver(member(1));
    seconds(1.0f);
    EXPECT_EQ(recordsOf("finish"), 1);
    EXPECT_EQ(recordsOf("log", "finish"), 1);
}

TEST_F(FinishLineTest, WhatIsNotACrowdMemberCrossesWithoutEffect) {
    for (const char* tag : {Tag::Enemy, Tag::Untagged, Tag::obstacle}) {
        SCOPED_TRACE(tag);
        eng::Entity* crate = hazardtest::buildEntity(world(), "finish-test", json{
            {"name", "Crate"}, {"tag", tag}, {"components", {{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}}}},
            glm::vec3(0.0f, 0.3f, 0.0f));
        frames(2);
        runOver(crate);
        seconds(1.0f);
        EXPECT_FALSE(line->crossed);
        EXPECT_FALSE(won());
    }
    EXPECT_EQ(recordsOf("finish"), 0);
}

TEST_F(FinishLineTest, LeavesTheLevelToTheCrowdsFinishSequenceOrToAnEarlierEnding) {
    struct Case {
        const char* name;
        bool finaleStarted;  // the crowd's own finish sequence runs
        bool failedMeanwhile;
    } cases[] = {{"finale", true, false}, {"failed during the delay", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one world, so each starts by undoing what a crossing leaves behind: the
        // records, the crossed flag, the volume and the playing state.
        records.clear();
        line->crossed = false;
        finish->getComponent<eng::Collider>()->setEnabled(true);
        GameManager::instance->isPlaying = true;
        roster().isEnded = c.finaleStarted;
        runOver(member(0));
        // The crossing itself still counts in both cases; only the completion after the delay must
        // not come. FailLevel() is called within that delay.
        ASSERT_TRUE(line->crossed);
        if (c.failedMeanwhile) GameManager::instance->FailLevel();
        seconds(1.0f);
        EXPECT_FALSE(won());
        EXPECT_EQ(recordsOf("log", "finish"), 0);
        roster().isEnded = false;
    }
}

}  // namespace
