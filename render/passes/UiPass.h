#pragma once
#include <string>

#include "engine/ui/Rect2D.h"
#include "render/passes/FrameView.h"
#include "render/passes/QuadBatch.h"
#include "render/scene/FrameScene.h"

namespace eng {
class Entity;
class Text;
class World;
}  // namespace eng

namespace render {

class FontAtlas;

// Flat things: sprites, world texts and world canvases in the 3D view, then the screen canvases
// (images, buttons' images and texts) laid out by engine/ui and scaled to the picture.
class UiPass {
public:
    bool init(std::string& error) { return batch_.init(error); }
    void drawWorld(eng::World& world, const FrameScene& scene, FontAtlas& font);
    // The sprites and texts of the badges drawn over the scene.
    void drawOverlay(const FrameScene& scene, FontAtlas& font);
    void drawScreen(eng::World& world, const FrameView& view, FontAtlas& font);

    // Adds one text, laid out in `rect` of a plane (its own units), to a batch. Texts in the world
    // get a wide dark rim; screen texts only when they are light.
    static void addText(QuadBatch& batch, FontAtlas& font, const eng::Text& text, const eng::Rect2D& rect,
                        const PlaneMap& plane, bool inWorld = false);
    size_t lastScreenQuads() const { return screenQuads_; }

private:
    void addFlatThings(const std::vector<SpriteDraw>& sprites, const std::vector<WorldTextDraw>& texts,
                       const glm::vec3& cameraPosition, FontAtlas& font);
    void addElement(const eng::Entity& element, const PlaneMap& plane, const eng::Rect2D& rect, FontAtlas& font);
    QuadBatch batch_;
    size_t screenQuads_ = 0;
};

}  // namespace render
