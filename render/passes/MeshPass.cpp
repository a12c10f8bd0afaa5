/*
 * Draws figures and shapes as instanced batches, with outlines, shadowed floors, blended shapes
 * and an overlay. Each drawing entry point clears the shared scratch vectors, then writeShape and
 * writeFigure append one header per instance plus its matrix rows, tied together by matrixBase. A
 * batch is a contiguous run of headers with the outlined instances in front, so the outline pass
 * draws just a prefix. The vectors are reused, so an entry point uploads and draws before the next
 * one refills them. drawOpaque also resets the statistics, so numbers added before it in a frame
 * are lost.
 */
#include "render/passes/MeshPass.h"

#include <algorithm>
#include <array>
#include <map>

#include "render/gl/GlFunctions.h"
#include "render/mesh/ShapeLibrary.h"
#include "render/passes/InstanceLayout.h"
#include "render/passes/Shaders.h"
#include "render/passes/ShadowMap.h"
#include "render/passes/ShadowRoles.h"
#include "render/stickman/StickmanRig.h"

namespace render {

namespace {

constexpr int kDataUnit = 0;
// Comes to four, one vertex attribute per vec4 of the header; a field added there needs another
// attribute location.
constexpr int kHeaderVec4s = sizeof(layout::InstanceHeader) / sizeof(glm::vec4);

// glm indexes columns first, so each texel gathers one row across the four columns, with the
// translation in w. The fourth row is dropped, which loses nothing for affine matrices but would
// break a projective one.
void pushRows(std::vector<glm::vec4>& out, const glm::mat4& m) {
    for (int row = 0; row < 3; ++row) out.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
}

// Divides shapes between drawOpaque and drawTransparent. Both use this one test, so no shape is
// drawn by the two of them.
bool transparent(const glm::vec4& color) { return color.w < 0.995f; }

// Shapes with equal keys share a mesh and a draw call. Kinds built for their size add it to the
// key, since capsules of length 2 and 3 need different geometry. std::to_string keeps six
// decimals, so sizes closer than that can share a key.
std::string batchKey(const ShapeDraw& s) {
    if (!ShapeLibrary::builtForSize(s.kind)) return s.kind;
    return s.kind + "/" + std::to_string(s.meshSize.x) + "/" + std::to_string(s.meshSize.y) + "/" +
           std::to_string(s.meshSize.z);
}

// Pixels per world unit at a view depth, for the picture's height.
float pixelsPerUnit(const FrameScene& scene, const FrameView& view, float depth) {
    // Clip space spans 2 over the picture's height, hence the half. With a projection scale of 2,
    // a height of 1280 and a depth of 10 this gives 2 * 0.5 * 1280 / 10 = 128 pixels per unit. The
    // lower limit on depth avoids dividing by zero or a negative number.
    return scene.camera.projection[1][1] * 0.5f * static_cast<float>(view.height) / std::max(depth, 1e-3f);
}

}  // namespace

MeshPass::~MeshPass() {
    // Calling a null function pointer would crash, so nothing is deleted when it is not loaded.
    // Otherwise the GL context that owns the buffers still has to be current.
    if (!gl.DeleteBuffers) return;
    for (HeaderBuffer* b : {&headerBuffer_, &casterHeaders_}) {
        if (b->buffer) gl.DeleteBuffers(1, &b->buffer);
    }
}

// Stops at the first program that fails to build. Without shadowMap the receiving program stays
// unbuilt, and drawOpaque then draws the floors with the plain one.
bool MeshPass::init(bool shadowMap, std::string& error) {
    if (!shaded_.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    // Without the light's depth picture nothing would ever be drawn through it (a start-up spared).
    if (shadowMap &&
        !shadedReceiving_.build("shadowed mesh", shaders::kMeshVertex, shaders::kMeshFragment, error, "#define SHADOW_MAP\n")) {
        return false;
    }
    if (!outline_.build("outline", shaders::kMeshVertex, shaders::kOutlineFragment, error, "#define OUTLINE\n")) {
        return false;
    }
    for (int level = 0; level < StickmanRig::kDetailLevels; ++level) {
        figureMeshes_[level].upload(StickmanRig::buildMesh(level));
    }
    return true;
}

void MeshPass::writeShape(const ShapeDraw& s, bool outlined) {
    layout::InstanceHeader h;
    h.color = s.color;
    // The default tone of -0.16 is stored as 1.84, and the clamp keeps the stored value from 1 to
    // 3. A transparent floor needs its real alpha for blending, so it carries no tone.
    if (layout::isFloor(s.mode) && !transparent(s.color)) h.color.w = layout::kToneBase + std::clamp(s.floorTone, -1.0f, 1.0f);
    h.params = glm::vec4(outlined ? s.outlineWidth : 0.0f, static_cast<float>(s.mode), s.checkerSize, s.swell);
    h.outlineColor = s.outlineColor;
    // Read before pushRows appends, so it is the index of this instance's first texel: after two
    // shapes of three texels each it is 6. A float holds such indices exactly up to 16777216.
    h.matrixBase.x = static_cast<float>(texels_.size());
    headers_.push_back(h);
    pushRows(texels_, s.model);
}

void MeshPass::writeFigure(const FigureDraw& f, bool outlined) {
    layout::InstanceHeader h;
    h.color = f.color;
    h.params = glm::vec4(outlined ? f.outlineWidth : 0.0f, static_cast<float>(layout::Toon), 1.0f, 0.0f);
    h.outlineColor = f.outlineColor;
    h.matrixBase.x = static_cast<float>(texels_.size());
    headers_.push_back(h);
    std::array<glm::mat4, StickmanRig::BoneCount> bones;
    StickmanRig::boneMatrices(f.pose, bones);
    // Bones are posed in the figure's own space and then placed by its model matrix. A figure
    // takes 3 * BoneCount texels from its matrixBase on, in the order of the array.
    for (const glm::mat4& bone : bones) pushRows(texels_, f.model * bone);
}

// Uniform values belong to a program, so this runs again for each program a pass uses, and makes
// it current before setting them.
void MeshPass::setCommonUniforms(ShaderProgram& p, const FrameScene& scene, const FrameView& view) {
    p.use();
    p.set("u_data", kDataUnit);
    p.set("u_viewProj", scene.camera.viewProjection);
    p.set("u_view", scene.camera.view);
    p.set("u_viewport", glm::vec2(static_cast<float>(view.width), static_cast<float>(view.height)));
    p.set("u_projScale", glm::vec2(scene.camera.projection[0][0], scene.camera.projection[1][1]));
    p.set("u_outlineCap", view.outlineCapPixels);
    p.set("u_toLight", scene.light.toLight);
    p.set("u_lightColor", scene.light.color);
    p.set("u_shadowTint", glm::vec3(0.60f, 0.64f, 0.80f));
    p.set("u_cameraPos", scene.camera.position);
    p.set("u_fogColor", view.skyHorizon);
    p.set("u_fog", view.fog);
    const ShadowLookup& shadow = view.shadow;
    p.set("u_shadowMap", ShadowMap::kUnit);
    p.set("u_shadowMatrix", shadow.matrix);
    p.set("u_shadowParams", glm::vec4(shadow.strength, shadow.bias, shadow.fade.x, shadow.fade.y));
    p.set("u_shadowTexel", shadow.texel);
}

void MeshPass::uploadHeaders(HeaderBuffer& to) {
    if (!to.buffer) gl.GenBuffers(1, &to.buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, to.buffer);
    const size_t bytes = headers_.size() * sizeof(layout::InstanceHeader);
    if (bytes > to.capacity) {
        // Reserves twice the need, so a slowly growing count does not reallocate every frame. At
        // 64 bytes a header, 100 instances need 6400 bytes and reserve 12800.
        to.capacity = std::max<size_t>(bytes * 2, 4096);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(to.capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), headers_.data());
}

// With outlines set, only the first b.outlined instances are drawn, which relies on the outlined
// ones being written first. receivers picks which batches take part. Headers are reached by byte
// offset, so a batch whose first is 10 starts at byte 640.
void MeshPass::drawBatches(GLuint headers, bool outlines, bool receivers) {
    for (const Batch& b : batches_) {
        if (b.receives != receivers) continue;
        const int count = outlines ? b.outlined : b.count;
        if (count <= 0) continue;
        b.mesh->drawWithInstanceData(count, headers, static_cast<size_t>(b.first) * sizeof(layout::InstanceHeader),
                                     sizeof(layout::InstanceHeader), layout::kFirstInstanceAttribute, kHeaderVec4s);
        // The outline pass comes through here too, so an outlined instance adds its triangles
        // twice.
        stats_.triangles += b.mesh->triangleCount() * static_cast<size_t>(count);
    }
}

void MeshPass::drawOpaque(const FrameScene& scene, const FrameView& view) {
    stats_ = MeshPassStats();
    texels_.clear();
    headers_.clear();
    batches_.clear();

    // Figures: culled against the view, split by their size on screen, outlined ones first.
    struct Placed {
        const FigureDraw* figure;
        bool outlined;
        float depth;
    };
    std::vector<Placed> levels[StickmanRig::kDetailLevels];
    const CameraView& cam = scene.camera;
    // Half the view's width and height per unit of depth: at a projection scale of 2 the side edge
    // lies at x = 0.5 * z.
    const float tanX = 1.0f / std::max(cam.projection[0][0], 1e-4f), tanY = 1.0f / std::max(cam.projection[1][1], 1e-4f);
    for (const FigureDraw& f : scene.figures) {
        if (f.color.w <= 0.002f) continue;  // faded out (figures draw opaque otherwise)
        // The model's second column is the figure's up axis with its scale, so this finds the
        // middle of a resized or tilted figure as well.
        const glm::vec3 centre = f.feet + glm::vec3(f.model[1]) * (0.5f * StickmanRig::kHeight);
        const glm::vec3 v = glm::vec3(cam.view * glm::vec4(centre, 1.0f));
        const float r = 0.75f * f.height;
        // A bounding sphere test in a view space where depth grows along +z. Moving a slanted side
        // plane out by r takes sqrt(1 + tan * tan) * r along x or y, which the factor 1.5 covers
        // up to a tangent of about 1.118.
        if (v.z < cam.nearClip - r || v.z > cam.farClip + r || std::abs(v.x) > v.z * tanX + 1.5f * r ||
            std::abs(v.y) > v.z * tanY + 1.5f * r) {
            ++stats_.figuresCulled;
            continue;
        }
        const float ppu = pixelsPerUnit(scene, view, v.z);
        const float onScreen = f.height * ppu;
        // Goes one level coarser for each limit the figure falls below: 40 pixels is under 260 and
        // 50 but not 22, giving level 2 if there are that many. lodPixels has three entries, so
        // more than four levels would read past its end.
        int level = 0;
        while (level < StickmanRig::kDetailLevels - 1 && onScreen < view.lodPixels[level]) ++level;
        // Compares the width after capping. At 0.02 units and 30 pixels per unit an outline is 0.6
        // pixels wide, under the default minimum of 0.75, and is left out.
        const bool outlined = f.outlineWidth > 0.0f && std::min(f.outlineWidth * ppu, view.outlineCapPixels) >= view.minOutlinePixels;
        levels[level].push_back({&f, outlined, v.z});
    }
    for (int level = 0; level < StickmanRig::kDetailLevels; ++level) {
        auto& list = levels[level];
        if (list.empty()) continue;
        // Near to far, so nearer figures hide the pixels of those behind before they are shaded;
        // outlined ones first, since the hull pass draws only those.
        std::sort(list.begin(), list.end(), [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
        // The stable form keeps the near to far order inside both groups.
        std::stable_partition(list.begin(), list.end(), [](const Placed& e) { return e.outlined; });
        Batch b;
        b.mesh = &figureMeshes_[level];
        b.first = static_cast<int>(headers_.size());
        for (const Placed& p : list) {
            writeFigure(*p.figure, p.outlined);
            b.outlined += p.outlined ? 1 : 0;
        }
        b.count = static_cast<int>(list.size());
        stats_.figures[level] += b.count;
        stats_.outlined += b.outlined;
        batches_.push_back(b);
    }
    // If either condition fails, floors are batched with the other shapes and the receiving pass
    // is skipped.
    const bool shadowed = shadedReceiving_.valid() && view.shadow.strength > 0.0f;
    addShapeBatches(scene.shapes, [](const ShapeDraw& s) { return !transparent(s.color); }, shadowed);
    drawPreparedBatches(scene, view);
}

// Overlay shapes go through the opaque path with blending off, whatever their alpha. Nothing here
// clears depth, so they are tested against what the buffer already holds.
void MeshPass::drawOverlay(const FrameScene& scene, const FrameView& view) {
    if (scene.overlay.shapes.empty()) return;
    texels_.clear();
    headers_.clear();
    batches_.clear();
    addShapeBatches(scene.overlay.shapes, [](const ShapeDraw& s) { return s.color.w > 0.002f; }, false);
    drawPreparedBatches(scene, view);
}

// Expects depth to be in use with its other uniforms set, as only u_data is set here. Returns the
// number of instances drawn; if take accepts none it returns 0 before touching GL state. Face
// culling is left disabled.
int MeshPass::drawShadowCasters(const FrameScene& scene, ShaderProgram& depth,
                                const std::function<bool(const ShapeDraw&)>& take) {
    texels_.clear();
    headers_.clear();
    batches_.clear();
    addShapeBatches(scene.shapes, take, false);
    if (batches_.empty()) return 0;
    casterData_.upload(texels_);
    casterData_.bind(kDataUnit);
    uploadHeaders(casterHeaders_);
    depth.set("u_data", kDataUnit);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    // Both faces: panels and blades are open on one side.
    gl.Disable(GL_CULL_FACE);
    drawBatches(casterHeaders_.buffer, false, false);
    return static_cast<int>(headers_.size());
}

void MeshPass::addShapeBatches(const std::vector<ShapeDraw>& shapes, const std::function<bool(const ShapeDraw&)>& take,
                               bool splitReceivers) {
    // Shapes by mesh (and whether they receive shadows), outlined ones first in each batch.
    std::map<std::pair<bool, std::string>, std::vector<const ShapeDraw*>> groups;
    for (const ShapeDraw& s : shapes) {
        // Without splitReceivers the first half of the key is false for every shape, so a floor
        // stays in the batches the plain program draws.
        if (take(s)) groups[{splitReceivers && receivesShadowMap(s), batchKey(s)}].push_back(&s);
    }
    for (auto& [key, list] : groups) {
        std::stable_partition(list.begin(), list.end(), [](const ShapeDraw* s) { return s->outlineWidth > 0.0f; });
        Batch b;
        // The first shape can stand for the whole list because equal keys mean the same mesh. The
        // pointer is held until drawing, so meshes fetched for later groups must not move this one
        // in memory.
        b.mesh = &shapes_.mesh(list.front()->kind, list.front()->meshSize);
        b.first = static_cast<int>(headers_.size());
        b.receives = key.first;
        for (const ShapeDraw* s : list) {
            const bool outlined = s->outlineWidth > 0.0f;
            writeShape(*s, outlined);
            b.outlined += outlined ? 1 : 0;
        }
        b.count = static_cast<int>(list.size());
        stats_.shapes += b.count;
        stats_.outlined += b.outlined;
        batches_.push_back(b);
    }
}

void MeshPass::drawPreparedBatches(const FrameScene& scene, const FrameView& view) {
    if (batches_.empty()) return;

    data_.upload(texels_);
    data_.bind(kDataUnit);
    uploadHeaders(headerBuffer_);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
    gl.FrontFace(GL_CW);  // the meshes' outward faces, seen in a left-handed frame
    gl.CullFace(GL_BACK);
    // The picture stays opaque (a browser page would show through a canvas's alpha).
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    setCommonUniforms(shaded_, scene, view);
    drawBatches(headerBuffer_.buffer, false, false);
    // The floors last: what stands on them has hidden part of them before they are shaded.
    if (std::any_of(batches_.begin(), batches_.end(), [](const Batch& b) { return b.receives; })) {
        setCommonUniforms(shadedReceiving_, scene, view);
        drawBatches(headerBuffer_.buffer, false, true);
    }
    // The hull: back faces pushed outward, behind the surface except around its silhouette.
    gl.CullFace(GL_FRONT);
    setCommonUniforms(outline_, scene, view);
    drawBatches(headerBuffer_.buffer, true, false);
    // Floors can have outlines too; both kinds of batch share the one outline program.
    drawBatches(headerBuffer_.buffer, true, true);
    gl.CullFace(GL_BACK);
    // The mask would also apply to later clears and passes, so alpha writes are turned on again.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void MeshPass::drawTransparent(const FrameScene& scene, const FrameView& view) {
    std::vector<const ShapeDraw*> list;
    for (const ShapeDraw& s : scene.shapes) {
        if (transparent(s.color) && s.color.w > 0.002f) list.push_back(&s);
    }
    if (list.empty()) return;
    // Far to near, since blending needs whatever lies behind to be drawn already. Neighbours in
    // this order may use different meshes, so each shape gets its own draw call.
    std::sort(list.begin(), list.end(), [](const ShapeDraw* a, const ShapeDraw* b) { return a->viewDepth > b->viewDepth; });
    texels_.clear();
    headers_.clear();
    // Headers follow the sorted list, which lets i below index both. Passing false sets the
    // outline width to zero.
    for (const ShapeDraw* s : list) writeShape(*s, false);
    transparentData_.upload(texels_);
    transparentData_.bind(kDataUnit);
    uploadHeaders(headerBuffer_);
    gl.Enable(GL_DEPTH_TEST);
    // Opaque depth still hides these shapes, but they write none, so one cannot cut away another
    // drawn after it.
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_CULL_FACE);
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    setCommonUniforms(shaded_, scene, view);
    for (size_t i = 0; i < list.size(); ++i) {
        shapes_.mesh(list[i]->kind, list[i]->meshSize)
            .drawWithInstanceData(1, headerBuffer_.buffer, i * sizeof(layout::InstanceHeader), sizeof(layout::InstanceHeader),
                                  layout::kFirstInstanceAttribute, kHeaderVec4s);
    }
    stats_.shapes += static_cast<int>(list.size());
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
}

}  // namespace render
