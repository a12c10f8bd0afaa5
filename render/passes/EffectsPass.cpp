/*
 * Draws blob shadows and particles as instanced quads, each instance described by two vec4 texels
 * in a data texture. init builds both programs and the shared quad, and has to succeed before
 * either draw. Each draw refills the shared texels_ scratch vector, uploads it to a texture of its
 * own and draws all its instances at once. Both test depth without writing it, then turn depth
 * writes back on and blending off, but leave face culling disabled.
 */
#include "render/passes/EffectsPass.h"

#include <algorithm>

#include "render/gl/GlFunctions.h"
#include "render/passes/InstanceLayout.h"
#include "render/passes/Shaders.h"

namespace render {

namespace {
constexpr int kDataUnit = 0;
}

bool EffectsPass::init(std::string& error) {
    if (!shadow_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
    if (!particle_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    // A quad from -0.5 to 0.5 in x and y; both passes place it themselves.
    MeshData quad;
    const glm::vec3 n(0, 0, -1);
    quad.vertices = {{{-0.5f, -0.5f, 0}, n, 0, 0}, {{0.5f, -0.5f, 0}, n, 0, 0}, {{0.5f, 0.5f, 0}, n, 0, 0}, {{-0.5f, 0.5f, 0}, n, 0, 0}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad_.upload(quad);
    return true;
}

void EffectsPass::drawShadows(const FrameScene& scene, const FrameView& view) {
    (void)view;
    if (scene.light.shadowStrength <= 0.0f) return;
    texels_.clear();
    // Two texels a shadow: centre and radius across, then radius along and darkness.
    for (const FigureDraw& f : scene.figures) {
        if (!f.grounded) continue;
        // Lifted by a hundredth of the height so the blob does not share the floor's plane: a
        // figure 1.8 tall gets a lift of 0.018 and a radius of 0.504.
        texels_.emplace_back(f.feet + glm::vec3(0.0f, 0.01f * f.height, 0.0f), 0.28f * f.height);
        texels_.emplace_back(0.28f * f.height, 1.0f, 0.0f, 0.0f);
    }
    for (const BlobShadow& s : scene.elementShadows) {
        texels_.emplace_back(s.centre, s.radii.x);
        texels_.emplace_back(s.radii.y, s.strength, 0.0f, 0.0f);
    }
    if (texels_.empty()) return;
    shadowData_.upload(texels_);
    shadowData_.bind(kDataUnit);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Colour blends by alpha, while the factors zero and one leave the target's own alpha as it
    // was.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    shadow_.use();
    shadow_.set("u_data", kDataUnit);
    shadow_.set("u_viewProj", scene.camera.viewProjection);
    shadow_.set("u_strength", 0.32f * scene.light.shadowStrength);
    // Two texels describe one shadow, so half their number is the instance count.
    quad_.draw(static_cast<int>(texels_.size() / 2));
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
}

void EffectsPass::drawParticles(const FrameScene& scene, const FrameView& view) {
    (void)view;
    // Set before the early return, so a frame without particles reports zero and not the last
    // frame's count.
    particlesDrawn_ = static_cast<int>(scene.particles.size());
    if (scene.particles.empty()) return;
    texels_.clear();
    for (const ParticleDraw& p : scene.particles) {
        texels_.emplace_back(p.position, p.size);
        texels_.push_back(p.color);
    }
    particleData_.upload(texels_);
    particleData_.bind(kDataUnit);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particle_.use();
    particle_.set("u_data", kDataUnit);
    particle_.set("u_viewProj", scene.camera.viewProjection);
    particle_.set("u_cameraRight", scene.camera.right);
    particle_.set("u_cameraUp", scene.camera.up);
    quad_.draw(particlesDrawn_);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
}

}  // namespace render
