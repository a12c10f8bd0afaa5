#include "render/passes/UiPass.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WorldText.h"
#include "render/gl/GlFunctions.h"
#include "render/text/FontAtlas.h"
#include "render/text/TextLayout.h"

namespace render {

namespace {

// Glyph weight: a little bolder than the font's own strokes, so labels read at a glance.
constexpr float kBoldness = 0.06f;
// Light texts get a dark rim (in distance units: 0.5 is the outline of the letter).
constexpr float kRim = 0.16f;
// Texts in the world lie over floors of every colour: all of them get a wide dark rim.
constexpr float kWorldRim = 0.3f;

float luminance(const glm::vec4& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

// The plane map of a layout on a screen canvas (pixels) or a world canvas (world space).
PlaneMap planeOf(const eng::RectTransform::Layout& layout) {
    const eng::Affine2D& a = layout.toCanvas;
    PlaneMap flat{glm::vec3(a.origin, 0.0f), glm::vec3(a.x, 0.0f), glm::vec3(a.y, 0.0f)};
    if (layout.canvas->isScreenSpace()) return flat;
    const eng::Transform& t = layout.canvas->transform();
    const glm::vec3 o = t.transformPoint(flat.origin);
    return {o, t.transformPoint(flat.origin + flat.axisX) - o, t.transformPoint(flat.origin + flat.axisY) - o};
}

// Images named like a disc draw round; any other sprite gets rounded corners; a plain colour
// (no sprite) stays a sharp rectangle, as full-screen fades and panels expect.
void addImage(QuadBatch& batch, const eng::Image& image, const eng::Rect2D& rect, const PlaneMap& plane) {
    glm::vec4 color = image.shownColor();
    eng::Rect2D r = rect;
    r.max.x = r.min.x + r.width() * image.shownFill();
    std::string name = image.sprite;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("circle") != std::string::npos || name.find("dot") != std::string::npos ||
        name.find("round") != std::string::npos) {
        batch.addRect(plane, r.min, r.max, color, 0.0f, QuadShape::Disc);
        return;
    }
    const float radius = name.empty() ? 0.0f : 0.22f * std::min(rect.width(), rect.height());
    batch.addRect(plane, r.min, r.max, color, radius);
}

void collectActive(const eng::Entity& e, std::vector<const eng::Entity*>& out) {
    if (!e.activeInHierarchy()) return;
    out.push_back(&e);
    for (const eng::EntityRef& child : e.transform().children()) {
        if (const eng::Entity* c = child.get()) collectActive(*c, out);
    }
}

}  // namespace

void UiPass::addText(QuadBatch& batch, FontAtlas& font, const eng::Text& text, const eng::Rect2D& rect,
                     const PlaneMap& plane, bool inWorld) {
    const glm::vec4 color = text.shownColor();
    if (text.text.empty() || color.w <= 0.002f) return;
    const TextLayoutResult laid =
        layoutText(font, text.text, text.fontSize, rect, text.horizontalAlignment, text.verticalAlignment);
    const float rim = inWorld ? kWorldRim : luminance(color) > 0.55f ? kRim : 0.0f;
    for (const PlacedGlyph& g : laid.glyphs) batch.addGlyph(plane, g.min, g.max, g.uvMin, g.uvMax, color, rim, kBoldness);
}

void UiPass::addElement(const eng::Entity& element, const PlaneMap& plane, const eng::Rect2D& rect, FontAtlas& font) {
    for (const auto& component : element.components()) {
        if (!component->enabled()) continue;
        if (auto* image = dynamic_cast<const eng::Image*>(component.get())) {
            addImage(batch_, *image, rect, plane);
        } else if (auto* text = dynamic_cast<const eng::Text*>(component.get())) {
            if (!dynamic_cast<const eng::WorldText*>(text)) addText(batch_, font, *text, rect, plane);
        }
    }
}

void UiPass::addFlatThings(const std::vector<SpriteDraw>& sprites, const std::vector<WorldTextDraw>& texts,
                           const glm::vec3& cameraPosition, FontAtlas& font) {
    // Far to near, so nearer labels blend over farther ones.
    struct Item {
        float depth;
        int kind;  // 0 sprite, 1 world text
        size_t index;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < sprites.size(); ++i) items.push_back({sprites[i].viewDepth, 0, i});
    for (size_t i = 0; i < texts.size(); ++i) items.push_back({texts[i].viewDepth, 1, i});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& item : items) {
        if (item.kind == 0) {
            const SpriteDraw& s = sprites[item.index];
            PlaneMap plane{s.corners[0], s.corners[3] - s.corners[0], s.corners[1] - s.corners[0]};
            batch_.addRect(plane, {0.0f, 0.0f}, {1.0f, 1.0f}, s.color, s.shape == 2 ? 0.0f : 0.2f,
                           s.shape == 2 ? QuadShape::Disc : QuadShape::Rect);
        } else {
            const WorldTextDraw& t = texts[item.index];
            const glm::vec2 size = t.box.size();
            if (size.x <= 0.0f || size.y <= 0.0f) continue;
            PlaneMap plane;
            plane.axisX = (t.corners[3] - t.corners[0]) / size.x;
            plane.axisY = (t.corners[1] - t.corners[0]) / size.y;
            // Seen from behind (a label passed, the camera turned round at the level end), a text
            // still reads left to right: its x axis turns about the box's centre.
            const glm::vec3 centre = 0.5f * (t.corners[0] + t.corners[2]);
            if (glm::dot(glm::cross(plane.axisY, plane.axisX), centre - cameraPosition) > 0.0f) plane.axisX = -plane.axisX;
            const glm::vec2 boxCentre = 0.5f * (t.box.min + t.box.max);
            plane.origin = centre - plane.axisX * boxCentre.x - plane.axisY * boxCentre.y;
            addText(batch_, font, *t.text, t.box, plane, true);
        }
    }
}

void UiPass::drawWorld(eng::World& world, const FrameScene& scene, FontAtlas& font) {
    addFlatThings(scene.sprites, scene.worldTexts, scene.camera.position, font);
    // Panels placed in the world (world canvases).
    if (eng::UISystem* ui = world.findSystem<eng::UISystem>()) {
        for (eng::Canvas* canvas : ui->worldCanvases()) {
            std::vector<const eng::Entity*> elements;
            collectActive(canvas->entity(), elements);
            for (const eng::Entity* e : elements) {
                std::optional<eng::RectTransform::Layout> layout = eng::RectTransform::layoutOf(*e);
                if (layout) addElement(*e, planeOf(*layout), layout->shown, font);
            }
        }
    }
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    batch_.flush(scene.camera.viewProjection, font);
    gl.DepthMask(GL_TRUE);
}

void UiPass::drawOverlay(const FrameScene& scene, FontAtlas& font) {
    addFlatThings(scene.overlay.sprites, scene.overlay.worldTexts, scene.camera.position, font);
    if (batch_.quadCount() == 0) return;
    // The overlay's own shapes were drawn into a cleared depth: the badge's backing and text go over them.
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    batch_.flush(scene.camera.viewProjection, font);
    gl.DepthMask(GL_TRUE);
}

void UiPass::drawScreen(eng::World& world, const FrameView& view, FontAtlas& font) {
    screenQuads_ = 0;
    eng::UISystem* ui = world.findSystem<eng::UISystem>();
    if (!ui) return;
    for (eng::Entity* e : ui->screenElementsBackToFront()) {
        std::optional<eng::RectTransform::Layout> layout = eng::RectTransform::layoutOf(*e);
        if (layout) addElement(*e, planeOf(*layout), layout->shown, font);
    }
    screenQuads_ = batch_.quadCount();
    // Layouts are in the pixels of the screen the world was told about; the picture may differ.
    const eng::Input& input = world.input();
    const float w = static_cast<float>(std::max(1, input.screenWidth()));
    const float h = static_cast<float>(std::max(1, input.screenHeight()));
    (void)view;
    gl.Disable(GL_DEPTH_TEST);
    batch_.flush(glm::orthoLH_NO(0.0f, w, 0.0f, h, -1.0f, 1.0f), font);
}

}  // namespace render
