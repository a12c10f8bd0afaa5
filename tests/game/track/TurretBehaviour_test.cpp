/*
 * Drives one turret of a packaged colour group by hand, through ShootTarget and the KillManager's
 * killList. A shot turns the turret to its target, plays the muzzle effect, sends a bullet and, if
 * the turret was standing down, pops the warning sign up from zero scale. The turret stays in that
 * state while the list holds members, so each test fills the list before it shoots. An emptied
 * list or a null target makes it stand down, which hides the sign and clears `once`.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleEffect.h"
#include "game/track/KillManager.h"
#include "game/track/TurretBehaviour.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

using turrettest::TurretTest;

class TurretShotTest : public TurretTest {
protected:
    // A fatal assertion in here keeps the test body from running, so the tests can use turret and
    // sign without checking them again.
    void SetUp() override {
        loadColourCrowd(4);
        group = spawnGroup("Templates/Colour/ColorGroup2", 10.0f);
        ASSERT_NE(group, nullptr);
        turret = part(group, "TurretLeft")->getComponent<TurretBehaviour>();
        ASSERT_NE(turret, nullptr);
        sign = turret->WarningSign.get();
        ASSERT_NE(sign, nullptr);
        // Taken before any shot, since a shot sets the sign's scale to zero and lets it grow back
        // to this size.
        restScale = sign->transform().localScale();
        KillManager::instance->period = 1000.0f;  // the queue is filled by hand and never killed here
    }
    eng::Animator& animator() { return *turret->getComponent<eng::Animator>(); }

    eng::Entity* group = nullptr;
    TurretBehaviour* turret = nullptr;
    eng::Entity* sign = nullptr;
    glm::vec3 restScale{1.0f};
};

TEST_F(TurretShotTest, ScansWithoutASignWhileTheQueueIsEmptyAndPopsTheSignOnTheFirstShot) {
    ticks(5);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_TRUE(animator().isInState("Search"));

    KillManager::instance->killList = {placement(2), placement(3)};  // the queue is no longer empty
    turret->ShootTarget(&member(2)->transform());
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_NEAR(sign->transform().localScale().x, 0.0f, 1e-6f) << "pops from zero";
    EXPECT_TRUE(turret->once);
    ticks(5);  // 0.1 s: halfway
    EXPECT_GT(sign->transform().localScale().x, 0.0f);
    EXPECT_LT(sign->transform().localScale().x, restScale.x);
    ticks(6);
    EXPECT_NEAR(sign->transform().localScale().x, restScale.x, 1e-5f);
    EXPECT_TRUE(animator().isInState("Attack"));
    EXPECT_EQ(turret->mainTarget.get(), member(2));

    // A second shot while the queue holds members: the sign stays up at its size.
    turret->ShootTarget(&member(3)->transform());
    // No frame has passed since the second shot, so a restarted pop would still show a scale of
    // zero here.
    EXPECT_NEAR(sign->transform().localScale().x, restScale.x, 1e-5f);

    // The queue empties: the turret stands down, and the next shot pops the sign again.
    KillManager::instance->killList.clear();
    // The emptied list is only noticed as frames run; nothing calls the turret directly.
    ticks(2);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_FALSE(turret->once);
    EXPECT_TRUE(animator().isInState("Search"));
    KillManager::instance->killList = {placement(1)};
    turret->ShootTarget(&member(1)->transform());
    EXPECT_NEAR(sign->transform().localScale().x, 0.0f, 1e-6f);
}

TEST_F(TurretShotTest, AShotFlashesAndSendsABulletThatLandsOnTheTargetAndVanishes) {
    KillManager::instance->killList = {placement(1)};
    eng::Entity* target = member(1);
    target->transform().setPosition(glm::vec3(-0.6f, 0.0f, 13.0f));
    turret->ShootTarget(&target->transform());
    EXPECT_TRUE(turret->bulletExp->isPlaying());
    // Looked up before any frame is stepped, so the bullet must still be at the muzzle.
    eng::Entity* bullet = world().find("Bullet");
    ASSERT_NE(bullet, nullptr);
    // The reference turns false once the bullet is destroyed, which the raw pointer could not
    // tell.
    eng::EntityRef shot(bullet);
    EXPECT_NEAR(glm::distance(bullet->transform().position(), turret->bulletPoint->transform().position()), 0.0f, 1e-4f);
    ticks(7);  // 0.14 s of its 0.15 s flight
    ASSERT_TRUE(shot);
    EXPECT_LT(glm::distance(shot->transform().position(), glm::vec3(-0.6f, 0.0f, 13.0f)), 0.2f);
    ticks(2);
    EXPECT_FALSE(shot) << "gone once it arrived";
    // The turret keeps facing its target.
    const glm::vec3 toTarget = glm::normalize(target->transform().position() - turret->transform().position());
    // A dot product above 0.99 means the turret points within about 8 degrees of its target.
    EXPECT_GT(glm::dot(turret->transform().forward(), toTarget), 0.99f);
}

TEST_F(TurretShotTest, ANullTargetStandsTheTurretDown) {
    KillManager::instance->killList = {placement(1)};
    turret->ShootTarget(&member(1)->transform());
    ASSERT_TRUE(sign->activeSelf());
    // The list still holds a member and no frame is stepped, so the null target alone brings the
    // sign down at once.
    turret->ShootTarget(nullptr);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_FALSE(turret->once);
}

}  // namespace
