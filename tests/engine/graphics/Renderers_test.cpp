/*
 * Checks the fields of the three renderer components, set from code and from scene JSON. Blend
 * shape weights form a list that grows to the highest index set, and bad input to it is logged and
 * ignored. The JSON tests build entities through buildEntity(), and one reads the components back
 * both by their own type and by their base, Renderer. An unknown mesh kind is logged once, however
 * many renderers name it.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/graphics/MeshKinds.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/graphics/ScratchWorld.h"

namespace eng {
namespace {

// Load errors go into the caller's list, but text that is not valid JSON throws from parse()
// before the loader runs.
Entity* buildEntity(World& world, const std::string& json, std::vector<std::string>& errors) {
    return SceneLoader::build(world, "inline", nlohmann::json::parse(json), nullptr, errors);
}

TEST(SkinnedMeshRendererTest, BlendShapeWeightsByIndex) {
    test::ScratchWorld content;
    auto* bus = content.world().createEntity("Bus")->addComponent<SkinnedMeshRenderer>();
    // No weight has been set yet; reading one is allowed and gives 0, so the adding loop below
    // needs no set-up.
    EXPECT_FLOAT_EQ(bus->getBlendShapeWeight(0), 0.0f);
    for (int call = 1; call <= 3; ++call) bus->setBlendShapeWeight(0, bus->getBlendShapeWeight(0) + 2.0f);
    EXPECT_FLOAT_EQ(bus->getBlendShapeWeight(0), 6.0f);
    // Skips indexes 1 and 2: the list grows to 4 entries and the gap reads as 0.
    bus->setBlendShapeWeight(3, 40.0f);
    EXPECT_EQ(bus->blendShapeCount(), 4);
    EXPECT_FLOAT_EQ(bus->getBlendShapeWeight(2), 0.0f);
    EXPECT_FLOAT_EQ(bus->getBlendShapeWeight(3), 40.0f);
    EXPECT_TRUE(content.logs.empty());
}

TEST(SkinnedMeshRendererTest, BadIndexesAndWeightsLogAndChangeNothing) {
    test::ScratchWorld content;
    auto* r = content.world().createEntity("Body")->addComponent<SkinnedMeshRenderer>();
    r->setBlendShapeWeight(-1, 5.0f);
    // Valid indexes end at kMaxBlendShapes - 1, so this is the first one too high.
    r->setBlendShapeWeight(SkinnedMeshRenderer::kMaxBlendShapes, 5.0f);
    // The index is fine here; it is the weight that is refused, and the list must stay empty.
    r->setBlendShapeWeight(0, std::nanf(""));
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(-1), 0.0f);
    EXPECT_EQ(r->blendShapeCount(), 0);
    // The three refused sets and the read at -1 make four.
    EXPECT_EQ(content.logs.size(), 4u);
}

TEST(RendererFieldsTest, SceneJsonBindsEveryRendererKind) {
    test::ScratchWorld content;
    std::vector<std::string> errors;
    Entity* e = buildEntity(content.world(), R"({"name": "Thing", "components": [
        {"type": "MeshRenderer", "mesh": "ramp", "size": [2, 0.5, 4], "tint": [0.5, 0.5, 0.5], "castShadows": false},
        {"type": "SkinnedMeshRenderer", "mesh": "bus", "blendShapeWeights": [0, 12.5], "enabled": false},
        {"type": "SpriteRenderer", "sprite": "dollar", "color": [1, 1, 0, 0.5], "size": [0.3, 0.3]}]})",
                            errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* mesh = e->getComponent<MeshRenderer>();
    auto* skinned = e->getComponent<SkinnedMeshRenderer>();
    auto* sprite = e->getComponent<SpriteRenderer>();
    ASSERT_TRUE(mesh && skinned && sprite);
    EXPECT_EQ(mesh->mesh, "ramp");
    EXPECT_EQ(mesh->size, glm::vec3(2, 0.5f, 4));
    // The JSON gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(mesh->tint, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(mesh->castShadows);
    EXPECT_FLOAT_EQ(skinned->getBlendShapeWeight(1), 12.5f);
    // The entity itself is active, so the false can only come from the component's "enabled"
    // entry.
    EXPECT_FALSE(skinned->isActiveAndEnabled());
    EXPECT_EQ(sprite->sprite, "dollar");
    // Asking for the base type finds all three kinds, as each derives from Renderer.
    EXPECT_EQ(e->getComponents<Renderer>().size(), 3u);

    Entity* figure = content.world().createEntity("Figure");
    figure->addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(figure->getComponent<MeshRenderer>(), nullptr) << "a skinned mesh is not a plain mesh renderer";
    EXPECT_NE(figure->getComponent<Renderer>(), nullptr);
}

TEST(RendererFieldsTest, UnknownMeshKindLogsOncePerKind) {
    test::ScratchWorld content;
    std::vector<std::string> errors;
    for (int i = 0; i < 3; ++i)
        buildEntity(content.world(), R"({"components": [{"type": "MeshRenderer", "mesh": "teapot"}]})", errors);
    // Known kinds must add nothing to the log, which is why the total below is still 1 after this
    // loop.
    for (const std::string& kind : meshKinds()) content.world().createEntity(kind)->addComponent<MeshRenderer>()->mesh = kind;
    EXPECT_EQ(content.logsContaining("unknown mesh kind 'teapot'"), 1);
    EXPECT_EQ(content.logs.size(), 1u);
    EXPECT_TRUE(isMeshKind("stickman"));
    EXPECT_FALSE(isMeshKind("teapot"));
}

}  // namespace
}  // namespace eng
