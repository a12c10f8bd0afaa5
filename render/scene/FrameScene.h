#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Rect2D.h"
#include "render/passes/InstanceLayout.h"
#include "render/stickman/StickmanPose.h"

namespace eng {
class Text;
}

namespace render {

// Everything one frame draws, read from the world by SceneCollector (plain data: passes never
// touch the world).

struct CameraView {
    glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    glm::vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000.0f;
};

struct LightView {
    glm::vec3 toLight{0.35f, 0.85f, -0.4f};  // unit vector toward the sun
    glm::vec3 color{1.0f};
    float shadowStrength = 1.0f;
};

// A shape of the track (MeshRenderer, or SkinnedMeshRenderer of a non-figure kind).
struct ShapeDraw {
    std::string kind;
    glm::vec3 meshSize{1.0f};  // for kinds whose mesh is built for a size
    glm::mat4 model{1.0f};     // unit shape to world (size included)
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // world units; 0 = none
    layout::Mode mode = layout::Toon;
    float checkerSize = 1.0f;
    float swell = 0.0f;  // push along normals, unit-shape units (blend shape 0)
    float floorTone = layout::kDefaultFloorTone;  // floors: the other cells' tone (see layout::kToneBase)
    bool castsShadow = false;
    float viewDepth = 0.0f;
};

// A posed stickman.
struct FigureDraw {
    glm::mat4 model{1.0f};  // figure units to world
    StickmanPose pose;
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // world units
    glm::vec3 feet{0.0f};
    float height = 1.0f;    // world units
    bool grounded = true;   // stands on something: gets a round shadow
};

// A soft round shadow on the floor under a track element: centre on the floor, radii across and
// along, and its darkness (fainter the higher the element hangs).
struct BlobShadow {
    glm::vec3 centre{0.0f};
    glm::vec2 radii{0.1f};
    float strength = 1.0f;
};

struct ParticleDraw {
    glm::vec3 position{0.0f};
    float size = 0.1f;
    glm::vec4 color{1.0f};
};

// A flat quad in the world: corners bottom-left, top-left, top-right, bottom-right.
struct SpriteDraw {
    std::array<glm::vec3, 4> corners{};
    glm::vec4 color{1.0f};
    int shape = 0;  // 0 rounded rectangle, 2 disc
    float viewDepth = 0.0f;
};

// A text in the world: its box in its own units and where those corners lie in the world.
struct WorldTextDraw {
    const eng::Text* text = nullptr;
    eng::Rect2D box;
    std::array<glm::vec3, 4> corners{};
    float viewDepth = 0.0f;
};

// What is drawn over everything else (badges that must always read), in its own depth.
struct OverlayDraws {
    std::vector<ShapeDraw> shapes;
    std::vector<SpriteDraw> sprites;
    std::vector<WorldTextDraw> worldTexts;
    bool empty() const { return shapes.empty() && sprites.empty() && worldTexts.empty(); }
};

// The sky's gradient and the fog (the scene's Environment, else the game's usual look).
struct SkyView {
    glm::vec3 top{0.53f, 0.76f, 0.96f};
    glm::vec3 horizon{0.86f, 0.94f, 1.0f};
    glm::vec2 fog{45.0f, 140.0f};
};

struct FrameScene {
    bool hasCamera = false;
    CameraView camera;
    SkyView sky;
    float aspect = 1.0f;  // the picture's width over its height
    LightView light;
    std::vector<ShapeDraw> shapes;
    std::vector<FigureDraw> figures;
    std::vector<ParticleDraw> particles;
    std::vector<SpriteDraw> sprites;
    std::vector<WorldTextDraw> worldTexts;
    std::vector<BlobShadow> elementShadows;
    OverlayDraws overlay;
};

}  // namespace render
