/*
 * These tests put small trigger volumes and enemy figures on crowd members and check how each
 * member reacts. A test loads the crowd, usually starts play, runs a frame so that members are
 * counted, then spawns something at a member's position and steps physics. Results are read from
 * the roster, the kill list, the recorded haptic pulses and the blood effect. The manager
 * instances are shared by the whole crowd, so one member's contact can show up in another's state.
 */
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/core/Haptics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/FakeStackmanBehaviour.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace {

const glm::vec4 kRed{1.0f, 0.1f, 0.1f, 1.0f};

// A crowd of `placed` stackmen one unit apart, with the haptic pulses recorded.
class StickmanTest : public crowdtest::CrowdTest {
protected:
    // The haptic player is set globally and the callback captures this fixture, so the destructor
    // has to clear it before the fixture goes away.
    StickmanTest() {
        eng::setHapticPlayer([this](eng::HapticKind k) { pulses.push_back(k); });
    }
    ~StickmanTest() override { eng::setHapticPlayer({}); }

    // A track element built from JSON, standing at `at`.
    eng::Entity* spawn(const std::string& json, const glm::vec3& at) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world(), "track.json", nlohmann::json::parse(json), nullptr, errors);
        // A build error fails the test but does not stop it, so the result can still be null and
        // is checked before it is positioned.
        for (const std::string& err : errors) ADD_FAILURE() << err;
        if (e) e->transform().setPosition(at);
        return e;
    }
    // A small trigger volume with this tag at a member's feet.
    eng::Entity* triggerAt(const std::string& tag, size_t memberIndex, const std::string& extraComponents = "") {
        // The volume is a tenth of a unit wide and members stand one unit apart, so it reaches
        // just the member it is placed on.
        std::string comps = R"({"type": "BoxCollider", "isTrigger": true, "size": [0.1, 0.1, 0.1], "center": [0, 0.2, 0]})";
        // The extra text is inserted as further JSON objects in the component array, so it has to
        // be valid JSON without a leading comma.
        if (!extraComponents.empty()) comps += ", " + extraComponents;
        return spawn(R"({"name": ")" + tag + R"(", "tag": ")" + tag + R"(", "components": [)" + comps + "]}",
                     member(memberIndex)->transform().position());
    }
    // An enemy figure: a trigger volume and a skinned mesh, of the crowd's colour unless given one.
    eng::Entity* enemyAt(size_t memberIndex, const glm::vec4* ownColor = nullptr) {
        eng::Entity* enemy = spawn(R"({"name": "EnemyFigure", "tag": "Enemy",
            "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.1, 0.1, 0.1], "center": [0, 0.2, 0]}],
            "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "material": "Materials/Crowd"}]}]})",
                                   member(memberIndex)->transform().position());
        // The recolour goes to a new material. Changing the loaded crowd material instead would
        // risk recolouring the crowd too, and the enemy would no longer differ from it.
        if (ownColor) {
            auto material = std::make_shared<eng::Material>("EnemyRed");
            material->setColor(*ownColor);
            enemy->getComponentInChildren<eng::SkinnedMeshRenderer>()->setMaterial(material);
        }
        return enemy;
    }
    int count(eng::HapticKind kind) const {
        int n = 0;
        for (eng::HapticKind k : pulses) n += k == kind;
        return n;
    }
    // Physics steps run every 0.02 s: two frames at 60 fps hold at least one.
    void physics() { frames(2); }

    std::vector<eng::HapticKind> pulses;
};

// ---- Deaths: each member dies once ----

using DeathOrder = std::function<void(StickmanTest&, PlacementBehaviour&)>;
// A case is two ways of dying applied to the same member in turn. Whichever comes first must do
// all the counting, and the second must change nothing.
struct DeathCase {
    const char* name;
    DeathOrder first;
    DeathOrder second;
};
// GoogleTest finds this overload when it prints a parameter, so a failure shows the case name
// instead of raw bytes.
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

void killMe(StickmanTest&, PlacementBehaviour& p) { p.KillMe(); }
void destroyStick(StickmanTest&, PlacementBehaviour& p) { p.DestroyStick(); }

class DeathOnceTest : public StickmanTest, public ::testing::WithParamInterface<DeathCase> {
public:
    void touchObstacle(PlacementBehaviour& p) {
        spawn(R"({"name": "Hammer", "tag": "obstacle", "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [0.1, 0.1, 0.1], "center": [0, 0.2, 0]}]})",
              p.transform().position());
        physics();
    }
};
// The cast holds because these cases run just from DeathOnceTest, although the signature accepts
// its base fixture.
void obstacle(StickmanTest& t, PlacementBehaviour& p) { static_cast<DeathOnceTest&>(t).touchObstacle(p); }

TEST_P(DeathOnceTest, ASecondDeathOrderIsIgnored) {
    load(1, 0);
    startPlaying();
    frames(1);
    ASSERT_EQ(roster().stackmanCount, 1);
    PlacementBehaviour* only = placement(0);
    // The weak handle turns empty once the entity is destroyed, which tells the test whether the
    // raw pointer may still be used.
    eng::EntityRef self(&only->entity());

    GetParam().first(*this, *only);
    ASSERT_TRUE(list().empty());
    EXPECT_EQ(roster().stackmanCount, 0);
    EXPECT_FALSE(GameManager::instance->isPlaying) << "the crowd is empty: the level failed";
    // A direct kill leaves the entity alive at this point, but the obstacle case steps two frames
    // and may already have destroyed it, so the second order is given only while the handle holds.
    if (self) GetParam().second(*this, *only);

    EXPECT_EQ(roster().stackmanCount, 0) << "counted down once";
    EXPECT_EQ(roster().addedStack, 0);
    EXPECT_TRUE(list().empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, DeathOnceTest,
                         ::testing::Values(DeathCase{"KillMeTwice", killMe, killMe},
                                           DeathCase{"KillMeThenRedGate", killMe, destroyStick},
                                           DeathCase{"RedGateThenShot", destroyStick, killMe},
                                           DeathCase{"ObstacleThenShot", obstacle, killMe},
                                           DeathCase{"ShotThenObstacle", killMe, obstacle}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickmanTest, TurretShotLeavesTheRosterAndSearchesAtOnceButDiesSlowly) {
    load(3, 0);
    startPlaying();
    frames(1);
    // The handle is taken before the kill, because afterwards index 1 refers to the next member in
    // the list.
    eng::EntityRef shot(member(1));
    placement(1)->KillMe();
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(shot->tag(), Tag::Untagged);
    // Clearing the tag at once is what hides the dying member from tag searches while its entity
    // is still in the world.
    EXPECT_EQ(world().findAllWithTag(Tag::StackMan).size(), 2u);
    EXPECT_TRUE(shot->getComponent<eng::Animator>()->getBool(Anim::Die));
    EXPECT_EQ(count(eng::HapticKind::SoftImpact), 1);
    // 3.9 s and a further 0.2 s bracket the end of the death at about 4 s: alive at 3.9, gone by
    // 4.1.
    seconds(3.9f);
    EXPECT_TRUE(shot) << "still playing its death";
    seconds(0.2f);
    EXPECT_FALSE(shot);
}

TEST_F(StickmanTest, ObstacleKillsTheMemberWhateverVolumesTouchIt) {
    load(3, 0);
    startPlaying();
    frames(1);
    eng::EntityRef hit(member(1));
    triggerAt(Tag::obstacle, 1);  // inside both its trigger volume and its box
    physics();
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(roster().stackmanCount, 2);
    EXPECT_EQ(count(eng::HapticKind::LightImpact), 1);
    ASSERT_NE(world().find("BloodExplosion"), nullptr);
    // Unlike a shot member, one hit by an obstacle is gone almost at once instead of playing out a
    // long death.
    seconds(0.1f);
    EXPECT_FALSE(hit);
}

// ---- Enemy figures ----

TEST_F(StickmanTest, EnemyOfTheCrowdsColourJoinsAsOneMember) {
    load(3, 0);
    startPlaying();
    frames(1);
    eng::EntityRef enemy(enemyAt(1));
    physics();
    EXPECT_EQ(count(eng::HapticKind::HeavyImpact), 1) << "one reaction, though both its volumes touch";
    // The enemy's collider is switched off at the first contact, which keeps the member's second
    // volume from reacting to it again.
    EXPECT_FALSE(enemy->getComponent<eng::Collider>()->enabled());
    seconds(0.3f);
    EXPECT_FALSE(enemy) << "shrunk and gone";
    // The remaining time lets the scale wave finish. The enemy itself never enters the roster: it
    // vanishes and the wave adds a fresh member, so 3 becomes 4.
    seconds(0.7f);
    EXPECT_EQ(list().size(), 4u);
    EXPECT_EQ(world().findAllWithTag(Tag::StackMan).size(), 4u);
}

TEST_F(StickmanTest, BoostAndWaveOfAJoiningEnemyOutliveTheMemberItTouched) {
    load(3, 0);
    startPlaying();
    frames(1);
    eng::EntityRef touched(member(2));
    enemyAt(2);
    physics();
    ASSERT_GT(PlayerMovement::instance->speed, PlayerMovement::kDefaultMoveSpeed) << "boosted";
    // Killing the member now shows that neither the boost's end nor the wave depends on the
    // touched member staying alive. If they ran on it, the speed would stay raised.
    placement(2)->DestroyStick();  // the member that met the enemy dies within the boost's 0.3 s
    seconds(0.1f);
    ASSERT_FALSE(touched);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(PlayerMovement::instance->speed, PlayerMovement::kDefaultMoveSpeed) << "the boost ended";
    EXPECT_EQ(list().size(), 3u) << "two left plus the one the wave adds";
}

TEST_F(StickmanTest, EnemyOfAnotherColourTakesTheMemberWithIt) {
    load(3, 0);
    startPlaying();
    frames(1);
    PlayerMovement::instance->setEnabled(false);  // the leader holds still, to be found again
    eng::Entity* leader = member(0);
    eng::EntityRef touched(member(2));
    eng::EntityRef enemy(enemyAt(2, &kRed));
    // Both sides die in this contact, so the handles taken above are the way to check them
    // afterwards.
    physics();
    EXPECT_FALSE(touched);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(roster().stackmanCount, 2);
    EXPECT_EQ(count(eng::HapticKind::Warning), 1);
    eng::Entity* blood = world().find("BloodExplosion");
    ASSERT_NE(blood, nullptr);
    // The blood is expected above member 0 even though member 2 was the one touched.
    const glm::vec3 expected = leader->transform().position() + glm::vec3(0, PlacementBehaviour::kBloodRise, 0);
    EXPECT_LT(glm::length(blood->transform().position() - expected), 1e-5f) << "the blood shows at the first member";
    EXPECT_TRUE(colorsEqual(blood->getComponent<eng::ParticleEffect>()->startColor, placement(0)->myMaterial->color()));
}

// ---- Colour ----

TEST_F(StickmanTest, PaintGateRecoloursTheWholeCrowdAndLaterBlood) {
    load(3, 0);
    startPlaying();
    frames(1);
    // The JSON colour repeats the values of kRed, so the comparison below can use the constant.
    triggerAt(Tag::PaintGate, 1, R"({"type": "PaintGateBehaviour", "myColor": [1, 0.1, 0.1, 1]})");
    physics();
    seconds(0.2f);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(colorsEqual(placement(i)->myMaterial->color(), kRed)) << i;
    EXPECT_EQ(count(eng::HapticKind::RigidImpact), 1);
    // The blood takes its colour at the moment of death, so a member killed after the gate bleeds
    // in the new colour.
    placement(2)->DestroyStick();
    EXPECT_TRUE(colorsEqual(world().find("BloodExplosion")->getComponent<eng::ParticleEffect>()->startColor, kRed));
}

TEST_F(StickmanTest, ColourAreaQueuesOtherColoursOnceAndClearsTheQueueForItsOwn) {
    load(3, 0);
    startPlaying();
    frames(1);
    const std::string redMesh = R"({"type": "MeshRenderer", "mesh": "plane"})";
    eng::Entity* redArea = triggerAt(Tag::ColorArea, 2, redMesh);
    auto red = std::make_shared<eng::Material>("AreaRed");
    red->setColor(kRed);
    redArea->getComponent<eng::MeshRenderer>()->setMaterial(red);
    physics();
    // This is a reference to the live list, so the later check sees the clearing without fetching
    // it again.
    auto& killList = KillManager::instance->killList;
    ASSERT_EQ(killList.size(), 1u) << "queued once, though both its volumes entered";
    EXPECT_EQ(killList[0].get(), placement(2));
    EXPECT_FALSE(placement(2)->lastAreaIsRight);

    // Member 0 enters an area of its own colour, yet the entry that disappears belongs to member
    // 2: the clearing covers the whole crowd.
    triggerAt(Tag::ColorArea, 0, R"({"type": "MeshRenderer", "mesh": "plane", "material": "Materials/Crowd"})");
    physics();
    EXPECT_TRUE(killList.empty()) << "a member in an area of its own colour clears the whole queue";
}

TEST_F(StickmanTest, LeavingAColourAreaRetagsTheMemberAndSettlesItsQueueEntry) {
    load(2, 0);
    startPlaying();
    frames(1);
    eng::Entity* sameArea =
        triggerAt(Tag::ColorArea, 0, R"({"type": "MeshRenderer", "mesh": "plane", "material": "Materials/Crowd"})");
    eng::Entity* redArea = triggerAt(Tag::ColorArea, 1, R"({"type": "MeshRenderer", "mesh": "plane"})");
    auto red = std::make_shared<eng::Material>("AreaRed");
    red->setColor(kRed);
    redArea->getComponent<eng::MeshRenderer>()->setMaterial(red);
    physics();
    // Both areas were entered in the same physics step and one of them clears the queue, so the
    // entry is set by hand to give a known starting state.
    KillManager::instance->killList = {placement(1)};  // the red area queued it after the clearing
    // The tag is removed so that the check below can pass only if leaving the area puts it back.
    member(0)->setTag(Tag::Untagged);

    // Moving the volumes away instead of destroying them produces the exit contact, and opposite
    // directions keep them clear of the file of members.
    sameArea->transform().setPosition(glm::vec3(50, 0, 0));
    redArea->transform().setPosition(glm::vec3(-50, 0, 0));
    physics();

    EXPECT_EQ(member(0)->tag(), Tag::StackMan);
    EXPECT_TRUE(placement(0)->lastAreaIsRight);
    EXPECT_FALSE(placement(1)->lastAreaIsRight);
    EXPECT_TRUE(KillManager::instance->killList.empty()) << "it got through the red area";
}

// ---- Animation ----

TEST_F(StickmanTest, MembersStartRunningWhenPlayBegins) {
    load(2, 0);
    // A few idle frames first show that members do not run merely because time passes.
    frames(3);
    EXPECT_FALSE(member(1)->getComponent<eng::Animator>()->getBool(Anim::Run));
    startPlaying();
    frames(1);
    // The search includes children, so the side figures' animators must start running along with
    // the member's own.
    for (eng::Animator* a : member(1)->getComponentsInChildren<eng::Animator>()) EXPECT_TRUE(a->getBool(Anim::Run));
}

TEST_F(StickmanTest, NewMemberAndItsFiguresJoinTheLeadersClip) {
    load(1, 0);
    startPlaying();
    frames(2);
    placement(0)->SetAnimToFly();
    // The change to the flying clip takes time, and the leader must be in it before a new member
    // can be compared with it.
    frames(20);
    ASSERT_EQ(member(0)->getComponent<eng::Animator>()->currentClipName(0), "Fly");
    roster().CreateStacks(1);
    frames(1);
    // The new member has had a single frame, so it must enter the leader's state directly instead
    // of starting from its own default.
    for (eng::Animator* a : member(1)->getComponentsInChildren<eng::Animator>())
        EXPECT_EQ(a->currentStateName(), "Fly") << a->entity().name();
}

TEST_F(StickmanTest, PunchScalePopsTheFiguresOfFollowersOnly) {
    load(2, 0);
    // Half a second lets the scaling from spawning finish, so that it cannot be mistaken for the
    // punch.
    frames(30);
    // The scale rises and falls again within the half second, so the largest value over all frames
    // is kept instead of the last one.
    auto figurePeak = [this](size_t index) {
        placement(index)->PunchScale();
        float peak = 0.0f;
        for (int f = 0; f < 30; ++f) {
            frames(1);
            for (auto* fig : member(index)->getComponentsInChildren<FakeStackmanBehaviour>())
                peak = std::max(peak, fig->transform().localScale().x);
        }
        return peak;
    };
    // Index 0 is the leader, whose figures stay at rest scale. Index 1 follows, and its figures
    // reach the punch scale while its own body does not grow.
    EXPECT_NEAR(figurePeak(0), PlacementBehaviour::kRestScale, 1e-5f);
    EXPECT_NEAR(figurePeak(1), PlacementBehaviour::kFigurePunchScale, 1e-4f);
    EXPECT_NEAR(member(1)->transform().localScale().x, PlacementBehaviour::kRestScale, 1e-5f);
}

TEST_F(StickmanTest, UnknownTagsAreIgnored) {
    load(2, 0);
    startPlaying();
    frames(1);
    triggerAt("Scenery", 1);
    physics();
    EXPECT_EQ(list().size(), 2u);
    // No pulse at all shows that the contact was ignored completely, not just that nobody died.
    EXPECT_TRUE(pulses.empty());
}

}  // namespace
