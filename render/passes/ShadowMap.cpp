/*
 * Draws the casters' depth as the light sees it into one texture and fills the view's lookup so
 * that floors can compare against it. init makes the texture and framebuffer; render then chooses
 * casters and receiving floors from the scene, fits the frustum, draws the depth and writes the
 * lookup last. Leaving render early keeps the lookup at its default, so a stale picture is not
 * described to the view. The per-shape and per-caster lists are members, so their memory is reused
 * between frames.
 */
#include "render/passes/ShadowMap.h"

#include <algorithm>
#include <limits>

#include "render/gl/GlFunctions.h"
#include "render/passes/MeshPass.h"
#include "render/passes/ShadowRoles.h"
#include "render/passes/Shaders.h"

namespace render {

namespace {

// Clip space (-1 to 1) to texture coordinates and depth (0 to 1).
const glm::mat4 kClipToTexture(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                               glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
// Share of the light a caster's shadow takes from a floor (the rest is the sky's).
constexpr float kDarkness = 0.8f;
// World units a floor is lifted toward the light before comparing, besides a texel and a half:
// casters standing on the floor leave no dark seam at their foot.
constexpr float kBiasWorld = 0.03f;

}  // namespace

ShadowMap::~ShadowMap() {
    // A handle is 0 when init did not get as far as making it. The function pointers are tested
    // too, since the object may be destroyed without the GL functions loaded.
    if (framebuffer_ && gl.DeleteFramebuffers) gl.DeleteFramebuffers(1, &framebuffer_);
    if (texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &texture_);
}

bool ShadowMap::init(int size, std::string& error) {
    size_ = std::clamp(size, 0, 4096);
    // With shadows off the texture still gets one texel, because a size of zero would leave
    // nothing to sample.
    const int texels = std::max(1, size_);
    if (on() && !depth_.build("shadow depth", shaders::kMeshVertex, shaders::kDepthFragment, error, "#define DEPTH\n")) {
        return false;
    }
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing the reference depth with the stored one, not the
    // depth itself. With LEQUAL, a texel cleared to 1 passes for references up to 1, which means
    // lit.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Cleared once, so that a picture never drawn reads as all light.
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        error = "shadow depth framebuffer incomplete";
        return false;
    }
    return true;
}

void ShadowMap::bind() const {
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kUnit));
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // Unit 0 is made active again, so that later texture binds do not replace the depth picture on
    // kUnit.
    gl.ActiveTexture(GL_TEXTURE0);
}

void ShadowMap::render(const FrameScene& scene, MeshPass& meshes, FrameView& view) {
    view.shadow = ShadowLookup();
    castersDrawn_ = 0;
    frustum_ = ShadowFrustum();
    if (!on() || scene.light.shadowStrength <= 0.0f || !scene.hasCamera) return;

    // The heights of the receiving floors within reach, and where every caster stands.
    const float reach = std::min({kReach, view.fog.y, scene.camera.farClip});
    const glm::vec2 eye(scene.camera.position.x, scene.camera.position.z);
    // The inverted start (low above high) marks that no floor was found, which the test after the
    // loop relies on.
    float low = std::numeric_limits<float>::max(), high = -low;
    casterBounds_.clear();
    casterOf_.assign(scene.shapes.size(), -1);
    for (size_t i = 0; i < scene.shapes.size(); ++i) {
        const ShapeDraw& s = scene.shapes[i];
        if (castsIntoShadowMap(s)) {
            casterOf_[i] = static_cast<int>(casterBounds_.size());
            casterBounds_.push_back(worldBoundsOf(s));
        } else if (receivesShadowMap(s)) {
            const WorldBox b = worldBoundsOf(s);
            // The point of the floor's footprint nearest the camera, seen from above. It equals
            // the eye when the camera stands over the floor, so a long floor counts even if its
            // centre is far away.
            const glm::vec2 nearest = glm::clamp(eye, glm::vec2(b.lo.x, b.lo.z), glm::vec2(b.hi.x, b.hi.z));
            if (glm::length(nearest - eye) > reach) continue;
            low = std::min(low, b.hi.y);
            high = std::max(high, b.hi.y);
        }
    }
    if (casterBounds_.empty() || low > high) return;
    frustum_ = ShadowFrustum::fit(scene.camera, scene.light.toLight, low, high, reach, size_, casterBounds_);
    if (!frustum_.valid) return;

    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.Viewport(0, 0, size_, size_);
    gl.DepthMask(GL_TRUE);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    depth_.use();
    depth_.set("u_viewProj", frustum_.viewProjection);
    // Only the casters over the box: a level's elements far behind or ahead draw nothing.
    inBox_.assign(casterBounds_.size(), false);
    for (size_t i = 0; i < casterBounds_.size(); ++i) inBox_[i] = frustum_.overlaps(casterBounds_[i]);
    const ShapeDraw* first = scene.shapes.data();
    // The shape's index comes from its address, so the callback must be handed elements of
    // scene.shapes itself, not copies.
    castersDrawn_ = meshes.drawShadowCasters(scene, depth_, [&](const ShapeDraw& s) {
        const int caster = casterOf_[static_cast<size_t>(&s - first)];
        return caster >= 0 && inBox_[static_cast<size_t>(caster)];
    });
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (castersDrawn_ == 0) return;

    view.shadow.matrix = kClipToTexture * frustum_.viewProjection;
    view.shadow.strength = kDarkness * scene.light.shadowStrength;
    // The bias is divided by depthRange because the texture matrix maps the whole box to depths 0
    // to 1. With texels of 0.02 and a range of 50, it is (0.03 + 0.03) / 50 = 0.0012.
    view.shadow.bias = (kBiasWorld + 1.5f * frustum_.texelWorld) / frustum_.depthRange;
    view.shadow.texel = 1.0f / static_cast<float>(size_);
    // Fading covers the last fifth of the reach: from 28.8 to 36 units when neither fog nor far
    // clip shortens it.
    view.shadow.fade = glm::vec2(0.8f * reach, reach);
}

}  // namespace render
