/*
 * Turns the world's active entities and enabled components into the flat lists a frame is drawn
 * from. The camera is read first, because the depth stored with shapes, sprites and texts is
 * measured from it. One walk over the entities then fills the lists, while Owners records which
 * entity made each shape, sprite and text. After the walk, soft shadows are placed under shapes,
 * badge parts move to the overlay lists and text sizes are capped, in that order.
 */
#include "render/scene/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DirectionalLight.h"
#include "engine/graphics/Environment.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/ui/WorldText.h"
#include "render/mesh/ShapeLibrary.h"
#include "render/scene/ScreenFit.h"
#include "render/stickman/StickmanRig.h"

namespace render {

namespace {

const glm::vec4 kDefaultOutline(0.07f, 0.07f, 0.11f, 1.0f);
// "_Outline" is authored as 12 for a shown outline: that is 12 x this share of a figure's
// height (or of a world unit, for shapes).
constexpr float kOutlineUnit = 0.0022f;
// World size of one cell of a colour pattern, unless the material gives "_PatternSize".
constexpr float kPatternCell = 0.22f;

// Applied to a point from right to left: scale, then rotation, then translation.
glm::mat4 entityMatrix(const eng::Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossyScale());
}

struct Surface {
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor = kDefaultOutline;
    float outline = 0.0f;  // the material's "_Outline"
    layout::Mode mode = layout::Toon;
    float checkerSize = 1.0f;
    float floorTone = layout::kDefaultFloorTone;
    bool plain = true;  // the material names no shader of its own ("standard")
};

// Reads a material in steps where later ones win: colour and outline, then the shader's mode, then
// a colour pattern that can replace that mode. Without a material the result is the tint alone,
// still in Toon mode and plain, so addShape may still checker it.
Surface surfaceOf(const eng::Renderer& renderer, const glm::vec4& tint) {
    Surface s;
    eng::MaterialPtr m = renderer.sharedMaterial();
    if (!m) {
        s.color = tint;
        return s;
    }
    s.color = m->color() * tint;
    if (m->hasFloat("_Outline")) s.outline = std::max(0.0f, m->getFloat("_Outline"));
    if (m->hasColor("_OutlineColor")) s.outlineColor = m->getColor("_OutlineColor");
    const std::string& shader = m->shader();
    s.plain = shader == "standard";
    if (shader == "checker" || shader == "track") {
        // "_FloorPattern": 0 checks, 1 bands across, 2 lanes along, 3 turned tiles; "_FloorTone":
        // the other cells' tone, -1 (black) to 1 (white).
        const int pattern = m->hasFloat("_FloorPattern") ? static_cast<int>(m->getFloat("_FloorPattern") + 0.5f) : 0;
        // Pattern 1 maps to FloorBands itself and 2 to the mode after it; 0 or a number out of
        // range falls back to checks. The 0.5 added before the cast rounds, so 1.6 counts as 2.
        s.mode = pattern >= 1 && pattern < layout::kFloorPatternCount
                     ? static_cast<layout::Mode>(layout::FloorBands + pattern - 1)
                     : layout::Checker;
        if (m->hasFloat("_CheckerSize")) s.checkerSize = std::max(0.05f, m->getFloat("_CheckerSize"));
        if (m->hasFloat("_FloorTone")) s.floorTone = std::clamp(m->getFloat("_FloorTone"), -1.0f, 1.0f);
    } else if (shader == "unlit") {
        s.mode = layout::Unlit;
    } else if (shader == "missing") {
        s.mode = layout::Unlit;
        // The material's colour and the tint are both dropped, so the shape shows as opaque
        // magenta whatever they were.
        s.color = glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
    }
    // A colour's pattern for players who cannot tell the colours apart ("_Pattern" 1.., 0 none).
    if (s.mode != layout::Unlit && m->hasFloat("_Pattern")) {
        const int pattern = static_cast<int>(m->getFloat("_Pattern") + 0.5f);
        if (pattern >= 1 && pattern <= layout::kPatternCount) {
            s.mode = static_cast<layout::Mode>(layout::PatternFirst + pattern - 1);
            // The pattern's cell size shares the field with the floor's checker size, so a pattern
            // on a checker material discards its "_CheckerSize".
            s.checkerSize = m->hasFloat("_PatternSize") ? std::max(0.005f, m->getFloat("_PatternSize")) : kPatternCell;
            // A patterned shape must not be taken for a bare ground slab and checkered in
            // addShape.
            s.plain = false;
        }
    }
    return s;
}

// Falls back when there is no controller or it has no state of that name, so the caller has a
// length to pose with either way.
float stateLength(const eng::Animator& animator, const std::string& state, float fallback) {
    const eng::AnimatorController* controller = animator.controllerData();
    if (!controller) return fallback;
    int index = controller->findState(state);
    return index >= 0 ? controller->states()[static_cast<size_t>(index)].length : fallback;
}

// Poses the figure from the nearest animator on the entity or above it, or as a standing "Idle" at
// time 0 when there is none with a controller. During a transition the previous clip is posed at
// its own time and blended with the current one.
StickmanPose poseOf(const eng::Entity& entity, bool& grounded) {
    const eng::Animator* animator = entity.getComponentInParent<eng::Animator>();
    grounded = true;
    if (!animator || !animator->controllerData()) return poseForClip("Idle", 0.0f, 1.0f);
    const std::string clip = animator->currentClipName();
    StickmanPose pose = poseForClip(clip, animator->poseTime(), animator->currentClipLength());
    if (animator->isInTransition()) {
        const float length = stateLength(*animator, animator->previousStateName(), 1.0f);
        StickmanPose before = poseForClip(animator->previousClipName(), animator->previousPoseTime(), length);
        pose = blendPoses(before, pose, animator->blendWeight());
    }
    // Judged by the current clip alone: a figure blending from "Hang" to another clip, other than
    // "Fly", counts as grounded from the start of the blend.
    grounded = clip != "Hang" && clip != "Fly";
    return pose;
}

void addFigure(const eng::Renderer& renderer, const glm::vec3& size, const glm::vec4& tint, FrameScene& out) {
    const eng::Entity& entity = renderer.entity();
    const Surface s = surfaceOf(renderer, tint);
    FigureDraw f;
    // Scaled to the renderer's height (the width follows, so the figure keeps its build) and
    // centred on the entity like every mesh kind's bounding box.
    const float fit = size.y / StickmanRig::kHeight;
    // The figure is first lowered by half its height, since its origin is at the feet, then
    // scaled, then placed by the entity.
    f.model = entityMatrix(entity.transform()) * glm::scale(glm::mat4(1.0f), glm::vec3(fit)) *
              glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.5f * StickmanRig::kHeight, 0.0f));
    f.pose = poseOf(entity, f.grounded);
    f.color = s.color;
    f.outlineColor = s.outlineColor;
    // The length of the matrix's y column is the total vertical scale. With size.y 1.8 and an
    // entity scale of 2, the rig's height cancels out and the figure is 3.6 units tall.
    f.height = glm::length(glm::vec3(f.model[1])) * StickmanRig::kHeight;
    f.outlineWidth = s.outline * kOutlineUnit * f.height;
    // The translation column is where the figure's origin, its feet, lands in the world, not the
    // entity's centre.
    f.feet = glm::vec3(f.model[3]);
    out.figures.push_back(f);
}

// Adds one entry to out.shapes and returns true; the caller then records the owner, which keeps
// the two lists in step.
bool addShape(const eng::Renderer& renderer, const std::string& kind, const glm::vec3& size, const glm::vec4& tint,
              float swell, FrameScene& out) {
    const Surface s = surfaceOf(renderer, tint);
    ShapeDraw d;
    d.kind = kind;
    d.meshSize = size;
    // A mesh built for its size already has it in its vertices, so scaling by size again would
    // apply it twice.
    const glm::vec3 scale = ShapeLibrary::builtForSize(kind) ? glm::vec3(1.0f) : size;
    d.model = entityMatrix(renderer.transform()) * glm::scale(glm::mat4(1.0f), scale);
    d.color = s.color;
    d.outlineColor = s.outlineColor;
    d.outlineWidth = s.outline * kOutlineUnit;
    d.mode = s.mode;
    d.checkerSize = s.checkerSize;
    d.floorTone = s.floorTone;
    d.castsShadow = renderer.castShadows;
    d.swell = swell;
    // The track's look: a ground-like slab (wide, long and thin) whose material picks no shader
    // of its own is checkered, about four cells across.
    if (s.mode == layout::Toon && s.plain && (kind == "box" || kind == "plane")) {
        const glm::vec3 extent = size * renderer.transform().lossyScale();
        // Measured along the shape's own axes, rotation ignored. A slab of 6 by 0.2 by 40 covers
        // 240 square units and gets cells of 6 / 4 = 1.5; one 20 wide would get 5, which the clamp
        // brings down to 2.
        if (extent.x * extent.z >= 20.0f && extent.y <= 0.5f && extent.x >= 1.0f && extent.z >= 1.0f) {
            d.mode = layout::Checker;
            d.checkerSize = std::clamp(std::min(extent.x, extent.z) / 4.0f, 0.3f, 2.0f);
        }
    }
    // Distance along the camera's forward axis, not straight-line distance; it is negative for
    // shapes whose centre lies behind the camera.
    d.viewDepth = glm::dot(glm::vec3(d.model[3]) - out.camera.position, out.camera.forward);
    out.shapes.push_back(d);
    return true;
}

void addParticles(const eng::ParticleEffect& effect, FrameScene& out) {
    for (const eng::Particle& p : effect.particles()) {
        // A particle with almost no lifetime counts as finished, which avoids dividing by zero and
        // drops it below.
        const float life = p.lifetime > 1e-4f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        // Full size for most of the life, then shrinking away.
        const float fade = 1.0f - std::clamp((life - 0.65f) / 0.35f, 0.0f, 1.0f);
        if (fade <= 0.0f || p.size <= 0.0f) continue;
        // Size falls to 0.4 of the full one rather than to nothing. At 0.825 of its life fade is
        // 0.5, so the particle is drawn at 0.7 of its size; at the end fade is 0 and it is
        // skipped.
        out.particles.push_back({p.position, p.size * (0.4f + 0.6f * fade), glm::vec4(glm::vec3(p.color), p.color.w)});
    }
}

bool addSprite(const eng::SpriteRenderer& sprite, FrameScene& out) {
    const eng::Transform& t = sprite.transform();
    const glm::vec2 h = sprite.size * 0.5f;
    SpriteDraw d;
    // The order matters: drawing takes corner 0 as the origin, corner 3 as the end of the x axis
    // and corner 1 as the end of the y axis.
    d.corners = {t.transformPoint({-h.x, -h.y, 0.0f}), t.transformPoint({-h.x, h.y, 0.0f}),
                 t.transformPoint({h.x, h.y, 0.0f}), t.transformPoint({h.x, -h.y, 0.0f})};
    eng::MaterialPtr m = sprite.sharedMaterial();
    d.color = sprite.color * (m ? m->color() : glm::vec4(1.0f));
    std::string name = sprite.sprite;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    d.shape = name.find("circle") != std::string::npos || name.find("dot") != std::string::npos ? 2 : 0;
    d.viewDepth = glm::dot(t.position() - out.camera.position, out.camera.forward);
    // An invisible sprite is refused, and the caller must then record no owner for it.
    if (d.color.w <= 0.002f) return false;
    out.sprites.push_back(d);
    return true;
}

bool addWorldText(const eng::WorldText& text, FrameScene& out) {
    if (text.text.empty() || text.shownAlpha() <= 0.002f) return false;
    WorldTextDraw d;
    // Only a pointer to the component is kept, so the scene must be drawn before that text is
    // destroyed.
    d.text = &text;
    d.box = {-text.size * 0.5f, text.size * 0.5f};
    d.corners = text.worldCorners();
    d.viewDepth = glm::dot(text.transform().position() - out.camera.position, out.camera.forward);
    out.worldTexts.push_back(d);
    return true;
}

// The entities that made each shape, sprite and world text, and the badges drawn over the scene.
struct Owners {
    // Entry i names the entity behind entry i of the matching list in FrameScene. The match holds
    // until liftOverlays compacts those lists.
    std::vector<const eng::Entity*> shapes, sprites, texts;
    std::vector<const eng::WorldText*> overlayRoots;
};

ScreenFit fitOf(const FrameScene& out, const WorldTextDraw& d, bool keepOnScreen) {
    return ScreenFit::forText(out.camera, out.aspect, d.corners, d.box.size(), d.text->fontSize, keepOnScreen);
}

void applyFit(const ScreenFit& fit, WorldTextDraw& d) {
    for (glm::vec3& corner : d.corners) corner = fit.apply(corner);
}

// Moves what lies under an overlay badge (the badge's entity and its descendants) into the overlay
// lists, fitted with the badge: scaled to its screen size and kept inside the screen.
void liftOverlays(const Owners& owners, FrameScene& out) {
    if (owners.overlayRoots.empty()) return;
    std::map<const eng::Entity*, ScreenFit> fits;
    for (const eng::WorldText* root : owners.overlayRoots) {
        // The badge's box is built from the component itself rather than looked up in
        // out.worldTexts, because a badge with empty or invisible text is not listed there and its
        // backing must still be fitted.
        WorldTextDraw d;
        d.text = root;
        d.box = {-root->size * 0.5f, root->size * 0.5f};
        d.corners = root->worldCorners();
        fits[&root->entity()] = fitOf(out, d, true);
    }
    // Climbs from the entity through its parents, so a badge nested in another uses its own fit,
    // the nearest one. Null means the entity belongs to no badge.
    auto fitFor = [&fits](const eng::Entity* e) -> const ScreenFit* {
        for (const eng::Transform* t = &e->transform(); t; t = t->parent())
            if (auto it = fits.find(&t->entity()); it != fits.end()) return &it->second;
        return nullptr;
    };
    // Compacts the list in place and keeps the order of what stays. For A, B, C with B under a
    // badge, B is copied to the overlay list and C moves to slot 1. The write index never passes
    // the read index, so no unread entry is overwritten.
    auto split = [&](auto& list, auto& overlayList, const std::vector<const eng::Entity*>& made, auto&& fitOne) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (const ScreenFit* fit = fitFor(made[i])) {
                overlayList.push_back(list[i]);
                fitOne(*fit, overlayList.back());
            } else {
                list[kept++] = list[i];
            }
        }
        list.resize(kept);
    };
    // The fit acts on world positions, so it multiplies from the left, after the model matrix.
    split(out.shapes, out.overlay.shapes, owners.shapes, [](const ScreenFit& f, ShapeDraw& s) { s.model = f.matrix() * s.model; });
    split(out.sprites, out.overlay.sprites, owners.sprites, [](const ScreenFit& f, SpriteDraw& s) {
        for (glm::vec3& corner : s.corners) corner = f.apply(corner);
    });
    split(out.worldTexts, out.overlay.worldTexts, owners.texts, [](const ScreenFit& f, WorldTextDraw& t) { applyFit(f, t); });
}

// Soft shadows under the track's elements (figures get theirs from their feet): each opaque shape
// that casts one, smaller than a few units across, over the highest floor beneath it.
void addElementShadows(FrameScene& out) {
    struct Floor {
        // Corners seen from above: the y of these vectors holds the world's z.
        glm::vec2 lo, hi;
        float top;
    };
    std::vector<Floor> floors;
    // Half the world-aligned extent of a unit box under the matrix. A 2 by 2 box turned 45 degrees
    // about the vertical gives about 1.41 on x and z instead of 1.
    auto extentOf = [](const glm::mat4& m) {
        return 0.5f * glm::vec3(std::abs(m[0].x) + std::abs(m[1].x) + std::abs(m[2].x),
                                std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y),
                                std::abs(m[0].z) + std::abs(m[1].z) + std::abs(m[2].z));
    };
    for (const ShapeDraw& s : out.shapes) {
        if (!layout::isFloor(s.mode)) continue;
        const glm::vec3 c(s.model[3]), h = extentOf(s.model);
        floors.push_back({glm::vec2(c.x - h.x, c.z - h.z), glm::vec2(c.x + h.x, c.z + h.z), c.y + h.y});
    }
    if (floors.empty()) return;
    for (const ShapeDraw& s : out.shapes) {
        if (!s.castsShadow || layout::isFloor(s.mode) || s.color.w < 0.995f) continue;
        const glm::vec3 c(s.model[3]), h = extentOf(s.model);
        // These are half extents, so shapes more than 3.5 units across, or less than 0.06, get no
        // soft shadow.
        if (std::max(h.x, h.z) > 1.75f || std::max(h.x, h.z) < 0.03f) continue;
        const float bottom = c.y - h.y;
        const Floor* under = nullptr;
        for (const Floor& f : floors) {
            // Only the shape's centre has to be over the floor. The 0.05 lets a shape sunk
            // slightly into its floor still find it.
            if (c.x < f.lo.x || c.x > f.hi.x || c.z < f.lo.y || c.z > f.hi.y || f.top > bottom + 0.05f) continue;
            if (!under || f.top > under->top) under = &f;
        }
        if (!under) continue;
        // A shape sunk into the floor would give a negative height; it counts as touching.
        const float height = std::max(0.0f, bottom - under->top);
        // Full strength on the floor, 0.5 at a height of 1.5, and no less than 0.25 from 2.25
        // upwards.
        const float strength = std::clamp(1.0f - height / 3.0f, 0.25f, 1.0f);
        // Raised by 0.004 so that the shadow does not flicker against the floor's own surface, and
        // a little wider than the shape so that it shows around the foot.
        out.elementShadows.push_back({glm::vec3(c.x, under->top + 0.004f, c.z), glm::vec2(h.x, h.z) * 1.15f, strength});
    }
}

// No world text's letters taller than a share of the screen, however close it comes.
void capTextSizes(std::vector<WorldTextDraw>& texts, const FrameScene& out) {
    for (WorldTextDraw& d : texts) applyFit(fitOf(out, d, false), d);
}

// Fills the view from the main camera, or from a fixed one when there is none. In the second case
// hasCamera stays false, and ShadowMap::render draws no shadows.
void collectCamera(eng::World& world, float aspect, FrameScene& out) {
    CameraView& c = out.camera;
    if (eng::Camera* camera = eng::Camera::main(world)) {
        out.hasCamera = true;
        c.view = camera->viewMatrix();
        c.projection = camera->projectionMatrix(aspect);
        const eng::Transform& t = camera->transform();
        c.position = t.position();
        c.right = t.right();
        c.up = t.up();
        c.forward = t.forward();
        c.nearClip = camera->nearClip;
        c.farClip = camera->farClip;
    } else {
        // No camera in the scene: a view from behind and above the origin, so content still shows.
        c.position = glm::vec3(0.0f, 6.0f, -9.0f);
        c.forward = glm::normalize(glm::vec3(0.0f, -0.45f, 1.0f));
        c.right = glm::vec3(1, 0, 0);
        // The order of the cross product matters: with a forward of about (0, -0.41, 0.91) and
        // right along x it gives (0, 0.91, 0.41), pointing up; swapped, it would point down.
        c.up = glm::cross(c.forward, c.right);
        c.view = glm::lookAtLH(c.position, c.position + c.forward, glm::vec3(0, 1, 0));
        c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    }
    c.viewProjection = c.projection * c.view;
}

void collectLight(eng::World& world, FrameScene& out) {
    if (eng::DirectionalLight* light = eng::DirectionalLight::main(world)) {
        glm::vec3 d = light->direction();
        // Normalizing a direction of almost no length would yield invalid numbers, so the default
        // direction is kept then. The sign turns because the light's direction points away from
        // it.
        if (glm::dot(d, d) > 1e-8f) out.light.toLight = -glm::normalize(d);
        out.light.color = glm::vec3(light->color) * std::max(0.0f, light->intensity);
        out.light.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    } else {
        out.light.toLight = glm::normalize(out.light.toLight);
    }
}

}  // namespace

void SceneCollector::collect(eng::World& world, float aspect, FrameScene& out) {
    // Cleared, not replaced: the lists keep their memory from frame to frame.
    out.hasCamera = false;
    out.camera = CameraView();
    out.light = LightView();
    out.shapes.clear();
    out.figures.clear();
    out.particles.clear();
    out.sprites.clear();
    out.worldTexts.clear();
    out.elementShadows.clear();
    out.overlay.shapes.clear();
    out.overlay.sprites.clear();
    out.overlay.worldTexts.clear();
    out.aspect = aspect;
    out.sky = SkyView();
    Owners owners;
    // Must come before the walk over the entities, which measures depths from this camera.
    collectCamera(world, aspect, out);
    collectLight(world, out);
    for (eng::Entity* entity : world.entities()) {
        if (!entity->activeInHierarchy()) continue;
        for (const auto& component : entity->components()) {
            if (!component->enabled()) continue;
            eng::Component* c = component.get();
            if (auto* skinned = dynamic_cast<eng::SkinnedMeshRenderer*>(c)) {
                // Figures get no entry in Owners, so liftOverlays does not move them even when
                // they stand under a badge.
                if (skinned->mesh == "stickman") {
                    addFigure(*skinned, skinned->size, skinned->tint, out);
                } else if (addShape(*skinned, skinned->mesh, skinned->size, skinned->tint,
                                    0.0015f * skinned->getBlendShapeWeight(0), out)) {
                    // Blend shape 0 swells the body (the bus grows by 2 per step, up to about 100).
                    owners.shapes.push_back(entity);
                }
            } else if (auto* mesh = dynamic_cast<eng::MeshRenderer*>(c)) {
                if (mesh->mesh == "stickman") {
                    addFigure(*mesh, mesh->size, mesh->tint, out);
                } else if (addShape(*mesh, mesh->mesh, mesh->size, mesh->tint, 0.0f, out)) {
                    owners.shapes.push_back(entity);
                }
            } else if (auto* sprite = dynamic_cast<eng::SpriteRenderer*>(c)) {
                if (addSprite(*sprite, out)) owners.sprites.push_back(entity);
            } else if (auto* effect = dynamic_cast<eng::ParticleEffect*>(c)) {
                addParticles(*effect, out);
            } else if (auto* text = dynamic_cast<eng::WorldText*>(c)) {
                // Recorded before addWorldText can refuse the text, so a badge without visible
                // letters still lifts its children.
                if (text->overlay) owners.overlayRoots.push_back(text);
                if (addWorldText(*text, out)) owners.texts.push_back(entity);
            } else if (auto* environment = dynamic_cast<eng::Environment*>(c)) {
                out.sky = {glm::vec3(environment->skyTop), glm::vec3(environment->skyHorizon),
                           glm::max(environment->fog, glm::vec2(0.0f))};
                // Keeps the fog's end beyond its start, so that the range has a width: 50 and 50
                // become 50 and 51. With several environments, the last one visited sets the sky.
                if (out.sky.fog.y <= out.sky.fog.x) out.sky.fog.y = out.sky.fog.x + 1.0f;
            }
        }
    }
    addElementShadows(out);
    // Relies on the lists still matching Owners entry by entry, so no step before it may add, drop
    // or reorder shapes, sprites or texts.
    liftOverlays(owners, out);
    capTextSizes(out.worldTexts, out);
    capTextSizes(out.overlay.worldTexts, out);
}

}  // namespace render
