// World labels in screen terms, checked on pictures of the game's own templates: the bus's
// multiplier label never taller than a tenth of the screen however close it comes, and the count
// badge read through a gate post and kept on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/DirectionalLight.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/WorldText.h"
#include "game/track/BusTextBehaviour.h"
#include "render/scene/ScreenFit.h"
#include "tests/render/RenderHarness.h"

namespace {

using render_test::Picture;

constexpr int kWidth = 360, kHeight = 640;

bool isLabelYellow(glm::vec3 c) { return c.x > 0.75f && c.y > 0.6f && c.z < 0.45f; }
bool isBadgeWhite(glm::vec3 c) { return c.x > 0.93f && c.y > 0.93f && c.z > 0.93f; }

// Rows from the lowest to the highest pixel for which `test` holds (0 when none).
int inkHeight(const Picture& p, bool (*test)(glm::vec3)) {
    int low = p.height, high = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (test(p.at(x, y))) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    return high >= low ? high - low + 1 : 0;
}

class ScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!render_test::gpu().renderer) GTEST_FAIL() << "no OpenGL ES 3.0 context: " << render_test::gpu().error;
        eng::WorldConfig config;
        config.contentDir = render_test::contentDir();
        config.dataDir = ::testing::TempDir();
        world = std::make_unique<eng::World>(config);
        eng::Entity* cameraEntity = world->createEntity("Camera");
        cameraEntity->transform().setPosition({0.0f, 1.0f, -6.0f});
        camera = cameraEntity->addComponent<eng::Camera>();
        world->createEntity("Sun")->addComponent<eng::DirectionalLight>();
    }
    eng::Entity* spawn(const std::string& path, glm::vec3 at) {
        eng::Entity* e = eng::SceneLoader::instantiate(*world, path, &at, nullptr, nullptr);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    Picture draw() { return render_test::draw(*world, kWidth, kHeight); }

    std::unique_ptr<eng::World> world;
    eng::Camera* camera = nullptr;
};

TEST_F(ScreenFitTest, TheBusLabelIsNeverTallerThanATenthOfTheScreenHoweverCloseItComes) {
    eng::Entity* label = spawn("Templates/Gates/BusText", {0.0f, 1.0f, 0.0f});
    ASSERT_NE(label, nullptr);
    label->getComponent<eng::WorldText>()->text = "5X";
    // Held at its full size, where its pop-up motion peaks, and still while it is moved.
    eng::tween::kill(label);
    world->destroy(label->getComponent<BusTextBehaviour>());
    label->transform().setLocalScale(glm::vec3(1.0f));
    int largest = 0, farthest = 0;
    for (float distance : {0.5f, 0.8f, 1.2f, 2.0f, 3.5f, 6.0f, 10.0f}) {
        label->transform().setPosition({0.0f, 1.0f, -6.0f + distance});
        const int height = inkHeight(draw(), isLabelYellow);
        SCOPED_TRACE(distance);
        EXPECT_GT(height, 0);
        largest = std::max(largest, height);
        farthest = height;
    }
    EXPECT_LE(largest, kHeight / 10);
    // Far away it keeps its own size: the cap only holds labels back as they come close.
    const float em = 0.4f / (2.0f * 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f)));
    EXPECT_GT(farthest, static_cast<int>(0.4f * em * kHeight));
}

TEST_F(ScreenFitTest, TheCountBadgeReadsThroughAGatePostBetweenItAndTheCamera) {
    eng::Entity* post = world->createEntity("GatePost");
    post->transform().setPosition({0.0f, 1.0f, -2.5f});
    auto* mesh = post->addComponent<eng::MeshRenderer>();
    mesh->mesh = "box";
    mesh->size = {0.5f, 3.0f, 0.3f};
    mesh->tint = {0.45f, 0.45f, 0.5f, 1.0f};
    eng::Entity* badge = spawn("Templates/CountBadge", {0.0f, 1.0f, 0.0f});
    ASSERT_NE(badge, nullptr);
    auto* count = badge->getComponent<eng::WorldText>();
    count->text = "25";
    const glm::ivec2 c(kWidth / 2, kHeight / 2);
    const int shown = draw().count(c.x - 40, c.y - 25, c.x + 40, c.y + 25, isBadgeWhite);
    EXPECT_GT(shown, 40);
    // The same badge as a plain world text is hidden by the post: what the test guards against.
    count->overlay = false;
    EXPECT_LT(draw().count(c.x - 40, c.y - 25, c.x + 40, c.y + 25, isBadgeWhite), shown / 4);
}

TEST_F(ScreenFitTest, TheCountBadgeStaysOnTheScreenBelowTheTitleBand) {
    eng::Entity* badge = spawn("Templates/CountBadge", {0.0f, 8.0f, 0.0f});  // far above the view
    ASSERT_NE(badge, nullptr);
    auto* count = badge->getComponent<eng::WorldText>();
    count->text = "25";
    const Picture p = draw();
    const int band = static_cast<int>(render::ScreenFit::kTopBandShare * kHeight);
    EXPECT_GT(p.count(0, 0, kWidth, kHeight - band, isBadgeWhite), 40);
    EXPECT_EQ(p.count(0, kHeight - band, kWidth, kHeight, isBadgeWhite), 0);
    count->overlay = false;
    EXPECT_EQ(draw().count(0, 0, kWidth, kHeight, isBadgeWhite), 0);
}

}  // namespace
