// The renderer drawing small scenes built from engine components, checked pixel by pixel:
// figures where the camera puts them (x to the right in the left-handed frame), the outline
// around them and its cap, level of detail, texts and screen UI in their rectangles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DirectionalLight.h"
#include "engine/graphics/MeshKinds.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "tests/render/RenderHarness.h"

namespace {

using render_test::Picture;

// Half of the 720 x 1280 reference in each direction, so canvas positions and sizes come out as
// half as many pixels. The expected rectangles in the UI tests and the scale of the outline cap
// below rest on this ratio.
constexpr int kWidth = 360, kHeight = 640;

// Gives each test its own world with a camera, a sun and one crowd material, while the GL context
// and the default renderer are shared by the whole process. Scene changes therefore end with the
// test, but renderer statistics and pending GL errors can come from an earlier one.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use gpu().renderer
        // without checking it for null.
        if (!render_test::gpu().renderer) GTEST_FAIL() << "no OpenGL ES 3.0 context: " << render_test::gpu().error;
        eng::WorldConfig config;
        config.contentDir = render_test::contentDir();
        config.dataDir = ::testing::TempDir();
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        world = std::make_unique<eng::World>(config);
        // Camera 6 units behind the origin at figure height, looking straight along +z.
        eng::Entity* cameraEntity = world->createEntity("Camera");
        // A figure centred at (0, 1, 0) is then exactly 6 units ahead, in the middle of the
        // picture.
        cameraEntity->transform().setPosition({0.0f, 1.0f, -6.0f});
        camera = cameraEntity->addComponent<eng::Camera>();
        world->createEntity("Sun")->addComponent<eng::DirectionalLight>();
        // Reaches the sun as the last entity in the list, so nothing may be created between the
        // line above and this one.
        world->entities().back()->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
        // Figures made by addFigure share this one material, which lets a test change the outline
        // through `crowd` after the figure already exists.
        crowd = std::make_shared<eng::Material>("Crowd", "toon");
        crowd->setColor({0.15f, 0.55f, 1.0f, 1.0f});
        crowd->setFloat("_Outline", 12.0f);
    }

    // A 2-unit-tall stickman centred at `centre` (no animator: it stands idle).
    eng::SkinnedMeshRenderer* addFigure(glm::vec3 centre, const std::string& name = "Figure") {
        eng::Entity* e = world->createEntity(name);
        e->transform().setPosition(centre);
        auto* body = e->addComponent<eng::SkinnedMeshRenderer>();
        // With a height of 2, a centre at y = 1 puts the feet at y = 0, the height the floors'
        // tops have in the shadow tests.
        body->size = {0.8f, 2.0f, 0.4f};
        body->setSharedMaterial(crowd);
        return body;
    }

    eng::Entity* addScreenCanvas() {
        eng::Entity* canvas = world->createEntity("Canvas");
        canvas->addComponent<eng::Canvas>();
        return canvas;
    }

    // A screen element with a rectangle anchored at the canvas centre.
    eng::Entity* addElement(eng::Entity* canvas, glm::vec2 position, glm::vec2 size) {
        // Being a child of the canvas makes its rectangle relative to the canvas. Anchors and
        // pivot keep their defaults, and the centring rests on those; a test that wants another
        // corner sets them itself, as ScreenImageScalesWithTheCanvas does.
        eng::Entity* e = world->createEntity("Element", &canvas->transform());
        auto* rect = e->addComponent<eng::RectTransform>();
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return e;
    }

    // Asks the engine's camera rather than the renderer where a point lands, so a test compares
    // two separate answers. The size must be the one drawn with. Fractions are cut off, and a
    // point out of view gives a position outside the picture, which Picture::at does not check.
    glm::ivec2 project(glm::vec3 p) const {
        glm::vec3 s = camera->worldToScreenPoint(p, kWidth, kHeight);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    // Uses the process's renderer without multisampling; gpu().renderer->stats() read afterwards
    // tells about this drawing.
    Picture draw() { return render_test::draw(*world, kWidth, kHeight); }

    // Walks right from `start` along its row, past the figure's own colour, and returns how many
    // dark pixels follow before the sky (-1 when the figure never ends).
    static int darkRunRightOf(const Picture& picture, glm::ivec2 start) {
        // First skips the figure's blue, then looks at a fixed window of 12 pixels. If `start` is
        // not on blue, the window begins right at `start`.
        int x = start.x;
        while (x < picture.width && render_test::isBlue(picture.at(x, start.y))) ++x;
        if (x >= picture.width) return -1;
        int dark = 0;
        // Counts dark pixels anywhere in the window instead of stopping at the first light one, so
        // a blended pixel between the body and its rim does not cut the count short. The result is
        // at most 12.
        for (int k = 0; k < 12 && x + k < picture.width; ++k) dark += render_test::isDark(picture.at(x + k, start.y)) ? 1 : 0;
        return dark;
    }

    std::unique_ptr<eng::World> world;
    // Owned by its entity in `world`, so it is valid only as long as that world is.
    eng::Camera* camera = nullptr;
    eng::MaterialPtr crowd;
};

TEST_F(SceneRenderTest, FigureShowsWhereTheCameraProjectsItWithPositiveXOnTheRight) {
    addFigure({1.5f, 1.0f, 0.0f});
    Picture picture = draw();
    // draw() returns an empty picture of width 0 when its target cannot be created, and reading a
    // pixel from that would run past the end of an empty vector.
    ASSERT_EQ(picture.width, kWidth);
    const glm::ivec2 chest = project({1.5f, 1.25f, 0.0f});
    EXPECT_GT(chest.x, kWidth / 2);
    EXPECT_TRUE(render_test::isBlue(picture.at(chest.x, chest.y)));
    const glm::ivec2 mirrored = project({-1.5f, 1.25f, 0.0f});
    // A 40 x 120 pixel window around the mirrored chest: a picture flipped left to right would put
    // the figure here.
    EXPECT_EQ(picture.count(mirrored.x - 20, mirrored.y - 60, mirrored.x + 20, mirrored.y + 60, render_test::isBlue), 0);
    // The whole figure lies in the right half of the picture.
    EXPECT_EQ(picture.count(0, 0, kWidth / 2, kHeight, render_test::isBlue), 0);
    // Without a minimum on the right, the zero counts on the left would also hold for a picture
    // with no figure at all.
    EXPECT_GT(picture.count(kWidth / 2, 0, kWidth, kHeight, render_test::isBlue), 500);
}

TEST_F(SceneRenderTest, PictureIsOpaqueEverywhere) {
    // Half-transparent things over the sky must not leave holes a page behind a canvas shows through.
    eng::SkinnedMeshRenderer* figure = addFigure({0.0f, 1.0f, 0.0f});
    // Half transparent but still drawn, unlike the alpha of 0 in HiddenRenderersDrawNothing.
    figure->material()->setColor({0.15f, 0.55f, 1.0f, 0.5f});
    eng::Entity* panel = world->createEntity("Panel");
    // One unit nearer to the camera than the figure, so that two translucent surfaces are blended
    // over each other as well as over the sky.
    panel->transform().setPosition({0.0f, 1.0f, -1.0f});
    auto* mesh = panel->addComponent<eng::MeshRenderer>();
    mesh->mesh = "panel";
    mesh->tint = {1.0f, 1.0f, 1.0f, 0.4f};
    const Picture p = draw();
    size_t translucent = 0;
    // Starts at byte 3 and steps by 4, so it visits just the alpha of each RGBA pixel.
    for (size_t i = 3; i < p.rgba.size(); i += 4) translucent += p.rgba[i] != 255;
    EXPECT_EQ(translucent, 0u);
}

TEST_F(SceneRenderTest, OutlineFollowsTheMaterialWidth) {
    struct Case {
        float outline;
        bool dark;
    };
    addFigure({0.0f, 1.0f, 0.0f});
    // Both cases draw the same figure in the same world; only the material's width changes between
    // the two pictures, so a renderer that kept the first width would fail the second case.
    for (const Case& c : {Case{12.0f, true}, Case{0.0f, false}}) {
        crowd->setFloat("_Outline", c.outline);
        Picture picture = draw();
        // Rows through the head, the chest and the legs: the silhouette edge is dark only with an outline.
        for (float y : {1.85f, 1.3f, 0.4f}) {
            // The walk starts on the figure's centre line at each height and goes right to the
            // silhouette.
            const int dark = darkRunRightOf(picture, project({0.0f, y, 0.0f}));
            // Separates "no edge was found" (-1) from "an edge without a rim" (0), which the
            // second case expects.
            ASSERT_GE(dark, 0) << "figure reaches the picture's edge";
            if (c.dark) EXPECT_GE(dark, 1) << "outline " << c.outline << " at height " << y;
            else EXPECT_EQ(dark, 0) << "outline " << c.outline << " at height " << y;
        }
    }
}

TEST_F(SceneRenderTest, OutlineNeverWiderThanItsCapOnScreen) {
    crowd->setFloat("_Outline", 5000.0f);  // a world width far above the cap
    addFigure({0.0f, 1.0f, 0.0f});
    Picture picture = draw();
    // The cap is stated for a picture 1280 pixels high and shrinks with the height. A cap of 8,
    // for example, would be 8 * 640 / 1280 = 4 pixels here.
    const float cap = render::RendererOptions().outlineCapPixels * kHeight / 1280.0f;
    const int dark = darkRunRightOf(picture, project({0.0f, 1.3f, 0.0f}));
    EXPECT_GE(dark, 1);
    // Rounding the cap up and adding one leaves room for an edge pixel that the outline covers
    // only in part. With a scaled cap of 4, up to 5 dark pixels pass.
    EXPECT_LE(dark, static_cast<int>(std::ceil(cap)) + 1);
}

// Judged by the renderer's counters, not by pixels. From the camera at z = -6 the near figure is 6
// units away and the far one 156, while the one at z = -20 lies behind the camera and has to be
// culled.
TEST_F(SceneRenderTest, FarFiguresUseTheFarMeshWithoutOutline) {
    addFigure({0.0f, 1.0f, 0.0f}, "Near");
    addFigure({0.0f, 1.0f, 150.0f}, "Far");
    addFigure({0.0f, 1.0f, -20.0f}, "Behind");
    draw();
    const render::MeshPassStats& stats = render_test::gpu().renderer->stats().meshes;
    EXPECT_EQ(stats.figures[0], 1);
    // The last index is the coarsest level, so the test keeps its meaning when the number of
    // levels changes.
    EXPECT_EQ(stats.figures[render::StickmanRig::kDetailLevels - 1], 1);
    EXPECT_EQ(stats.figuresCulled, 1);
    // One outline for two drawn figures: the near one has it and the far one goes without,
    // although they share a material that asks for it.
    EXPECT_EQ(stats.outlined, 1);
}

TEST_F(SceneRenderTest, HiddenRenderersDrawNothing) {
    struct Case {
        const char* name;
        // Takes the renderer component, from which a case can reach the entity and the material
        // too, so one signature serves the three ways of hiding.
        std::function<void(eng::SkinnedMeshRenderer&)> hide;
    };
    const Case cases[] = {
        {"disabled renderer", [](eng::SkinnedMeshRenderer& r) { r.setEnabled(false); }},
        {"inactive entity", [](eng::SkinnedMeshRenderer& r) { r.entity().setActive(false); }},
        {"transparent material", [](eng::SkinnedMeshRenderer& r) { r.material()->setColor({0.1f, 0.5f, 1.0f, 0.0f}); }},
    };
    for (const Case& c : cases) {
        eng::SkinnedMeshRenderer* figure = addFigure({0.0f, 1.0f, 0.0f});
        c.hide(*figure);
        Picture picture = draw();
        EXPECT_EQ(picture.count(0, 0, kWidth, kHeight, render_test::isBlue), 0) << c.name;
        // Each case gets a figure of its own. Removing it and giving the world a step of zero
        // length starts the next case from a bare scene without moving time on.
        world->destroy(&figure->entity());
        world->step(0.0f);
    }
}

TEST_F(SceneRenderTest, WiderFieldOfViewShowsTheFigureSmaller) {
    addFigure({0.0f, 1.0f, 0.0f});
    // Starts at the full 360 * 640 = 230400 pixels, so the first angle passes with anything short
    // of a completely blue picture; after that each count must be below the one before.
    int previous = kWidth * kHeight;
    for (float fov : {40.0f, 60.0f, 80.0f}) {
        camera->fieldOfView = fov;
        const int blue = draw().count(0, 0, kWidth, kHeight, render_test::isBlue);
        EXPECT_LT(blue, previous) << "field of view " << fov;
        // Keeps a figure that vanished from passing as one that merely became smaller.
        EXPECT_GT(blue, 200) << "field of view " << fov;
        previous = blue;
    }
}

TEST_F(SceneRenderTest, AnimatorStateChangesThePose) {
    eng::SkinnedMeshRenderer* figure = addFigure({0.0f, 1.0f, 0.0f});
    auto* animator = figure->entity().addComponent<eng::Animator>();
    animator->setController("Animators/Stackman");
    // The animator needs a step before its starting state can be checked and drawn.
    world->step(1.0f / 60.0f);
    ASSERT_EQ(animator->currentStateName(), "Idle");
    const Picture idle = draw();
    animator->setBool("Run", true);
    // Twenty steps make a third of a second, time for the animator to take up the new state and
    // move the limbs away from the idle pose.
    for (int i = 0; i < 20; ++i) world->step(1.0f / 60.0f);
    ASSERT_EQ(animator->currentStateName(), "Run");
    const Picture running = draw();
    // Counts pixels that turned blue as well as those that stopped being blue, so a limb that
    // moves counts both where it was and where it went.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) changed += render_test::isBlue(idle.at(x, y)) != render_test::isBlue(running.at(x, y));
    EXPECT_GT(changed, 300);
}

TEST_F(SceneRenderTest, ParticlesDrawnFromTheirSimulatedPositions) {
    eng::Entity* e = world->createEntity("Burst");
    e->transform().setPosition({-1.0f, 1.5f, 0.0f});
    auto* effect = e->addComponent<eng::ParticleEffect>();
    effect->startColor = {0.1f, 0.9f, 0.1f, 1.0f};
    // With no starting speed the burst stays around its emitter, and a lifetime of 5 seconds
    // outlasts the single step below, so the place to look is known in advance.
    effect->startSpeed = 0.0f;
    effect->startSize = 0.3f;
    effect->burstCount = 5;
    effect->startLifetime = 5.0f;
    world->step(1.0f / 60.0f);
    ASSERT_GT(effect->particleCount(), 0);
    const glm::ivec2 at = project({-1.0f, 1.5f, 0.0f});
    auto green = [](glm::vec3 c) { return c.y > 0.6f && c.y > c.x + 0.3f && c.y > c.z + 0.2f; };
    Picture picture = draw();
    const int near = picture.count(at.x - 30, at.y - 30, at.x + 30, at.y + 30, green);
    EXPECT_GT(near, 50);
    // The whole picture holds no more green than the window does, so no particle was drawn
    // anywhere else.
    EXPECT_EQ(picture.count(0, 0, kWidth, kHeight, green), near);
}

// Pixels that differ between two pictures of the same size.
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    // The threshold of 0.02 is the length of the colour difference. In a single channel, a step of
    // 5 out of 255 (0.0196) is ignored and one of 6 (0.0235) counts.
    int n = 0;
    // Clamped to the picture like Picture::count, so callers may pass a rectangle that reaches
    // over the edge.
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) n += glm::length(a.at(x, y) - b.at(x, y)) > 0.02f;
    return n;
}

TEST_F(SceneRenderTest, ScreenTextInkStaysInsideItsRectangle) {
    // Taken before the canvas exists, so whatever differs later comes from the text.
    const Picture empty = draw();
    eng::Entity* canvas = addScreenCanvas();
    // 300 x 120 reference units at the centre; the picture is half the reference size.
    eng::Entity* label = addElement(canvas, {0.0f, 200.0f}, {300.0f, 120.0f});
    auto* text = label->addComponent<eng::Text>();
    text->text = "+12";
    text->fontSize = 80.0f;
    const Picture shown = draw();
    // The rectangle in pixels: 300 x 120 units become 150 x 60, and the offset of 200 becomes 100
    // upwards. That gives x from 105 to 255 and y from 390 to 450.
    const int x0 = kWidth / 2 - 75, x1 = kWidth / 2 + 75, y0 = kHeight / 2 + 100 - 30, y1 = kHeight / 2 + 100 + 30;
    const int inside = differing(empty, shown, x0, y0, x1, y1);
    EXPECT_GT(inside, 400);
    // As many changed pixels in the whole picture as in the rectangle means that neither letters
    // nor rim spill over.
    EXPECT_EQ(differing(empty, shown, 0, 0, kWidth, kHeight), inside);
    // White letters with a dark rim.
    auto white = [](glm::vec3 c) { return render_test::luminance(c) > 0.95f; };
    EXPECT_GT(shown.count(x0, y0, x1, y1, white), 150);
    EXPECT_GT(shown.count(x0, y0, x1, y1, render_test::isDark), 50);
}

TEST_F(SceneRenderTest, ScreenTextFollowsItsAlignment) {
    eng::Entity* canvas = addScreenCanvas();
    eng::Entity* label = addElement(canvas, {0.0f, 0.0f}, {600.0f, 100.0f});
    auto* text = label->addComponent<eng::Text>();
    text->text = "12";
    text->fontSize = 60.0f;
    // Black letters, so that isDark finds the strokes themselves and not just a rim around them.
    text->color = {0.0f, 0.0f, 0.0f, 1.0f};
    // Sets the alignment, draws again and returns the mean column of the dark pixels, or -1 when
    // there are none. It looks at the label's 50 pixel rows only; the label spans columns 30 to
    // 330.
    auto inkCentre = [&](eng::TextAlignH h) {
        text->horizontalAlignment = h;
        const Picture p = draw();
        long sum = 0, n = 0;
        for (int y = kHeight / 2 - 25; y < kHeight / 2 + 25; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (render_test::isDark(p.at(x, y))) sum += x, ++n;
        return n ? static_cast<float>(sum) / static_cast<float>(n) : -1.0f;
    };
    const float left = inkCentre(eng::TextAlignH::Left), centre = inkCentre(eng::TextAlignH::Center),
                right = inkCentre(eng::TextAlignH::Right);
    ASSERT_GT(left, 0.0f);
    // Left-aligned ink must centre left of column 100 and right-aligned ink right of 260, well
    // clear of the middle at 180.
    EXPECT_LT(left, kWidth / 2 - 80);
    EXPECT_NEAR(centre, kWidth / 2, 8.0f);
    EXPECT_GT(right, kWidth / 2 + 80);
}

TEST_F(SceneRenderTest, WorldTextReadsLeftToRightFacingTheCameraAndSeenFromBehind) {
    // An "L": its upright stroke on the left and its foot at the bottom, unless the text is mirrored.
    eng::Entity* e = world->createEntity("Label");
    e->transform().setPosition({0.0f, 1.0f, 0.0f});
    auto* text = e->addComponent<eng::WorldText>();
    text->text = "L";
    text->fontSize = 1.2f;
    text->size = {3.0f, 3.0f};
    text->color = {0.0f, 0.0f, 0.0f, 1.0f};
    // 0 and 180 degrees show the label's two faces straight on; 160 turns it 20 degrees away from
    // the second, so a slanted view is covered as well.
    for (float yaw : {0.0f, 180.0f, 160.0f}) {
        SCOPED_TRACE(yaw);
        e->transform().setEulerAngles({0.0f, yaw, 0.0f});
        const Picture p = draw();
        const glm::ivec2 c = project({0.0f, 1.0f, 0.0f});
        const int leftHalf = p.count(c.x - 80, c.y - 80, c.x, c.y + 80, render_test::isDark);
        const int rightHalf = p.count(c.x, c.y - 80, c.x + 80, c.y + 80, render_test::isDark);
        // Upright on the left means much more ink there, and a mirrored letter would turn the
        // proportion round. The next check makes sure that the foot does reach into the right
        // half.
        EXPECT_GT(leftHalf, 2 * rightHalf);
        EXPECT_GT(rightHalf, 0);
    }
}

TEST_F(SceneRenderTest, ChineseTextRenders) {
    // The renderer's own atlas decides which characters are tested, since the text below can only
    // show glyphs that it holds.
    render::FontAtlas& font = render_test::gpu().renderer->font();
    std::string chinese;
    for (const char* candidate : {"关", "卡", "等", "级", "金", "免", "费", "敌"}) {
        // First code point of the UTF-8 character.
        const auto* s = reinterpret_cast<const unsigned char*>(candidate);
        // Valid only for characters of three UTF-8 bytes, so new candidates must be of that
        // length. The first one is E5 85 B3: 5 << 12, 05 << 6 and 33 combine to 0x5173.
        const uint32_t cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        if (font.glyph(cp)) chinese += candidate;
    }
    if (chinese.empty()) GTEST_SKIP() << "the game's texts hold none of the usual Chinese characters";
    const Picture empty = draw();
    eng::Entity* canvas = addScreenCanvas();
    eng::Entity* label = addElement(canvas, {0.0f, 0.0f}, {700.0f, 120.0f});
    auto* text = label->addComponent<eng::Text>();
    text->text = chinese;
    text->fontSize = 70.0f;
    text->color = {0.1f, 0.1f, 0.2f, 1.0f};
    const Picture shown = draw();
    // Three bytes per character, so size() / 3 is their number; with all eight present, at least
    // 1200 pixels must change. A per-character demand also notices when only some of them are
    // drawn.
    EXPECT_GT(differing(empty, shown, 0, kHeight / 2 - 30, kWidth, kHeight / 2 + 30), 150 * static_cast<int>(chinese.size() / 3));
}

TEST_F(SceneRenderTest, GroundLikeSlabsAreCheckeredOthersPlain) {
    struct Case {
        const char* name;
        glm::vec3 size;
        std::string shader;
        bool checkered;
    };
    const Case cases[] = {
        {"track slab", {4.0f, 0.1f, 40.0f}, "standard", true},
        {"checker material", {1.5f, 1.5f, 1.5f}, "checker", true},
        {"block", {1.5f, 1.5f, 1.5f}, "standard", false},
        {"slab of its own shader", {4.0f, 0.1f, 40.0f}, "toon", false},
    };
    // Raised and tilted down by 50 degrees so that the tops of the slabs are in view; from the
    // fixture's camera they would be seen nearly edge-on.
    camera->transform().setPosition({0.0f, 6.0f, -4.0f});
    camera->transform().setEulerAngles({50.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        eng::Entity* e = world->createEntity("Slab");
        e->transform().setPosition({0.0f, 0.0f, 2.0f});
        auto* mesh = e->addComponent<eng::MeshRenderer>();
        mesh->size = c.size;
        mesh->setMaterial(std::make_shared<eng::Material>("Ground", c.shader));
        const Picture p = draw();
        // Brightness levels along the middle column, over the slab's top.
        int steps = 0;
        float previous = -1.0f;
        // Stays within 45% of the length on either side of the centre, to keep off the slab's
        // ends, and treats long slabs as 8 units. The 40-unit slab is read from z = -1.6 to 5.6,
        // the 1.5-unit block from 1.325 to 2.675.
        const glm::ivec2 from = project({0.0f, c.size.y * 0.5f, 2.0f - 0.45f * std::min(c.size.z, 8.0f)});
        const glm::ivec2 to = project({0.0f, c.size.y * 0.5f, 2.0f + 0.45f * std::min(c.size.z, 8.0f)});
        for (int y = from.y; y <= to.y; ++y) {
            const float l = render_test::luminance(p.at(kWidth / 2 + 3, y));
            // Only a jump between neighbouring rows counts, so slow shading along the slab does
            // not. The negative start value keeps the first row from being compared with nothing.
            if (previous >= 0.0f && std::abs(l - previous) > 0.06f) ++steps;
            previous = l;
        }
        if (c.checkered) EXPECT_GE(steps, 1) << c.name;
        else EXPECT_EQ(steps, 0) << c.name;
        world->destroy(e);
        world->step(0.0f);
    }
}

TEST_F(SceneRenderTest, ElementsCastASoftShadowOnTheFloorBeneathThem) {
    camera->transform().setPosition({0.0f, 6.0f, -4.0f});
    camera->transform().setEulerAngles({50.0f, 0.0f, 0.0f});
    eng::Entity* floor = world->createEntity("Floor");
    // Half the thickness below zero puts the floor's top at y = 0, the height used for the
    // projected points.
    floor->transform().setPosition({0.0f, -0.05f, 10.0f});
    auto* slab = floor->addComponent<eng::MeshRenderer>();
    slab->size = {4.0f, 0.1f, 40.0f};
    auto plain = std::make_shared<eng::Material>("Floor", "track");
    plain->setFloat("_FloorTone", 0.0f);  // one tone: only the shadow darkens it
    slab->setMaterial(plain);
    eng::Entity* element = world->createEntity("Element");
    element->transform().setPosition({0.0f, 1.5f, 2.0f});
    auto* box = element->addComponent<eng::MeshRenderer>();
    box->size = {0.6f, 0.6f, 0.6f};
    // The box does not hide the point beneath it. The line of sight from (0, 6, -4) passes the
    // box's heights, 1.8 to 1.2, at z = 0.2 to 0.8, while the box begins at z = 1.7.
    const glm::ivec2 under = project({0.0f, 0.0f, 2.0f}), aside = project({1.5f, 0.0f, 2.0f});
    // The box is drawn in both pictures and only its casting changes, so a difference on the floor
    // is the shadow's. The point 1.5 units to the side must stay as it was.
    box->castShadows = false;
    const Picture without = draw();
    box->castShadows = true;
    const Picture with = draw();
    EXPECT_LT(render_test::luminance(with.at(under.x, under.y)), render_test::luminance(without.at(under.x, under.y)) - 0.03f);
    EXPECT_NEAR(render_test::luminance(with.at(aside.x, aside.y)), render_test::luminance(without.at(aside.x, aside.y)), 0.01f);
}

// A renderer without the light's depth picture (a software rasteriser's) draws the floors in full
// light, as one with the picture does where nothing casts into it, and stays free of GL errors.
TEST_F(SceneRenderTest, WithoutTheShadowMapFloorsDrawAsWhereNothingCasts) {
    camera->transform().setPosition({0.0f, 6.0f, -4.0f});
    camera->transform().setEulerAngles({50.0f, 0.0f, 0.0f});
    auto* slab = world->createEntity("Floor")->addComponent<eng::MeshRenderer>();
    slab->entity().transform().setPosition({0.0f, -0.05f, 10.0f});
    slab->size = {4.0f, 0.1f, 40.0f};
    slab->setMaterial(std::make_shared<eng::Material>("Floor", "track"));
    auto* box = world->createEntity("Element")->addComponent<eng::MeshRenderer>();
    box->entity().transform().setPosition({0.0f, 1.5f, 2.0f});
    box->size = {0.6f, 0.6f, 0.6f};
    box->castShadows = false;  // nothing in the picture: the floors are lit alike
    const Picture lit = draw();
    render::RendererOptions options;
    // Size 0 goes without the map, while the process's renderer, which drew `lit`, has one of
    // 1024.
    options.shadowMapSize = 0;
    const auto withoutMap = render_test::makeRenderer(options);
    // Must stop here on null: render_test::draw would fall back to the process's renderer, and the
    // test would compare that renderer with itself.
    ASSERT_TRUE(withoutMap);
    const Picture unshadowed = render_test::draw(*world, kWidth, kHeight, 0, withoutMap.get());
    EXPECT_EQ(unshadowed.glError, 0u);
    // The loop below indexes both pictures with one counter, so their sizes have to agree first.
    ASSERT_EQ(unshadowed.rgba.size(), lit.rgba.size());
    int differing = 0;
    // Compares byte by byte and lets a difference of 1 out of 255 pass as rounding.
    for (size_t i = 0; i < lit.rgba.size(); ++i) differing += std::abs(int(lit.rgba[i]) - int(unshadowed.rgba[i])) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// A tall post casts its shadow across the floor on the side away from the sun, wherever the sun
// turns; figures keep only their round shadows under the feet, and nothing casts with castShadows off.
TEST_F(SceneRenderTest, ElementsCastTheirShadowAcrossTheFloorAwayFromTheLight) {
    camera->transform().setPosition({0.0f, 6.0f, -4.0f});
    camera->transform().setEulerAngles({50.0f, 0.0f, 0.0f});
    eng::DirectionalLight* sun = eng::DirectionalLight::main(*world);
    eng::Entity* floor = world->createEntity("Floor");
    floor->transform().setPosition({0.0f, -0.05f, 10.0f});
    auto* slab = floor->addComponent<eng::MeshRenderer>();
    slab->size = {8.0f, 0.1f, 40.0f};
    auto plain = std::make_shared<eng::Material>("Floor", "track");
    plain->setFloat("_FloorTone", 0.0f);  // one tone: only shadows darken it
    slab->setMaterial(plain);
    eng::Entity* element = world->createEntity("Post");
    element->transform().setPosition({0.0f, 1.0f, 3.0f});
    auto* post = element->addComponent<eng::MeshRenderer>();
    post->size = {0.25f, 2.0f, 0.25f};
    // Where the sun's ray through the post's upper half meets the floor, and that point mirrored
    // through the post (toward the sun).
    auto shadowSide = [&](float sign) {
        const glm::vec3 top(0.0f, 1.4f, 3.0f), toLight = -sun->direction();
        // Follows the ray down to y = 0. With toLight = (-0.6, 0.8, 0) the factor is 1.4 / 0.8 =
        // 1.75 and the hit is (1.05, 0, 3); a sign of -1 gives (-1.05, 0, 3).
        const glm::vec3 hit = top - toLight * (top.y / toLight.y);
        return project(glm::vec3(0.0f, 0.0f, 3.0f) + sign * (hit - glm::vec3(0.0f, 0.0f, 3.0f)));
    };
    struct Case {
        const char* name;
        glm::vec3 sunAngles;
    };
    for (const Case& c : {Case{"sun behind on the left", {50.0f, 30.0f, 0.0f}}, Case{"sun behind on the right", {50.0f, -30.0f, 0.0f}},
                          Case{"sun low ahead", {35.0f, 160.0f, 0.0f}}}) {
        sun->transform().setEulerAngles(c.sunAngles);
        const glm::ivec2 away = shadowSide(1.0f), toward = shadowSide(-1.0f);
        // Picture::at does not check its range, so a camera or sun angle that moves the shadow out
        // of view has to stop the test here.
        ASSERT_TRUE(away.x > 0 && away.x < kWidth && away.y > 0 && away.y < kHeight) << c.name;
        post->castShadows = false;
        const Picture without = draw();
        post->castShadows = true;
        const Picture with = draw();
        // The counter belongs to the latest drawing, the one with casting on, so it has to be read
        // before anything else is drawn.
        EXPECT_GT(render_test::gpu().renderer->stats().shadowCasters, 0) << c.name;
        EXPECT_LT(render_test::luminance(with.at(away.x, away.y)), render_test::luminance(without.at(away.x, away.y)) - 0.1f)
            << c.name;
        EXPECT_NEAR(render_test::luminance(with.at(toward.x, toward.y)), render_test::luminance(without.at(toward.x, toward.y)), 0.01f)
            << c.name;
    }

    // A figure as tall as the post, standing in its place, darkens nothing away from its feet.
    element->setActive(false);
    // The sun still has the last case's angles, so this is where the post's shadow lay in that
    // case.
    const glm::ivec2 away = shadowSide(1.0f);
    const Picture empty = draw();
    addFigure({0.0f, 1.0f, 3.0f});
    const Picture figure = draw();
    // The figure must not enter the shadow map at all; an unchanged pixel alone could also mean
    // that its shadow fell somewhere else.
    EXPECT_EQ(render_test::gpu().renderer->stats().shadowCasters, 0);
    EXPECT_NEAR(render_test::luminance(figure.at(away.x, away.y)), render_test::luminance(empty.at(away.x, away.y)), 0.01f);
}

// Colour areas and paint gates carry their colour's pattern ("_Pattern" 1 to 5) for players who cannot
// tell the colours apart: every pattern breaks the plain surface up; none leaves it plain.
TEST_F(SceneRenderTest, AColoursPatternShowsOverItsSurface) {
    camera->transform().setPosition({0.0f, 6.0f, -4.0f});
    camera->transform().setEulerAngles({50.0f, 0.0f, 0.0f});
    for (int pattern = 0; pattern <= 5; ++pattern) {
        eng::Entity* e = world->createEntity("Area");
        e->transform().setPosition({0.0f, 0.0f, 2.0f});
        auto* mesh = e->addComponent<eng::MeshRenderer>();
        mesh->size = {3.0f, 0.02f, 3.0f};
        auto material = std::make_shared<eng::Material>("Area", "toon");
        material->setColor({0.92f, 0.18f, 0.16f, 1.0f});
        material->setFloat("_Pattern", static_cast<float>(pattern));
        mesh->setMaterial(material);
        const Picture p = draw();
        int steps = 0;  // over a few rows a third of a cell apart, so dots are crossed too
        for (float z : {1.93f, 2.0f, 2.07f, 2.14f}) {
            const glm::ivec2 row = project({0.0f, 0.01f, z});
            // The slab reaches from -1.5 to 1.5, so stopping at 1.3 keeps its edges, which would
            // count as jumps, out of the row.
            const int from = project({-1.3f, 0.01f, z}).x, to = project({1.3f, 0.01f, z}).x;
            // Starts afresh for each row, so the change from the end of one row to the start of
            // the next is not taken for a step.
            float previous = -1.0f;
            for (int x = from; x <= to; ++x) {
                const float l = render_test::luminance(p.at(x, row.y));
                if (previous >= 0.0f && std::abs(l - previous) > 0.06f) ++steps;
                previous = l;
            }
        }
        // Steps are added up over the four rows. Two is what a single mark gives when a row enters
        // and leaves it.
        if (pattern == 0) EXPECT_EQ(steps, 0);
        else EXPECT_GE(steps, 2) << "pattern " << pattern;
        world->destroy(e);
        world->step(0.0f);
    }
}

TEST_F(SceneRenderTest, EveryKindOfThingDrawsWithoutGlErrors) {
    // A browser's WebGL2 refuses what a desktop driver lets pass: any GL error is a fault.
    while (render::gl.GetError() != 0) {  // left over from earlier tests in this process
    }
    eng::SkinnedMeshRenderer* figure = addFigure({0.0f, 1.0f, 0.0f});
    figure->entity().addComponent<eng::Animator>()->setController("Animators/Stackman");
    float x = -3.0f;
    // Goes through the engine's own list, so a newly added mesh kind is covered without touching
    // this test.
    for (const std::string& kind : eng::meshKinds()) {
        eng::Entity* e = world->createEntity(kind);
        e->transform().setPosition({x, 0.5f, 3.0f});
        x += 0.5f;
        auto* mesh = e->addComponent<eng::MeshRenderer>();
        mesh->mesh = kind;
        // The panel alone is translucent, which brings blended drawing into the same picture as
        // the opaque kinds.
        mesh->tint = {1.0f, 0.5f, 0.2f, kind == "panel" ? 0.5f : 1.0f};
    }
    eng::Entity* bus = world->createEntity("Bus");
    auto* body = bus->addComponent<eng::SkinnedMeshRenderer>();
    body->mesh = "bus";
    // A weight other than zero, so that the bus is drawn with its shape deformed.
    body->setBlendShapeWeight(0, 40.0f);
    eng::Entity* burst = world->createEntity("Burst");
    burst->addComponent<eng::ParticleEffect>();
    eng::Entity* label = world->createEntity("Label");
    label->addComponent<eng::WorldText>()->text = "+12";
    eng::Entity* canvas = addScreenCanvas();
    addElement(canvas, {0.0f, 0.0f}, {200.0f, 80.0f})->addComponent<eng::Image>()->sprite = "button";
    addElement(canvas, {0.0f, 0.0f}, {200.0f, 80.0f})->addComponent<eng::Text>()->text = "Not enough money!";
    // Gives the animator and the particle effect a moment of simulation before they are drawn.
    world->step(1.0f / 60.0f);
    EXPECT_EQ(draw().glError, 0u);
    EXPECT_EQ(render_test::draw(*world, kWidth, kHeight, 4).glError, 0u);  // multisampled, resolved on read-back
}

TEST_F(SceneRenderTest, ScreenImageScalesWithTheCanvas) {
    eng::Entity* canvas = addScreenCanvas();
    eng::Entity* panel = world->createEntity("Panel", &canvas->transform());
    auto* rect = panel->addComponent<eng::RectTransform>();
    // With both anchors and the pivot at the lower left corner, the position is measured from the
    // canvas's corner to the square's own corner.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.0f};
    rect->anchoredPosition = {100.0f, 100.0f};
    rect->sizeDelta = {100.0f, 100.0f};
    panel->addComponent<eng::Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
    const Picture p = draw();  // half the 720x1280 reference: the square lands at 50..100 pixels
    auto red = [](glm::vec3 c) { return c.x > 0.9f && c.y < 0.1f && c.z < 0.1f; };
    // An exact count is possible because the edges fall on whole pixels, leaving no half-covered
    // border. Together with the count over the whole picture, it fixes both the size and the place
    // of the square.
    EXPECT_EQ(p.count(50, 50, 100, 100, red), 50 * 50);
    EXPECT_EQ(p.count(0, 0, kWidth, kHeight, red), 50 * 50);
}

}  // namespace
