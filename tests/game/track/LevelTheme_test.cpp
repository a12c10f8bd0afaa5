/*
 * Checks that level templates name themes that exist, that a theme recolours the track's materials
 * and gives the level's entity a sky, and that bad theme data leaves the usual look. The first two
 * tests use the fixture's world and its default content; the last builds a second world over
 * content it writes itself, so that it can hold broken values. Expected theme colours are read
 * from the themes asset, so retuning a theme needs no change here. The track's materials come from
 * the world's library and not from the level, which is why a scene reload has to bring the usual
 * floor back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/graphics/Environment.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/scene/SceneLoader.h"
#include "game/flow/LevelTemplateChoice.h"
#include "game/track/LevelTheme.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

class LevelThemeTest : public ::testing::Test {
protected:
    LevelThemeTest() : world_(testsupport::makeWorld(data_.path())) {
        world_->setTraceOutput([this](const json& r) {
            if (r.value("kind", "") == "log") logs_.push_back(r.value("msg", ""));
        });
    }
    // The theme a level template names (empty when it names none).
    std::string themeOfTemplate(int number) {
        // A template that cannot be loaded gives the same empty result as one without a LevelTheme
        // component; the first such component wins.
        const json* doc = world_->assets().json(LevelTemplateChoice::assetPath(number));
        if (!doc) return "";
        for (const json& c : doc->value("components", json::array()))
            if (c.value("type", "") == "LevelTheme") return c.value("theme", "");
        return "";
    }
    eng::MaterialPtr material(const char* path) { return world_->system<eng::MaterialLibrary>().get(path); }

    // Must stay declared before world_: members are built in declaration order, and the
    // constructor hands this directory's path to the world. The world is also destroyed first.
    testsupport::TempDir data_{"theme-test"};
    std::unique_ptr<eng::World> world_;
    std::vector<std::string> logs_;
};

TEST_F(LevelThemeTest, EveryLevelNamesAKnownThemeAndNoTwoLevelsInARowShareOne) {
    const json* themes = world_->assets().json(LevelTheme::kThemesAsset);
    ASSERT_TRUE(themes && themes->is_object());
    const LevelOptions& lists = LevelTemplateChoice::defaultLists();
    std::string before;
    // Past the first levels the recurring list wraps round: its last template is followed by its first.
    for (int level = 1; level <= 60; ++level) {
        const int number = LevelTemplateChoice::fromLists(level, lists);
        const std::string theme = themeOfTemplate(number);
        SCOPED_TRACE("level " + std::to_string(level) + ", template " + std::to_string(number));
        EXPECT_TRUE(themes->contains(theme)) << "'" << theme << "'";
        EXPECT_NE(theme, before);
        before = theme;
    }
}

TEST_F(LevelThemeTest, ATemplatesThemeRecoloursTheTrackAndSetsItsSkyUntilTheSceneReloads) {
    // Taken before the level is built, because the theme changes the colour of this same material.
    const glm::vec4 usualFloor = material(LevelTheme::kFloorMaterial)->color();
    std::vector<std::string> errors;
    // No frame runs between this call and the checks, so the theme has to take effect while the
    // entity is being built.
    eng::Entity* level = eng::SceneLoader::build(*world_, "theme-test", json::parse(R"({"name": "Level",
        "components": [{"type": "LevelTheme", "theme": "Candy"}]})"), nullptr, errors);
    ASSERT_TRUE(level && errors.empty());
    const json& candy = (*world_->assets().json(LevelTheme::kThemesAsset))["Candy"];
    // Theme colours are stored as three numbers; the expected alpha is 1.
    auto colour = [](const json& c) { return glm::vec4(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f); };
    EXPECT_EQ(material(LevelTheme::kFloorMaterial)->color(), colour(candy["floor"]));
    EXPECT_EQ(material(LevelTheme::kFloorMaterial)->getFloat("_FloorPattern"), candy["floorPattern"].get<float>());
    EXPECT_EQ(material(LevelTheme::kRailMaterial)->color(), colour(candy["rail"]));
    EXPECT_EQ(material(LevelTheme::kFinishMaterial)->color(), colour(candy["finish"]));
    const eng::Environment* sky = level->getComponent<eng::Environment>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->skyTop, colour(candy["skyTop"]));
    EXPECT_EQ(sky->fog, glm::vec2(candy["fog"][0].get<float>(), candy["fog"][1].get<float>()));

    ASSERT_TRUE(world_->loadSceneNow("Demo"));
    EXPECT_EQ(material(LevelTheme::kFloorMaterial)->color(), usualFloor);
}

TEST_F(LevelThemeTest, AnUnknownThemeOrAbsurdValuesLeaveTheUsualLookWithALogLine) {
    testsupport::TestContent content;
    // Each value is bad in its own way: floor has parts above 1 and below 0, rail is text, skyTop
    // is one number short and the fog pair runs downwards.
    content.write("LevelThemes", R"({"Broken": {"floor": [3, -1, 0.5], "floorPattern": 9, "rail": "red",
        "skyTop": [0.1, 0.2], "fog": [90, 10]}})");
    // Gives the floor a known look, grey 0.5 with pattern 0, so the checks below can tell an
    // ignored value from an applied one.
    content.write("Materials/Floor", R"({"shader": "track", "colors": {"_Color": [0.5, 0.5, 0.5, 1]},
        "floats": {"_FloorPattern": 0}})");
    auto world = testsupport::makeWorld(data_.path(), content.dir());
    std::vector<std::string> logs;
    world->setTraceOutput([&logs](const json& r) {
        if (r.value("kind", "") == "log") logs.push_back(r.value("msg", ""));
    });
    eng::Entity* owner = world->createEntity("Level");
    // An unknown name is reported by the result and by exactly one log line, and no sky is added
    // to the owner.
    EXPECT_FALSE(LevelTheme::apply(*world, *owner, "NoSuchTheme"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("NoSuchTheme"), std::string::npos);
    EXPECT_EQ(owner->getComponent<eng::Environment>(), nullptr);

    // The theme exists, so applying it succeeds and still adds a sky; its unusable values leave
    // that sky as a default-constructed Environment has it.
    EXPECT_TRUE(LevelTheme::apply(*world, *owner, "Broken"));
    eng::MaterialPtr floor = world->system<eng::MaterialLibrary>().get(LevelTheme::kFloorMaterial);
    EXPECT_EQ(floor->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(floor->getFloat("_FloorPattern"), 0.0f);
    const eng::Environment* sky = owner->getComponent<eng::Environment>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->skyTop, eng::Environment().skyTop);
    EXPECT_EQ(sky->fog, eng::Environment().fog);
}

}  // namespace
