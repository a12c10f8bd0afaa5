/*
 * Checks text and image components in a fresh world for each test: the clamped values they show
 * against the values they store, the mapping of scene JSON to their fields, and the corners of a
 * world text's box. The tests set fields directly or through the scene loader and read the
 * component straight back. No frame is stepped, so none of the results depend on an update or on
 * drawing.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

TEST(TextTest, AlphaAboveOneShowsAsOpaqueAndIsKeptAsSet) {
    struct Case {
        float alpha, shown;
    } cases[] = {
        {20.0f, 1.0f},  // fades aim at 20 or 255 and must look fully opaque, not wrap or overflow
        {255.0f, 1.0f},
        {1.0f, 1.0f},
        {0.5f, 0.5f},
        {0.0f, 0.0f},
        {-0.3f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    UiWorld ui;
    auto* text = ui.world.createEntity("Label")->addComponent<eng::Text>();
    auto* image = ui.world.createEntity("Panel")->addComponent<eng::Image>();
    for (const Case& c : cases) {
        text->setAlpha(c.alpha);
        image->setAlpha(c.alpha);
        EXPECT_FLOAT_EQ(text->shownAlpha(), c.shown) << c.alpha;
        EXPECT_FLOAT_EQ(text->shownColor().w, c.shown) << c.alpha;
        EXPECT_FLOAT_EQ(image->shownColor().w, c.shown) << c.alpha;
        // NaN never equals itself, so reading it back cannot be checked by comparison; only its
        // shown value of 0 is.
        if (!std::isnan(c.alpha)) {
            EXPECT_FLOAT_EQ(text->alpha(), c.alpha) << "a fade reads back what it wrote";
        }
    }
    // Each channel is clamped by itself: 2.0 shows as 1, -1.0 as 0, and 0.5 passes unchanged.
    text->color = {2.0f, 0.5f, -1.0f, 1.0f};
    EXPECT_EQ(text->shownColor(), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    image->fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(image->shownFill(), 1.0f);
}

TEST(TextTest, SceneFieldsIncludingAlignmentNamesAndUtf8) {
    UiWorld ui;
    // Alignment is accepted as a name or as a number: "right" on the parent and 2 on the child
    // must both give Right.
    eng::Entity* e = ui.build(R"({"name":"Price","components":[{"type":"Text","text":" 免费!","fontSize":28,
        "color":[1,1,0,0.5],"horizontalAlignment":"right","verticalAlignment":"middle"}],
      "children":[{"name":"Tag","components":[{"type":"WorldText","text":"5X","horizontalAlignment":2,
        "verticalAlignment":"bottom","size":[3,2]}]}]})");
    auto* text = e->getComponent<eng::Text>();
    EXPECT_EQ(text->text, " 免费!");
    EXPECT_FLOAT_EQ(text->fontSize, 28.0f);
    EXPECT_EQ(text->horizontalAlignment, eng::TextAlignH::Right);
    EXPECT_EQ(text->verticalAlignment, eng::TextAlignV::Middle);
    EXPECT_FLOAT_EQ(text->alpha(), 0.5f);

    auto* tag = ui.world.find("Price/Tag")->getComponent<eng::WorldText>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text, "5X");
    EXPECT_EQ(tag->horizontalAlignment, eng::TextAlignH::Right);
    EXPECT_EQ(tag->verticalAlignment, eng::TextAlignV::Bottom);
    EXPECT_EQ(tag->size, glm::vec2(3, 2));
    EXPECT_EQ(ui.world.find("Price/Tag")->getComponent<eng::Text>(), tag) << "a world text is a text";

    // "middle" is a valid vertical alignment but not a horizontal one, so the loader must report
    // it, naming the accepted words.
    std::vector<std::string> errors;
    eng::SceneLoader::build(ui.world, "ui_test.json",
                            nlohmann::json::parse(R"({"name":"Bad","components":[{"type":"Text","horizontalAlignment":"middle"}]})"),
                            nullptr, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected \"left\", \"center\" or \"right\""), std::string::npos) << errors[0];
}

TEST(TextTest, WorldTextBoxIsCentredOnItsEntity) {
    UiWorld ui;
    eng::Entity* e = ui.world.createEntity("Label");
    auto* text = e->addComponent<eng::WorldText>();
    text->size = {4, 2};
    e->transform().setPosition({10, 3, 0});
    e->transform().setEulerAngles({0, 180, 0});  // turned to face the other way: its right is world -x
    // Half the size is 2 by 1 around (10, 3). The half turn mirrors x, so the left edge lies at 10
    // + 2 = 12 and the right at 8, while y still runs from 2 to 4.
    auto c = text->worldCorners();
    EXPECT_NEAR(c[0].x, 12.0f, 1e-4f);  // bottom-left
    EXPECT_NEAR(c[0].y, 2.0f, 1e-4f);
    EXPECT_NEAR(c[2].x, 8.0f, 1e-4f);  // top-right
    EXPECT_NEAR(c[2].y, 4.0f, 1e-4f);
}

}  // namespace
