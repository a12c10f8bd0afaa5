/*
 * Checks which failures are reported with the code of a colour area. Entering an event area makes
 * it current, touching an obstacle clears it, and failing the level sends the code of whatever
 * area is current at that time. Each test sets up that state by moving the first member, kills the
 * crowd, and then reads the recorded analytics.
 */
#include <gtest/gtest.h>

#include "game/colour/FailEventManager.h"

#include <nlohmann/json.hpp>
#include "tests/game/track/TurretTestScene.h"

namespace {

class FailAreaTest : public turrettest::TurretTest {
protected:
    // Returns the recorded analytics events whose type is exactly the given code, in the order
    // recorded.
    std::vector<nlohmann::json> areaEvents(const std::string& code) {
        std::vector<nlohmann::json> out;
        for (const auto& r : recordsOf("analytics"))
            if (r.value("type", "") == code) out.push_back(r);
        return out;
    }
    // KillMe takes the member off the list, so index 0 is a new member each time and the loop ends
    // when the list is empty.
    void killAll() {
        while (!list().empty()) placement(0)->KillMe();
        ticks(1);
    }
};

TEST_F(FailAreaTest, FailingInsideARecordedAreaSendsItsCodeOnceWithTheLevel) {
    loadColourCrowd(3, 6);
    eng::Entity* group = spawnGroup("Templates/Colour/ColorGroup2", 10.0f);
    moveInto(member(0), at(group, "EventArea"));
    EXPECT_EQ(FailEventManager::instance->currentColorArea.get(), part(group, "EventArea"));
    killAll();
    seconds(1.0f);  // the crowd's later empty-list check fails the level again
    EXPECT_EQ(failures(), 1);
    const auto events = areaEvents("color_area_two");
    ASSERT_EQ(events.size(), 1u);
    // The level is the second argument given to loadColourCrowd above.
    EXPECT_EQ(events[0].value("level", 0), 6);
}

TEST_F(FailAreaTest, AnObstacleDeathAfterTheAreaForgetsIt) {
    loadColourCrowd(3, 6);
    eng::Entity* group = spawnGroup("Templates/Colour/ColorGroup2", 10.0f);
    eng::Entity* spikes = build(nlohmann::json::parse(R"({"name": "Spikes", "tag": "obstacle", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [0, 0.5, 0]}]})"),
                                glm::vec3(0.0f, 0.0f, 30.0f));
    moveInto(member(0), at(group, "EventArea"));
    moveInto(member(0), spikes->transform().position());
    // Checked before the kills, to show that the obstacle cleared the area and not the failure
    // itself.
    EXPECT_FALSE(FailEventManager::instance->currentColorArea);
    killAll();
    seconds(0.5f);
    EXPECT_EQ(failures(), 1);
    EXPECT_TRUE(areaEvents("color_area_two").empty());
}

TEST_F(FailAreaTest, FailingOutsideAnyAreaSendsNoAreaEvent) {
    loadColourCrowd(2, 3);
    killAll();
    EXPECT_EQ(failures(), 1);
    // Searching backwards from position 0 can only match at the start, so this rejects any type
    // beginning with "color_area", whichever area it names.
    for (const auto& r : recordsOf("analytics")) EXPECT_EQ(r.value("type", "").rfind("color_area", 0), std::string::npos);
}

}  // namespace
