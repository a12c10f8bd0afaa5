/*
 * Manages two groups taken from the entity's first two children. Start finds them and paints each
 * one's base, figures and particles from its material. Update then pins each group to its anchor
 * every frame, and DestroySticks shrinks both and deactivates them. Position and scale are driven
 * separately, so the groups keep following their anchors while they shrink.
 */
#include "game/track/StackmanObstacleBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/tween/Tweens.h"

void StackmanObstacleBehaviour::Start() {
    // The order of the children decides which material, mesh list and particles a group gets, so
    // reordering them swaps the colours.
    eng::Transform* one = transform().child(0);
    eng::Transform* two = transform().child(1);
    stackGroupOne = one ? &one->entity() : nullptr;
    stackGroupTwo = two ? &two->entity() : nullptr;
    if (!one || !two) eng::log("stack-group pair '" + name() + "' needs two groups as its first children");
    // Runs even after the message above: a group that exists is still painted, and a missing one
    // is skipped.
    paintGroup(stackGroupOne.get(), groupOneMat, groupOneMesh, groupOneParticle);
    paintGroup(stackGroupTwo.get(), groupTwoMat, groupTwoMesh, groupTwoParticle);
}

void StackmanObstacleBehaviour::paintGroup(eng::Entity* group, const eng::MaterialPtr& material,
                                           std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes,
                                           const std::vector<eng::Ref<eng::ParticleEffect>>& particles) {
    // Cleared before the null check, so a missing group ends up with an empty list rather than old
    // entries.
    meshes.clear();
    if (!group) return;
    for (eng::SkinnedMeshRenderer* mesh : group->getComponentsInChildren<eng::SkinnedMeshRenderer>())
        meshes.push_back(mesh);
    // The meshes are already collected here, so the list is filled even when no material is set.
    if (!material) return;
    if (auto* base = group->getComponent<eng::MeshRenderer>()) base->setSharedMaterial(material);
    for (const auto& mesh : meshes)
        if (mesh) mesh->setSharedMaterial(material);
    const glm::vec4 c = material->color();
    // Particles take only red, green and blue from the material; their alpha is always
    // kParticleAlpha, however opaque the material is.
    for (const auto& effect : particles)
        if (effect) effect->setStartColor(glm::vec4(glm::vec3(c), kParticleAlpha));
}

void StackmanObstacleBehaviour::Update() {
    if (eng::Entity* group = stackGroupOne.get())
        if (eng::Entity* anchor = stackPosOne.get()) group->transform().setPosition(anchor->transform().position());
    if (eng::Entity* group = stackGroupTwo.get())
        if (eng::Entity* anchor = stackPosTwo.get()) group->transform().setPosition(anchor->transform().position());
}

void StackmanObstacleBehaviour::DestroySticks() {
    // Local copies let the callback capture the references by value, so it does not depend on this
    // component still existing.
    eng::EntityRef one = stackGroupOne, two = stackGroupTwo;
    eng::tween::scaleTo(one, 0.0f, kVanishSeconds).onComplete([one, two] {
        if (one) one->setActive(false);
        if (two) two->setActive(false);
    });
    // Both tweens last equally long, so the first one's callback can deactivate the two groups
    // together.
    eng::tween::scaleTo(two, 0.0f, kVanishSeconds);
}

void StackmanObstacleBehaviour::Describe(eng::TypeBuilder<StackmanObstacleBehaviour>& b) {
    // The groups and mesh lists are not registered, because Start rebuilds them from the
    // hierarchy.
    b.field("stackPosOne", &StackmanObstacleBehaviour::stackPosOne)
        .field("stackPosTwo", &StackmanObstacleBehaviour::stackPosTwo)
        .field("groupOneParticle", &StackmanObstacleBehaviour::groupOneParticle)
        .field("groupTwoParticle", &StackmanObstacleBehaviour::groupTwoParticle)
        .field("groupOneMat", &StackmanObstacleBehaviour::groupOneMat)
        .field("groupTwoMat", &StackmanObstacleBehaviour::groupTwoMat);
    b.op("DestroySticks", &StackmanObstacleBehaviour::DestroySticks);
}
ENG_REGISTER_COMPONENT(StackmanObstacleBehaviour);
