/*
 * Checks how a world's main camera and light are picked, how a camera maps world points to the
 * picture, and that scene JSON fills the fields of both. main() is asked again after changes of
 * state, so its answer must follow the components as they are now. Projection is checked with
 * points whose place on a 720 by 1280 picture follows from the field of view.
 */
#include "engine/graphics/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/DirectionalLight.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/graphics/ScratchWorld.h"

namespace eng {
namespace {

TEST(CameraTest, MainIsTheFirstActiveEnabledCameraMarkedMain) {
    test::ScratchWorld content;
    World& world = content.world();
    EXPECT_EQ(Camera::main(world), nullptr);
    // Three cameras that must be passed over, each for one reason: not marked main, disabled, or
    // on an inactive entity. The last two leave isMain at its default, which is true.
    auto* side = world.createEntity("Side")->addComponent<Camera>();
    side->isMain = false;
    auto* off = world.createEntity("Off")->addComponent<Camera>();
    off->setEnabled(false);
    auto* hidden = world.createEntity("Hidden")->addComponent<Camera>();
    hidden->entity().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    auto* first = world.createEntity("Main")->addComponent<Camera>();
    world.createEntity("Later")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), first);
    // hidden was created before first, so it takes over as soon as its entity is active.
    hidden->entity().setActive(true);
    EXPECT_EQ(Camera::main(world), hidden) << "creation order decides";
}

TEST(CameraTest, WorldToScreenFollowsTheCamerasPoseAndFieldOfView) {
    test::ScratchWorld content;
    Entity* rig = content.world().createEntity("Rig");
    auto* cam = rig->addComponent<Camera>();
    cam->fieldOfView = 60.0f;
    const float w = 720.0f, h = 1280.0f;
    // Half the vertical field of view is 30 degrees, so at depth 10 the picture's top edge is 10 *
    // tan(30) = 5.77 above the axis.
    const float top = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);

    struct Case {
        glm::vec3 point;
        // Pixels counted from the bottom left corner with y upward; z is the distance in front of
        // the camera.
        glm::vec3 expected;
    };
    // The field of view is vertical, so the right edge lies at 5.77 * 720 / 1280 = 3.25.
    const Case cases[] = {
        {{0, 0, 10}, {w / 2, h / 2, 10}},        // straight ahead: centre
        {{0, top, 10}, {w / 2, h, 10}},          // half the field of view up: top edge
        {{0, -top, 10}, {w / 2, 0, 10}},         // bottom edge
        {{top * w / h, 0, 10}, {w, h / 2, 10}},  // +x is the right of the picture
    };
    for (const auto& c : cases) {
        glm::vec3 got = cam->worldToScreenPoint(c.point, w, h);
        EXPECT_NEAR(got.x, c.expected.x, 0.05f);
        EXPECT_NEAR(got.y, c.expected.y, 0.05f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
    }
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -5}, w, h).z, 0.0f) << "behind the camera";

    rig->transform().setPosition({5, 1, 0});
    rig->transform().setEulerAngles({0, 90, 0});  // now looking along +x
    // The point is 10 ahead of the camera at (5, 1, 0) along its new forward axis, so it must land
    // at the centre.
    glm::vec3 ahead = cam->worldToScreenPoint({15, 1, 0}, w, h);
    EXPECT_NEAR(ahead.x, w / 2, 0.05f);
    EXPECT_NEAR(ahead.y, h / 2, 0.05f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
}

TEST(CameraTest, SceneJsonBindsCameraAndLightFields) {
    test::ScratchWorld content;
    std::vector<std::string> errors;
    Entity* e = SceneLoader::build(content.world(), "inline", nlohmann::json::parse(R"({"name": "View", "components": [
        {"type": "Camera", "fieldOfView": 70, "nearClip": 0.1, "farClip": 200, "isMain": true},
        {"type": "DirectionalLight", "color": [1, 1, 1], "intensity": 1.5, "shadowStrength": 0.4}]})"),
                                   nullptr, errors);
    // A failed load stops the test before the components are read. errors.front() is evaluated
    // only on failure, so never on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* cam = e->getComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f);
    EXPECT_FLOAT_EQ(cam->farClip, 200.0f);
    auto* light = e->getComponent<DirectionalLight>();
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.4f);
}

TEST(DirectionalLightTest, ShinesAlongItsEntitysForwardAxis) {
    test::ScratchWorld content;
    auto* light = content.world().createEntity("Sun")->addComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::main(content.world()), light);
    // Forward starts as +z, and a pitch of 90 turns it to -y.
    light->transform().setEulerAngles({90, 0, 0});  // pitched straight down
    glm::vec3 d = light->direction();
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, -1.0f, 1e-5f);
    EXPECT_NEAR(d.z, 0.0f, 1e-5f);
    // The world has no second light to step in, so main() must now give null.
    light->setEnabled(false);
    EXPECT_EQ(DirectionalLight::main(content.world()), nullptr);
}

}  // namespace
}  // namespace eng
