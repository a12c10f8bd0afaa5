#include "engine/physics/TriggerSpace.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace eng {
namespace {

using Id = TriggerSpace::Id;
using Pair = TriggerSpace::Pair;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

WorldShape memberAt(const glm::vec3& p) { return WorldShape::capsule(p, kIdentity, 0.1f, 0.4f, 1); }
WorldShape boxAt(const glm::vec3& p, const glm::vec3& half = glm::vec3(0.5f)) {
    return WorldShape::box(p, kIdentity, half);
}

Pair pairOf(Id x, Id y) { return x < y ? Pair{x, y} : Pair{y, x}; }

// A resting gate volume and a member walking through it along z.
class TriggerSpaceWalk : public ::testing::Test {
protected:
    TriggerSpace space;
    Id gate = space.add(boxAt({0, 0, 5}), true);
    Id member = space.add(memberAt({0, 0, 0}), true);

    // Steps until the member has walked to z, recording on which steps the pair entered/exited.
    void walkTo(float z, float stepLength, std::vector<int>& enters, std::vector<int>& exits) {
        glm::vec3 p = space.shape(member).center;
        for (int i = 0; p.z < z; ++i) {
            p.z += stepLength;
            space.setShape(member, memberAt(p));
            space.step();
            for (const Pair& e : space.entered()) {
                EXPECT_EQ(e, pairOf(gate, member));
                enters.push_back(i);
            }
            for (const Pair& e : space.exited()) {
                EXPECT_EQ(e, pairOf(gate, member));
                exits.push_back(i);
            }
        }
    }
};

TEST_F(TriggerSpaceWalk, MemberMovedByTransformEntersAndExitsOnce) {
    space.step();
    EXPECT_TRUE(space.entered().empty());
    std::vector<int> enters, exits;
    walkTo(10.0f, 0.084f, enters, exits);
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    // The capsule's radius (0.1) reaches the gate's near face at z = 4.5 first.
    EXPECT_EQ(enters[0], static_cast<int>(std::ceil((4.5f - 0.1f) / 0.084f)) - 1);
    EXPECT_LT(enters[0], exits[0]);
    EXPECT_FALSE(space.overlapping(gate, member));
}

TEST_F(TriggerSpaceWalk, MovingVolumeMeetsMovingMember) {
    // The gate slides toward the member while the member walks: both move every step.
    std::vector<Pair> entered;
    for (int i = 0; i < 100; ++i) {
        space.setShape(member, memberAt({0, 0, 0.05f * i}));
        space.setShape(gate, boxAt({0, 0, 5.0f - 0.05f * i}));
        space.step();
        entered.insert(entered.end(), space.entered().begin(), space.entered().end());
    }
    EXPECT_EQ(entered, std::vector<Pair>{pairOf(gate, member)});
    EXPECT_EQ(space.pairCount(), 0u);  // they have passed through each other
}

TEST_F(TriggerSpaceWalk, GrazingStepIsNotMissed) {
    // The member passes beside the gate with its side 0.001 inside the gate's face.
    space.setShape(member, memberAt({0.5f + 0.1f - 0.001f, 0, 0}));
    space.step();
    std::vector<int> enters, exits;
    walkTo(10.0f, 0.3f, enters, exits);
    EXPECT_EQ(enters.size(), 1u);
    EXPECT_EQ(exits.size(), 1u);
}

// Boxes whose faces touch exactly overlap, whichever axis they touch on, whichever axis the
// movers are sorted along (a far third volume stretches the crowd along it), and whether the
// other box moves too or rests.
TEST(TriggerSpace, FacesTouchingExactlyOverlapOnEveryAxis) {
    for (int touchAxis = 0; touchAxis < 3; ++touchAxis) {
        for (int spreadAxis = 0; spreadAxis < 3; ++spreadAxis) {
            for (bool otherRests : {false, true}) {
                SCOPED_TRACE(testing::Message() << "touch axis " << touchAxis << ", spread axis " << spreadAxis
                                                << (otherRests ? ", resting" : ", moving"));
                TriggerSpace space;
                glm::vec3 far(0.0f);
                far[spreadAxis] = 40.0f;
                glm::vec3 beside(0.0f);
                beside[touchAxis] = 1.0f;  // half sizes 0.5: the faces meet at 0.5
                const Id a = space.add(boxAt({0, 0, 0}), true);
                if (otherRests) space.step(), space.step();  // `a` comes to rest
                space.add(boxAt(far), true);
                const Id b = space.add(boxAt(beside), true);
                space.step();
                EXPECT_TRUE(space.overlapping(a, b));
                beside[touchAxis] = 1.0001f;
                space.setShape(b, boxAt(beside));
                space.step();
                EXPECT_FALSE(space.overlapping(a, b));
            }
        }
    }
}

TEST(TriggerSpace, SolidsPairOnlyWithTriggers) {
    TriggerSpace space;
    const Id solidA = space.add(boxAt({0, 0, 0}), false);
    const Id solidB = space.add(boxAt({0.5f, 0, 0}), false);
    const Id trigger = space.add(boxAt({0, 0.5f, 0}), true);
    const Id trigger2 = space.add(boxAt({0.5f, 0.5f, 0}), true);
    space.step();
    std::vector<Pair> expected = {pairOf(solidA, trigger), pairOf(solidA, trigger2), pairOf(solidB, trigger),
                                  pairOf(solidB, trigger2), pairOf(trigger, trigger2)};
    std::sort(expected.begin(), expected.end(), [](Pair x, Pair y) { return std::make_pair(x.a, x.b) < std::make_pair(y.a, y.b); });
    EXPECT_EQ(space.entered(), expected);
    EXPECT_FALSE(space.overlapping(solidA, solidB));

    // Turning the trigger into a solid ends its pairs with the solids at the next step.
    space.setTrigger(trigger, false);
    space.step();
    EXPECT_EQ(space.exited(), (std::vector<Pair>{pairOf(solidA, trigger), pairOf(solidB, trigger)}));
    EXPECT_TRUE(space.entered().empty());
    EXPECT_TRUE(space.overlapping(trigger, trigger2));
}

TEST(TriggerSpace, EnabledOrAddedInsideEntersAtNextStep) {
    TriggerSpace space;
    const Id area = space.add(boxAt({0, 0, 0}, glm::vec3(5.0f)), true);
    space.step();
    const Id spawned = space.add(memberAt({1, 0, 1}), true);
    EXPECT_FALSE(space.overlapping(area, spawned));  // nothing is raised before the step
    space.step();
    EXPECT_EQ(space.entered(), std::vector<Pair>{pairOf(area, spawned)});
    space.step();
    EXPECT_TRUE(space.entered().empty());  // staying inside raises nothing more

    // Disabling ends the pair at once; the step does not report it again.
    const std::vector<Pair> ended = space.setEnabled(area, false);
    EXPECT_EQ(ended, std::vector<Pair>{pairOf(area, spawned)});
    space.step();
    EXPECT_TRUE(space.exited().empty());
    EXPECT_TRUE(space.entered().empty());
    // Re-enabled inside: entry again at the next step, also when nothing moved.
    space.setEnabled(area, true);
    space.step();
    EXPECT_EQ(space.entered(), std::vector<Pair>{pairOf(area, spawned)});
}

TEST(TriggerSpace, RemovedVolumeEndsItsPairsAndItsIdWaitsOneStep) {
    TriggerSpace space;
    const Id area = space.add(boxAt({0, 0, 0}, glm::vec3(5.0f)), true);
    const Id a = space.add(memberAt({1, 0, 0}), true);
    const Id b = space.add(memberAt({-1, 0, 0}), true);
    space.step();
    ASSERT_EQ(space.pairCount(), 2u);
    EXPECT_EQ(space.remove(area), (std::vector<Pair>{pairOf(area, a), pairOf(area, b)}));
    EXPECT_FALSE(space.valid(area));
    EXPECT_NE(space.add(memberAt({50, 0, 0}), true), area);  // not reused before a step
    space.step();
    EXPECT_TRUE(space.exited().empty());
    EXPECT_EQ(space.add(memberAt({60, 0, 0}), true), area);  // reused afterwards
    EXPECT_TRUE(space.remove(area).empty());
}

TEST(TriggerSpace, SameGroupAndMaskedLayersNeverPair) {
    TriggerSpace space;
    const Id bodyPart = space.add(boxAt({0, 0, 0}), true, 7);
    const Id otherPart = space.add(boxAt({0.2f, 0, 0}), false, 7);
    const Id crowdA = space.add(memberAt({0, 0, 0}), true, 0, 3);
    const Id crowdB = space.add(memberAt({0.1f, 0, 0}), true, 0, 3);
    space.setLayerCollision(3, 3, false);
    space.step();
    EXPECT_FALSE(space.overlapping(bodyPart, otherPart));
    EXPECT_FALSE(space.overlapping(crowdA, crowdB));
    EXPECT_TRUE(space.overlapping(crowdA, bodyPart));
    EXPECT_FALSE(space.layersCollide(3, 3));
    EXPECT_TRUE(space.layersCollide(3, 0));
    space.setLayerCollision(3, 3, true);
    space.step();
    EXPECT_EQ(space.entered(), std::vector<Pair>{pairOf(crowdA, crowdB)});
}

TEST(TriggerSpace, OrientedBoxIsTestedByItsShapeNotItsBounds) {
    TriggerSpace space;
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    const Id spinner = space.add(WorldShape::box({0, 0, 0}, turned, glm::vec3(1.0f, 0.5f, 0.1f)), true);
    // Inside the turned box's bounds (the corner of the bounds), outside the box itself.
    const Id member = space.add(WorldShape::sphere({0.6f, 0, 0.6f}, 0.05f), true);
    space.step();
    EXPECT_FALSE(space.overlapping(spinner, member));
    // Turning the box onto the member's diagonal makes them overlap.
    space.setShape(spinner, WorldShape::box({0, 0, 0}, glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0)),
                                            glm::vec3(1.0f, 0.5f, 0.1f)));
    space.step();
    EXPECT_EQ(space.entered(), std::vector<Pair>{pairOf(spinner, member)});
}

// Every live volume with its expected state; after each step the space's pair set and reported
// changes must equal an all-pairs exact test.
class BruteForceMirror {
public:
    struct Volume {
        WorldShape shape;
        bool trigger;
        bool enabled;
        uint32_t filter = 0;  // pair filter: the same non-zero one never pairs
    };
    std::vector<std::pair<Id, Volume>> live;
    std::set<std::pair<Id, Id>> silentlyEnded;  // ended by disabling or removing since the last step

    void add(TriggerSpace& space, const Volume& v) {
        live.push_back({space.add(v.shape, v.trigger), v});
        space.setPairFilter(live.back().first, v.filter);
    }
    void endSilently(const std::vector<Pair>& ended) {
        for (const Pair& p : ended) silentlyEnded.insert({p.a, p.b});
    }
    void removeAt(TriggerSpace& space, size_t k) {
        endSilently(space.remove(live[k].first));
        live.erase(live.begin() + static_cast<long>(k));
    }

    // Steps the space and checks it.
    void stepAndCheck(TriggerSpace& space, int stepIndex) {
        space.step();
        std::set<std::pair<Id, Id>> expected;
        for (size_t i = 0; i < live.size(); ++i) {
            for (size_t j = i + 1; j < live.size(); ++j) {
                const Volume& a = live[i].second;
                const Volume& b = live[j].second;
                if (!a.enabled || !b.enabled || (!a.trigger && !b.trigger)) continue;
                if (a.filter != 0 && a.filter == b.filter) continue;
                if (!overlaps(makeGeometry(a.shape), makeGeometry(b.shape))) continue;
                const Pair p = pairOf(live[i].first, live[j].first);
                expected.insert({p.a, p.b});
            }
        }
        std::set<std::pair<Id, Id>> expectedEntered, expectedExited;
        for (const auto& p : expected)
            if (!previous_.count(p)) expectedEntered.insert(p);
        for (const auto& p : previous_)
            if (!expected.count(p) && !silentlyEnded.count(p)) expectedExited.insert(p);
        std::set<std::pair<Id, Id>> entered, exited;
        for (const Pair& p : space.entered()) entered.insert({p.a, p.b});
        for (const Pair& p : space.exited()) exited.insert({p.a, p.b});
        ASSERT_EQ(space.entered().size(), entered.size()) << "duplicate entry at step " << stepIndex;
        ASSERT_EQ(entered, expectedEntered) << "step " << stepIndex;
        ASSERT_EQ(exited, expectedExited) << "step " << stepIndex;
        ASSERT_EQ(space.pairCount(), expected.size()) << "step " << stepIndex;
        previous_ = expected;
        silentlyEnded.clear();
    }

private:
    std::set<std::pair<Id, Id>> previous_;
};

// Random moves, toggles, spawns and removals, with volumes spread over a number of pair filters:
// none, a few (each filter's movers swept apart from the others) and more than are swept apart.
TEST(TriggerSpace, MatchesBruteForceUnderRandomChanges) {
    for (const uint32_t filters : {0u, 2u, 9u}) {
        SCOPED_TRACE("pair filters: " + std::to_string(filters));
        TriggerSpace space;
        BruteForceMirror mirror;
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        auto randomShape = [&]() {
            const glm::vec3 c(coord(rng), coord(rng) * 0.3f, coord(rng));
            const float kind = unit(rng);
            const glm::quat q = glm::angleAxis(unit(rng) * 6.28f, glm::normalize(glm::vec3(unit(rng), 1, unit(rng))));
            if (kind < 0.4f) return WorldShape::box(c, q, glm::vec3(0.2f + unit(rng), 0.3f, 0.2f + unit(rng) * 0.5f));
            if (kind < 0.6f) return WorldShape::sphere(c, 0.1f + 0.3f * unit(rng));
            return WorldShape::capsule(c, q, 0.1f, 0.5f + unit(rng), static_cast<int>(rng() % 3));
        };
        auto randomFilter = [&]() { return filters == 0 ? 0u : static_cast<uint32_t>(rng() % (filters + 1)); };
        for (int i = 0; i < 60; ++i) mirror.add(space, {randomShape(), unit(rng) < 0.7f, true, randomFilter()});
        for (int stepIndex = 0; stepIndex < 200; ++stepIndex) {
            for (auto& [id, m] : mirror.live) {
                const float r = unit(rng);
                if (r < 0.3f) {
                    m.shape.center += glm::vec3(coord(rng), 0, coord(rng)) * 0.05f;
                    space.setShape(id, m.shape);
                } else if (r < 0.33f) {
                    m.enabled = !m.enabled;
                    mirror.endSilently(space.setEnabled(id, m.enabled));
                } else if (r < 0.34f) {
                    m.trigger = !m.trigger;
                    space.setTrigger(id, m.trigger);
                }
            }
            if (unit(rng) < 0.2f && !mirror.live.empty()) mirror.removeAt(space, rng() % mirror.live.size());
            if (unit(rng) < 0.2f) mirror.add(space, {randomShape(), unit(rng) < 0.7f, true, randomFilter()});
            mirror.stepAndCheck(space, stepIndex);
        }
    }
}

// A crowd walks on every step past volumes that rest for many steps in a row: movers keep what
// they found near them between steps, so a resting volume that moves once, switches kind, is
// disabled, removed or added, a walker that switches kind, and walkers jumping back to the
// start must all still count. A cluster of small volumes holds more than a mover keeps.
TEST(TriggerSpace, MatchesBruteForceWhileACrowdWalksPastRestingVolumes) {
    TriggerSpace space;
    BruteForceMirror mirror;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr float kLength = 12.0f;
    const size_t crowd = 30;
    for (size_t i = 0; i < crowd; ++i) {
        const glm::vec3 p(unit(rng) * 3.0f - 1.5f, 0.0f, unit(rng) * kLength);
        const WorldShape s = i % 3 ? memberAt(p) : WorldShape::sphere(p, 0.15f);
        mirror.add(space, {s, i % 4 != 0, true, i % 2 ? 1u : 0u});  // half of them one crowd
    }
    auto restingShape = [&]() {
        const glm::vec3 c(unit(rng) * 3.0f - 1.5f, unit(rng) * 0.4f, unit(rng) * kLength);
        const glm::quat q = glm::angleAxis(unit(rng) * 3.14f, glm::vec3(0, 1, 0));
        return WorldShape::box(c, q, glm::vec3(0.2f + unit(rng) * 0.6f, 0.3f, 0.05f + unit(rng) * 0.2f));
    };
    for (int i = 0; i < 25; ++i) mirror.add(space, {restingShape(), unit(rng) < 0.6f, true});
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 c(-0.5f + 0.1f * i, 0.0f, 6.0f + 0.05f * i);
        mirror.add(space, {boxAt(c, glm::vec3(0.04f)), true, true});
    }
    for (int stepIndex = 0; stepIndex < 400; ++stepIndex) {
        for (size_t i = 0; i < crowd; ++i) {
            auto& [id, m] = mirror.live[i];
            glm::vec3 p = m.shape.center;
            p.x += 0.12f * std::sin(0.1f * stepIndex + static_cast<float>(i));  // sways 1.2 either way
            p.z += 0.05f + 0.002f * static_cast<float>(i);
            if (p.z > kLength) p.z -= kLength;
            m.shape.center = p;
            space.setShape(id, m.shape);
        }
        // Now and then a walker turns trigger or solid (it must then meet the other kind too).
        if (unit(rng) < 0.05f) {
            auto& [id, m] = mirror.live[rng() % crowd];
            m.trigger = !m.trigger;
            space.setTrigger(id, m.trigger);
        }
        // Most steps change no resting volume at all.
        if (unit(rng) < 0.15f && mirror.live.size() > crowd) {
            const size_t k = crowd + rng() % (mirror.live.size() - crowd);
            auto& [id, m] = mirror.live[k];
            const float r = unit(rng);
            if (r < 0.3f) {
                m.shape.center.x += unit(rng) * 0.4f - 0.2f;
                space.setShape(id, m.shape);
            } else if (r < 0.5f) {
                m.enabled = !m.enabled;
                mirror.endSilently(space.setEnabled(id, m.enabled));
            } else if (r < 0.7f) {
                m.trigger = !m.trigger;
                space.setTrigger(id, m.trigger);
            } else if (r < 0.85f) {
                mirror.removeAt(space, k);
            } else {
                mirror.add(space, {restingShape(), unit(rng) < 0.6f, true});
            }
        }
        mirror.stepAndCheck(space, stepIndex);
    }
}

}  // namespace
}  // namespace eng
