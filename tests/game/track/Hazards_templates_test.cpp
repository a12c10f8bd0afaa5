/*
 * Spawns the packaged hazard templates in a test world and checks how they are put together, not
 * how they play. Two parameterized suites run one body per table row: the first counts tagged
 * parts and looks at their colliders, the second looks at the parents, gate kinds, figures and
 * trigger volumes of the enemy groups. A plain test covers the ramp's trigger. The expected
 * numbers live in the tables, so adding or removing a tagged part or a figure in a template means
 * changing its row as well.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/track/EnemyGroupBehaviour.h"
#include "game/track/RampBehaviour.h"
#include "tests/game/track/HazardsTestWorld.h"

namespace {

using hazardtest::HazardWorldTest;

// Goes depth first and visits the given entity before its children, so a tag or behaviour on the
// template's root counts like one further down. Empty child references are skipped, not passed to
// the visitor.
void walk(eng::Entity& e, const std::function<void(eng::Entity&)>& visit) {
    visit(e);
    for (const eng::EntityRef& child : e.transform().children())
        if (child) walk(*child, visit);
}

struct TemplateCase {
    std::string path;
    std::string behaviour;  // the component that drives it
    int obstacles;          // parts tagged "obstacle"
    int enemies;            // figures tagged "Enemy"
};
// GoogleTest prints a parameter through this operator; with it a failing case shows its template
// path instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TemplateCase& c) { return os << c.path; }

class HazardTemplateTest : public HazardWorldTest, public ::testing::WithParamInterface<TemplateCase> {};

// Every hazard loads cleanly, and each part a crowd member reacts to can be touched: it carries a
// collider of its own (the member tests the tag of the collider's entity).
TEST_P(HazardTemplateTest, LoadsCleanlyWithTouchableDangerousParts) {
    const TemplateCase c = GetParam();
    eng::Entity* root = spawn(c.path);
    ASSERT_NE(root, nullptr);
    frames(2);  // first frames run without complaint

    int behaviours = 0, obstacles = 0, enemies = 0;
    walk(*root, [&](eng::Entity& e) {
        // The lookup goes by name because the row holds the component as text, which lets one test
        // body serve every kind of hazard.
        if (e.getComponentByTypeName(c.behaviour)) ++behaviours;
        const bool obstacle = e.tag() == Tag::obstacle, enemy = e.tag() == Tag::Enemy;
        if (!obstacle && !enemy) return;
        // A bool adds 0 or 1, so each tagged entity raises exactly one of the two totals.
        obstacles += obstacle;
        enemies += enemy;
        eng::Collider* volume = e.getComponent<eng::Collider>();
        // A failed ASSERT returns from this lambda only: the rest of this entity's checks are
        // skipped, but the walk goes on and the totals below are still compared.
        ASSERT_NE(volume, nullptr) << e.name() << " is tagged but cannot be touched";
        EXPECT_TRUE(volume->enabled()) << e.name();
        if (enemy) {
            EXPECT_NE(e.getComponentInChildren<eng::SkinnedMeshRenderer>(), nullptr) << e.name() << " has no colour";
        }
    });
    // One driving component is enough, as the row gives no number for it, while the tagged parts
    // must match exactly: a stray obstacle in a row of 0, 0 fails.
    EXPECT_GE(behaviours, 1) << c.behaviour;
    EXPECT_EQ(obstacles, c.obstacles);
    EXPECT_EQ(enemies, c.enemies);
}

// The enemy group rows expect 0 and 0 although they hold figures, because those figures are
// untagged; only the figures of EnemyCrowd carry the Enemy tag, 12 of them.
INSTANTIATE_TEST_SUITE_P(
    Hazards, HazardTemplateTest,
    ::testing::Values(TemplateCase{"Templates/Hazards/Hammer", "HammerBehaviour", 1, 0},
                      TemplateCase{"Templates/Hazards/Guillotine", "GiotingBehaviour", 2, 0},
                      TemplateCase{"Templates/Hazards/SpikeRow", "SpineObstacleBehaviour", 5, 0},
                      TemplateCase{"Templates/Hazards/SlidingBlock", "ObstacleMoveBehaviour", 1, 0},
                      TemplateCase{"Templates/Hazards/Spinner", "Rotator", 1, 0},
                      TemplateCase{"Templates/Hazards/SphereObstacle", "SphereObstaclaBehavior", 1, 0},
                      TemplateCase{"Templates/Hazards/Ramp", "RampBehaviour", 0, 0},
                      TemplateCase{"Templates/Hazards/EnemyGroupJoin", "EnemyGroupBehaviour", 0, 0},
                      TemplateCase{"Templates/Hazards/EnemyGroupTrade", "EnemyGroupBehaviour", 0, 0},
                      TemplateCase{"Templates/Hazards/EnemyGroupPair", "EnemyGroupBehaviour", 0, 0},
                      TemplateCase{"Templates/Hazards/EnemyCrowd", "LotsOfEnemyPrefabBehaviour", 0, 12}));

TEST_F(HazardWorldTest, RampFiresFromItsOwnBoxTriggerVolume) {
    eng::Entity* ramp = spawn("Templates/Hazards/Ramp");
    ASSERT_NE(ramp, nullptr);
    ASSERT_NE(ramp->getComponent<RampBehaviour>(), nullptr);
    eng::BoxCollider* box = ramp->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
}

struct GroupCase {
    std::string path;
    std::vector<bool> joins;  // isTrueGate of each group, in the template's order
    // Must be as long as joins and in the same order, since the test reads both with one index.
    std::vector<int> figures;
};
std::ostream& operator<<(std::ostream& os, const GroupCase& c) { return os << c.path; }

class EnemyGroupTemplateTest : public HazardWorldTest, public ::testing::WithParamInterface<GroupCase> {};

// A joining group switches off every collider of its parent: that parent must be the template's own
// root, never the level around it. Each group is set off by a trigger volume of its own.
TEST_P(EnemyGroupTemplateTest, GroupsSitUnderTheTemplatesRootWithTheirOwnTriggerVolume) {
    const GroupCase c = GetParam();
    eng::Entity* root = spawn(c.path, glm::vec3(0.0f, 0.0f, 30.0f));
    ASSERT_NE(root, nullptr);
    frames(1);
    std::vector<EnemyGroupBehaviour*> groups = root->getComponentsInChildren<EnemyGroupBehaviour>();
    // Has to stop the test on a mismatch, because the loop indexes the row's lists by group
    // number.
    ASSERT_EQ(groups.size(), c.joins.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(groups[i]->name());
        EXPECT_EQ(groups[i]->transform().parent(), &root->transform());
        EXPECT_EQ(groups[i]->isTrueGate, c.joins[i]);
        EXPECT_EQ(static_cast<int>(groups[i]->enemyList.size()), c.figures[i]);
        eng::Collider* volume = groups[i]->getComponent<eng::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_EQ(groups[i]->entity().tag(), Tag::Untagged) << "the crowd itself does not react to the group";
        for (const eng::EntityRef& figure : groups[i]->enemyList) {
            ASSERT_TRUE(figure);
            EXPECT_EQ(figure->tag(), Tag::Untagged);
            EXPECT_EQ(figure->getComponentInChildren<eng::Collider>(true), nullptr) << "figures are not touched one by one";
        }
    }
}

// In the pair, the group at index 0 joins with 4 figures and the one at index 1 does not join and
// has 3, so swapping the two groups in the template fails both checks.
INSTANTIATE_TEST_SUITE_P(Groups, EnemyGroupTemplateTest,
                         ::testing::Values(GroupCase{"Templates/Hazards/EnemyGroupJoin", {true}, {4}},
                                           GroupCase{"Templates/Hazards/EnemyGroupTrade", {false}, {3}},
                                           GroupCase{"Templates/Hazards/EnemyGroupPair", {true, false}, {4, 3}}));

}  // namespace
