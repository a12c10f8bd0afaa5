/*
 * Checks materials from their JSON assets through the library to the renderers that draw with
 * them. The library hands out one shared instance per asset, so a change to it shows on the
 * renderers that use it, until one calls material() and gets a copy of its own. The fixture writes
 * the assets and builds renderers through the scene loader. Faulty or missing input must leave a
 * usable material behind, along with a log line or a load error.
 */
#include "engine/graphics/Material.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/graphics/ScratchWorld.h"

namespace eng {
namespace {

const glm::vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kYellow(1, 1, 0, 1);

class MaterialTest : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so edits to the Crowd material in one test do
    // not reach the next.
    void SetUp() override {
        // _Color has three numbers and _OutlineColor four, which covers both the filled-in alpha
        // and a given one.
        content.write("Materials/Crowd", R"({"shader": "toon", "colors": {"_Color": [1, 0, 0], "_OutlineColor": [0, 0, 0, 0.5]},
                                             "floats": {"_Outline": 12}})");
        content.write("Scenes/Empty", R"({"entities": []})");
    }

    // An entity carrying `type` built from scene JSON, so the "material" field goes through its codec.
    template <class T>
    T* build(const std::string& type, const std::string& extra, std::vector<std::string>* errors = nullptr) {
        // Load errors land here and are dropped when the caller passes no list.
        std::vector<std::string> local;
        // extra is pasted in straight after the type, so it has to be empty or begin with a comma.
        Entity* e = SceneLoader::build(
            content.world(), "inline",
            nlohmann::json::parse(R"({"name": "Figure", "components": [{"type": ")" + type + "\"" + extra + "}]}"),
            nullptr, errors ? *errors : local);
        // Null both when nothing was built and when the entity has no T.
        return e ? e->getComponent<T>() : nullptr;
    }

    MaterialLibrary& library() { return content.world().system<MaterialLibrary>(); }

    test::ScratchWorld content;
};

TEST_F(MaterialTest, AssetReadsShaderColoursAndFloats) {
    MaterialPtr m = library().get("Materials/Crowd");
    EXPECT_EQ(m->name(), "Crowd");
    EXPECT_EQ(m->assetPath(), "Materials/Crowd");
    EXPECT_EQ(m->shader(), "toon");
    EXPECT_EQ(m->color(), kRed);  // "_Color" is the main colour; alpha 1 when left out
    EXPECT_EQ(m->getColor("_OutlineColor"), glm::vec4(0, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(m->getFloat("_Outline"), 12.0f);
    EXPECT_EQ(library().get("Crowd"), m) << "a bare name means the same asset";
    EXPECT_TRUE(content.logs.empty());
}

TEST_F(MaterialTest, MissingPropertiesReadZeroAndLogOncePerName) {
    MaterialPtr m = library().get("Crowd");
    EXPECT_EQ(m->getColor("_Tint"), glm::vec4(0.0f));
    EXPECT_EQ(m->getColor("_Tint"), glm::vec4(0.0f));
    EXPECT_FLOAT_EQ(m->getFloat("_Glow"), 0.0f);
    // Three failed reads but two names: _Tint logs on its first read only, and _Glow once.
    EXPECT_EQ(content.logs.size(), 2u);
    m->setFloat("_Glow", 3.0f);  // setting adds the property
    EXPECT_FLOAT_EQ(m->getFloat("_Glow"), 3.0f);
}

TEST_F(MaterialTest, FaultyAssetEntriesAreLoggedAndLeftOut) {
    // Four faults to be logged: shader is a number, _Color has two components, _Outline is a
    // string, and texture is not a known key. _Rim is well formed and must still be read.
    content.write("Materials/Odd", R"({"shader": 5, "colors": {"_Color": [1, 0], "_Rim": [0, 1, 0]},
                                       "floats": {"_Outline": "wide"}, "texture": "x"})");
    MaterialPtr m = library().get("Odd");
    EXPECT_EQ(m->shader(), "standard");
    EXPECT_EQ(m->color(), glm::vec4(1.0f)) << "the main colour stays white";
    EXPECT_EQ(m->getColor("_Rim"), kGreen);
    EXPECT_FALSE(m->hasFloat("_Outline"));
    EXPECT_EQ(content.logsContaining("Odd.json"), 4);
}

TEST_F(MaterialTest, MissingAssetYieldsOneSharedMagentaStandIn) {
    MaterialPtr a = library().get("Materials/Nope");
    MaterialPtr b = library().get("Nope");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->shader(), "missing");
    EXPECT_EQ(a->color(), glm::vec4(1, 0, 1, 1));
    EXPECT_EQ(content.logsContaining("Materials/Nope"), 1);
}

TEST_F(MaterialTest, SharedMaterialChangesShowOnEveryRendererUntilOneTakesItsOwnCopy) {
    auto* a = build<SkinnedMeshRenderer>("SkinnedMeshRenderer", R"(, "material": "Materials/Crowd")");
    auto* b = build<SkinnedMeshRenderer>("SkinnedMeshRenderer", R"(, "material": "Materials/Crowd")");
    // Uses the bare name and another kind of renderer, yet must end up with the same instance.
    auto* c = build<MeshRenderer>("MeshRenderer", R"(, "material": "Crowd")");
    ASSERT_TRUE(a && b && c);
    MaterialPtr shared = library().get("Crowd");
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(c->sharedMaterial(), shared);

    a->sharedMaterial()->setColor(kGreen);  // recolours the whole crowd
    EXPECT_EQ(b->sharedMaterial()->color(), kGreen);
    EXPECT_EQ(c->sharedMaterial()->color(), kGreen);

    // The first material() call copies the shared material as it is at that moment, so the copy is
    // green and not the red in the file.
    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "later calls return the same copy";
    EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws with its copy";
    EXPECT_EQ(own->color(), kGreen);
    EXPECT_EQ(own->getFloat("_Outline"), 12.0f);

    own->setColor(kBlue);
    EXPECT_EQ(shared->color(), kGreen) << "the copy does not touch the shared material";
    // Written after the copy exists, which shows that the link is cut in this direction as well.
    shared->setColor(kYellow);
    EXPECT_EQ(b->sharedMaterial()->color(), kYellow);
    EXPECT_EQ(a->material()->color(), kBlue) << "a renderer with its own copy no longer follows the shared one";

    // Assigning a shared material gives up the renderer's own copy, so the next material() call
    // has to make a new one.
    a->setSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    MaterialPtr second = a->material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, shared);
}

TEST_F(MaterialTest, AssignedOwnMaterialIsUsedAsIs) {
    auto* r = build<MeshRenderer>("MeshRenderer", "");
    auto areaColour = std::make_shared<Material>("Area");
    // A material set this way already counts as the renderer's own, which keeps material() from
    // copying it.
    r->setMaterial(areaColour);
    EXPECT_EQ(r->material(), areaColour) << "no copy of a material given as the renderer's own";
    EXPECT_TRUE(r->hasOwnMaterial());
}

TEST_F(MaterialTest, RendererWithoutMaterialDrawsWithTheDefault) {
    auto* r = build<MeshRenderer>("MeshRenderer", "");
    auto* s = build<MeshRenderer>("MeshRenderer", "");
    EXPECT_EQ(r->sharedMaterial(), library().defaultMaterial());
    EXPECT_EQ(r->sharedMaterial()->color(), glm::vec4(1.0f));
    // material() copies the default before the colour is set; without that copy, s would turn red
    // as well.
    r->material()->setColor(kRed);
    EXPECT_EQ(s->sharedMaterial()->color(), glm::vec4(1.0f));
}

TEST_F(MaterialTest, MissingMaterialInSceneJsonIsALoadErrorNamingTheField) {
    std::vector<std::string> errors;
    auto* r = build<MeshRenderer>("MeshRenderer", R"(, "material": "Materials/Gone")", &errors);
    // The bad field does not stop the build: the renderer exists and falls back to the default
    // material.
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MeshRenderer.material"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Materials/Gone"), std::string::npos) << errors[0];
    EXPECT_EQ(r->sharedMaterial(), library().defaultMaterial());
}

TEST_F(MaterialTest, MaterialFieldWritesItsAssetPath) {
    EXPECT_EQ(FieldCodec<MaterialPtr>::write(library().get("Crowd")), "Materials/Crowd");
    // A null pointer has no path to write, so it becomes JSON null.
    EXPECT_TRUE(FieldCodec<MaterialPtr>::write(nullptr).is_null());
}

TEST_F(MaterialTest, SceneLoadRestoresLibraryMaterialsToTheirFileValues) {
    MaterialPtr m = library().get("Crowd");
    m->setColor(kBlue);
    m->setFloat("_Outline", 0.0f);
    // Read after both edits, so that the last check measures the reload alone.
    uint64_t before = m->version();
    // The scene has no entities; loading it is what puts the file's values back, in place, so
    // pointers taken earlier still refer to the library's material.
    ASSERT_TRUE(content.world().loadSceneNow("Empty"));
    EXPECT_EQ(library().get("Crowd"), m) << "same instance for holders that outlive the scene";
    EXPECT_EQ(m->color(), kRed);
    EXPECT_FLOAT_EQ(m->getFloat("_Outline"), 12.0f);
    // The version has to rise on a restore too, so that a holder comparing versions can tell the
    // values changed.
    EXPECT_GT(m->version(), before);
}

TEST_F(MaterialTest, CloneIsIndependentAndNamedAsAnInstance) {
    Material m("Gate", "standard");
    m.setColor(kRed);
    // m was made by hand and not by the library: clone() does not need an asset behind it.
    auto copy = m.clone();
    copy->setColor(kBlue);
    EXPECT_EQ(copy->name(), "Gate (Instance)");
    EXPECT_EQ(m.color(), kRed);
}

}  // namespace
}  // namespace eng
