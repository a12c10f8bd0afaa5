/*
 * Checks the packaged stackman template and the animation control of a crowd member. The first
 * group of tests reads a template document from the world's assets, builds it directly into the
 * test world and inspects the result without stepping a frame, so it sees the template as
 * authored. The parameterized group loads a crowd scene instead, lets it run until a member is in
 * its running state, calls one named operation and compares the state reached by the member's own
 * animator and by those of its extra figures. A small test at the end covers the tag table.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/FakeStackmanBehaviour.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace {

// The packaged stackman template, built the way the roster spawns it.
class StackmanTemplateTest : public crowdtest::CrowdTest {
protected:
    // A missing document or a build error is recorded with ADD_FAILURE because the fatal ASSERT
    // macros cannot be used in a function that returns a value. The test therefore keeps running
    // and has to check the pointer itself.
    eng::Entity* build(const std::string& path) {
        const nlohmann::json* doc = world().assets().json(path);
        if (!doc) {
            ADD_FAILURE() << path << " is missing";
            return nullptr;
        }
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world(), path, *doc, nullptr, errors);
        // Build errors fail the test even when an entity comes back, so a partly built template
        // cannot pass unnoticed.
        for (const std::string& err : errors) ADD_FAILURE() << err;
        return e;
    }
};

TEST_F(StackmanTemplateTest, CarriesTheCrowdsTagVolumesAndSharedMaterial) {
    eng::Entity* man = build("Templates/Stackman");
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->tag(), Tag::StackMan);
    EXPECT_FLOAT_EQ(man->transform().localScale().x, PlacementBehaviour::kRestScale);
    ASSERT_NE(man->getComponent<PlacementBehaviour>(), nullptr);

    // The three colliders have different jobs: the sphere is a trigger, the box is solid, and the
    // capsule is present but starts disabled.
    auto* trigger = man->getComponent<eng::SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger && trigger->enabled());
    auto* box = man->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(!box->isTrigger && box->enabled());
    auto* capsule = man->getComponent<eng::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->enabled()) << "switched on for the arena fight only";

    std::vector<eng::SkinnedMeshRenderer*> meshes = man->getComponentsInChildren<eng::SkinnedMeshRenderer>();
    // Must be fatal: meshes[0] is read just below. Three is the member itself plus its two extra
    // figures.
    ASSERT_GE(meshes.size(), 3u) << "the member and its extra figures";
    // The checks below compare the material pointer, so an equal-looking copy on one figure would
    // fail.
    eng::MaterialPtr shared = meshes[0]->sharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->hasColor(MaterialProperty::Color));
    EXPECT_TRUE(shared->hasFloat(MaterialProperty::Outline));
    for (auto* mesh : meshes) {
        EXPECT_EQ(mesh->mesh, "stickman");
        EXPECT_EQ(mesh->sharedMaterial(), shared) << "one material for the whole crowd";
    }
    // Builds a second member, since sharing has to hold between separate builds and not just
    // inside one.
    EXPECT_EQ(build("Templates/Stackman")->getComponentInChildren<eng::SkinnedMeshRenderer>()->sharedMaterial(), shared)
        << "every spawned member shares it too";
}

TEST_F(StackmanTemplateTest, EquipmentIsHiddenAndTheBloodIsAParticleEffect) {
    eng::Entity* man = build("Templates/Stackman");
    ASSERT_NE(man, nullptr);
    auto* placement = man->getComponent<PlacementBehaviour>();
    // Both references are asserted first because the lines below dereference them.
    ASSERT_TRUE(placement->sword);
    ASSERT_TRUE(placement->shiled);
    EXPECT_FALSE(placement->sword->activeSelf());
    EXPECT_FALSE(placement->shiled->activeSelf());
    EXPECT_TRUE(placement->sword->transform().isChildOf(man->transform()));

    // The blood is referenced by template path rather than as a child entity, so it is built
    // separately; a wrong path fails inside build().
    eng::Entity* blood = build(placement->bloodExplosion.path);
    ASSERT_NE(blood, nullptr);
    auto* effect = blood->getComponent<eng::ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->looping);
    EXPECT_TRUE(effect->destroyWhenDone) << "spent effects leave the scene";
}

TEST_F(StackmanTemplateTest, ExtraFiguresAreTheThirdAndFourthChildrenAtRestingScale) {
    eng::Entity* man = build("Templates/Stackman");
    ASSERT_NE(man, nullptr);
    // Child indices count from zero, so 2 and 3 are the third and fourth children. Reordering the
    // template's children breaks this.
    for (int index : {2, 3}) {
        eng::Transform* child = man->transform().child(index);
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child->entity().getComponent<FakeStackmanBehaviour>(), nullptr) << index;
        EXPECT_NE(child->entity().getComponent<eng::Animator>(), nullptr) << index;
        EXPECT_FLOAT_EQ(child->localScale().x, PlacementBehaviour::kRestScale) << index;
        // The absolute value lets a figure stand on either side of the member; the distance is
        // checked, the side is not.
        EXPECT_FLOAT_EQ(std::abs(child->localPosition().x), PlacementBehaviour::kKnitX) << index;
    }
}

TEST_F(StackmanTemplateTest, ControllerDeclaresEveryStackmanParameterAndState) {
    eng::Entity* man = build("Templates/Stackman");
    ASSERT_NE(man, nullptr);
    for (eng::Animator* animator : man->getComponentsInChildren<eng::Animator>()) {
        const eng::AnimatorController* controller = animator->controllerData();
        ASSERT_NE(controller, nullptr) << animator->entity().name();
        for (const Anim::Parameter& p : Anim::StackmanParameters) {
            const int index = controller->findParameter(std::string(p.name));
            // A negative index means the parameter was not found. The check has to stop the test
            // here, because the cast to size_t below would turn -1 into a huge index.
            ASSERT_GE(index, 0) << p.name;
            const auto kind = controller->parameters()[static_cast<size_t>(index)].kind;
            // The two kinds come from separate enums and cannot be compared directly. Whatever is
            // not Bool in the game's table is expected to be a Trigger in the controller.
            EXPECT_EQ(kind, p.kind == Anim::Kind::Bool ? eng::AnimatorController::ParameterKind::Bool
                                                       : eng::AnimatorController::ParameterKind::Trigger)
                << p.name;
        }
        for (const char* state : {"Run", "Idle", "WaitIdle", "Hang", "Die", "Fly", Anim::SneakState, "Attack", "Victory"})
            EXPECT_TRUE(animator->hasState(state)) << state;
        EXPECT_EQ(controller->states()[static_cast<size_t>(controller->defaultState())].name, "Idle");
    }
}

// Each parameter leads its member into the state it stands for.
struct StateCase {
    // Passed to callOperation() and also used as the test's name suffix, so it must be unique and
    // a valid identifier.
    const char* operation;
    const char* state;
    bool ownControllerOnly;  // the extra figures keep their state
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// StateCase; otherwise failures print the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.operation; }

class StackmanStateTest : public crowdtest::CrowdTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StackmanStateTest, OperationReachesItsState) {
    load(2, 0);
    startPlaying();
    frames(30);
    // Every case starts from Run. That gives the extra figures a known state to keep, and makes
    // the SetAnimToRun case check that the member stays in Run.
    ASSERT_EQ(member(1)->getComponent<eng::Animator>()->currentStateName(), "Run");
    ASSERT_TRUE(placement(1)->callOperation(GetParam().operation));
    frames(30);
    eng::Animator* own = member(1)->getComponent<eng::Animator>();
    for (eng::Animator* a : member(1)->getComponentsInChildren<eng::Animator>()) {
        // The member's own animator must always reach the case's state. For SetAnimToHang the flag
        // is true, so the extra figures are expected to stay in Run; for SetAnimToDie it is false,
        // so they must reach Die as well.
        const char* expected = a == own || !GetParam().ownControllerOnly ? GetParam().state : "Run";
        EXPECT_EQ(a->currentStateName(), expected) << a->entity().name();
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, StackmanStateTest,
                         ::testing::Values(StateCase{"SetAnimToIdle", "Idle", false},
                                           StateCase{"SetAnimToWaitingIdle", "WaitIdle", true},
                                           StateCase{"SetAnimToHang", "Hang", true}, StateCase{"SetAnimToDie", "Die", false},
                                           StateCase{"SetAnimToFly", "Fly", false},
                                           StateCase{"SetAnimToSneak", Anim::SneakState, false},
                                           StateCase{"SetAnimToRun", "Run", false}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST(VocabularyTest, OnlyTabledTagsAreKnown) {
    EXPECT_TRUE(Tag::isKnown(Tag::StackMan));
    EXPECT_TRUE(Tag::isKnown(Tag::TPlayer));
    EXPECT_FALSE(Tag::isKnown("Scenery"));
    EXPECT_FALSE(Tag::isKnown("stackman")) << "tags are case-sensitive";
}

}  // namespace
