/*
 * Checks the overlap test between boxes, spheres and capsules against answers obtained in other
 * ways. WorldShape values are turned into ShapeGeometry by makeGeometry and handed to overlaps
 * through a helper that tries both argument orders. Hand-placed contacts probe the edge of
 * touching, while random poses are judged by the sign of a distance computed here without calling
 * overlaps. The remaining tests cover the bounds, moving a geometry in place and the distance from
 * a segment to a box.
 */
#include "engine/physics/Overlap.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>


namespace eng {
namespace {

// The quaternion constructor used here takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
const float kSqrt2 = std::sqrt(2.0f);

glm::quat aroundX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat aroundY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat aroundZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// Returns the answer for a against b; a different answer for the swapped order is recorded as a
// failure, but the test carries on.
bool test(const WorldShape& a, const WorldShape& b) {
    const ShapeGeometry ga = makeGeometry(a);
    const ShapeGeometry gb = makeGeometry(b);
    const bool ab = overlaps(ga, gb);
    EXPECT_EQ(ab, overlaps(gb, ga)) << "overlap test is not symmetric";
    return ab;
}

struct Case {
    std::string name;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

// Hand-made contacts at the edge of touching: the grazing cases a discrete contact solver misses.
class OverlapCases : public ::testing::TestWithParam<Case> {};

TEST_P(OverlapCases, MatchesGeometry) {
    const Case& c = GetParam();
    EXPECT_EQ(test(c.a, c.b), c.overlap);
}

// Half extents of 0.5 put the faces at plus and minus 0.5, which the positions in the cases below
// build on.
const WorldShape kUnitBox = WorldShape::box(glm::vec3(0.0f), kIdentity, glm::vec3(0.5f));

// Exact contact counts as overlap: two spheres of radius 0.5 with centres 1.0 apart must overlap,
// and at 1.001 they must not. Capsule arguments end with radius, full height including the caps,
// and the local axis it lies along (0 = x, 1 = y, 2 = z).
INSTANTIATE_TEST_SUITE_P(
    Grazing, OverlapCases,
    ::testing::Values(
        Case{"SpheresTouching", WorldShape::sphere({0, 0, 0}, 0.5f), WorldShape::sphere({1.0f, 0, 0}, 0.5f), true},
        Case{"SpheresApart", WorldShape::sphere({0, 0, 0}, 0.5f), WorldShape::sphere({1.001f, 0, 0}, 0.5f), false},
        Case{"SphereGrazesBoxCorner", kUnitBox,
             WorldShape::sphere(glm::vec3(0.5f) + glm::normalize(glm::vec3(1)) * 0.199f, 0.2f), true},
        Case{"SphereMissesBoxCorner", kUnitBox,
             WorldShape::sphere(glm::vec3(0.5f) + glm::normalize(glm::vec3(1)) * 0.201f, 0.2f), false},
        // A capsule lying along z above the box top, its caps far outside the box's extent.
        Case{"CapsuleGrazesBoxTopAlongItsSide", kUnitBox,
             WorldShape::capsule({0, 0.5f + 0.1f - 0.001f, 0}, kIdentity, 0.1f, 6.0f, 2), true},
        Case{"CapsuleClearsBoxTopAlongItsSide", kUnitBox,
             WorldShape::capsule({0, 0.5f + 0.1f + 0.001f, 0}, kIdentity, 0.1f, 6.0f, 2), false},
        // A capsule along x crossing over the box's z-running top edge: the closest feature pair
        // is edge against segment interior.
        Case{"CapsuleGrazesBoxEdge", kUnitBox,
             WorldShape::capsule(glm::vec3(0.5f, 0.5f, 0) + glm::vec3(1, 1, 0) / kSqrt2 * 0.099f,
                                 aroundY(90.0f), 0.1f, 6.0f, 0),
             true},
        Case{"CapsuleMissesBoxEdge", kUnitBox,
             WorldShape::capsule(glm::vec3(0.5f, 0.5f, 0) + glm::vec3(1, 1, 0) / kSqrt2 * 0.101f,
                                 aroundY(90.0f), 0.1f, 6.0f, 0),
             false},
        Case{"ThinCapsuleThroughBox", kUnitBox, WorldShape::capsule({0, 0, 0}, kIdentity, 0.001f, 10.0f, 1), true},
        Case{"CapsulesCrossedTouching", WorldShape::capsule({0, 0, 0}, kIdentity, 0.1f, 2.0f, 0),
             WorldShape::capsule({0, 0.2f, 0}, kIdentity, 0.1f, 2.0f, 2), true},
        Case{"CapsulesCrossedApart", WorldShape::capsule({0, 0, 0}, kIdentity, 0.1f, 2.0f, 0),
             WorldShape::capsule({0, 0.201f, 0}, kIdentity, 0.1f, 2.0f, 2), false},
        // A box turned 45 degrees about y next to an upright one: the bounds overlap, the boxes
        // touch only when the turned box's corner reaches the face.
        Case{"TurnedBoxCornerTouchesFace", kUnitBox,
             WorldShape::box({0.5f + 0.5f * kSqrt2 - 0.001f, 0, 0}, aroundY(45.0f), glm::vec3(0.5f)), true},
        Case{"TurnedBoxCornerShortOfFace", kUnitBox,
             WorldShape::box({0.5f + 0.5f * kSqrt2 + 0.001f, 0, 0}, aroundY(45.0f), glm::vec3(0.5f)), false},
        // Two boxes standing on crossed edges: only the cross product of the edges separates them.
        Case{"CrossedEdgesApart", WorldShape::box({0, 0, 0}, aroundZ(45.0f), glm::vec3(0.5f)),
             WorldShape::box({0, kSqrt2 + 0.002f, 0}, aroundX(45.0f), glm::vec3(0.5f)), false},
        Case{"CrossedEdgesTouching", WorldShape::box({0, 0, 0}, aroundZ(45.0f), glm::vec3(0.5f)),
             WorldShape::box({0, kSqrt2 - 0.002f, 0}, aroundX(45.0f), glm::vec3(0.5f)), true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Reference distances computed independently of the code under test: boxes by a plain
// separating-axis scan over normalised axes, segments by dense sampling (error below 1e-3).
float pointSegmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point between the ends: a projection at 1.5 becomes 1, which is
    // b. A segment with coinciding ends would divide by zero, so it uses t = 0, which is a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float pointBoxDistance(const glm::vec3& p, const ShapeGeometry& box) {
    // The axes are orthonormal, so the transpose is the inverse rotation and brings the point into
    // the box's own frame.
    const glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
    // Only the part beyond each face counts. With half extents 0.5, a local point (0.8, 0.1, 0.9)
    // gives (0.3, 0, 0.4) and so a distance of 0.5; a point inside gives 0, never a negative
    // depth.
    const glm::vec3 outside = glm::max(glm::abs(local) - box.halfExtents, glm::vec3(0.0f));
    return glm::length(outside);
}

// Returns the widest gap found over up to 15 axes: three face normals of each box and nine edge
// cross products. A positive result means some axis separates the boxes, a negative one that none
// does. For boxes lying diagonally apart the value can be smaller than the true distance, so
// callers should rely on its sign.
float boxSeparation(const ShapeGeometry& a, const ShapeGeometry& b) {
    std::vector<glm::vec3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(a.axes[i]);
        axes.push_back(b.axes[i]);
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            // Parallel edges give a cross product near zero that cannot be normalised; the face
            // normals already cover that case.
            if (glm::length(c) > 1e-4f) axes.push_back(glm::normalize(c));
        }
    }
    float best = -1e9f;
    for (const glm::vec3& l : axes) {
        float ra = 0.0f;
        float rb = 0.0f;
        for (int j = 0; j < 3; ++j) {
            ra += a.halfExtents[j] * std::fabs(glm::dot(a.axes[j], l));
            rb += b.halfExtents[j] * std::fabs(glm::dot(b.axes[j], l));
        }
        // The gap is the distance between the centres along the axis less the reach of both boxes:
        // two unit boxes 1.2 apart along x give 1.2 - 0.5 - 0.5 = 0.2.
        best = std::max(best, std::fabs(glm::dot(b.center - a.center, l)) - ra - rb);
    }
    return best;
}

// Gives a distance that is negative when the shapes overlap. Anything but a box is treated as a
// segment with a radius, and for such shapes the negative value is not a true penetration depth: a
// segment entering a box gives just minus its radius.
float referenceDistance(const WorldShape& sa, const WorldShape& sb) {
    ShapeGeometry a = makeGeometry(sa);
    ShapeGeometry b = makeGeometry(sb);
    if (a.isBox && b.isBox) return boxSeparation(a, b);
    // Puts the box, if there is one, in a, so that b is the rounded shape whose segment is
    // sampled.
    if (!a.isBox && b.isBox) std::swap(a, b);
    constexpr int kSamples = 2000;
    float best = 1e9f;
    // Both ends are sampled. The longest random segment is 1.6, so samples lie at most 0.0008
    // apart and the nearest one is within 0.0004 of the closest point.
    for (int i = 0; i <= kSamples; ++i) {
        const glm::vec3 p = b.p0 + (b.p1 - b.p0) * (float(i) / kSamples);
        best = std::min(best, a.isBox ? pointBoxDistance(p, a) : pointSegmentDistance(p, a.p0, a.p1) - a.radius);
    }
    return best - b.radius;
}

WorldShape randomShape(std::mt19937& rng, ShapeKind kind) {
    std::uniform_real_distribution<float> pos(-1.2f, 1.2f);
    std::uniform_real_distribution<float> size(0.05f, 0.8f);
    std::normal_distribution<float> gauss;
    // Four normally distributed numbers, normalised, give rotations spread evenly over all
    // directions.
    const glm::quat rot = glm::normalize(glm::quat(gauss(rng), gauss(rng), gauss(rng), gauss(rng)));
    const glm::vec3 c(pos(rng), pos(rng), pos(rng));
    switch (kind) {
        case ShapeKind::Box:
            return WorldShape::box(c, rot, glm::vec3(size(rng), size(rng), size(rng)));
        case ShapeKind::Sphere:
            return WorldShape::sphere(c, size(rng));
        case ShapeKind::Capsule:
        default: {
            const float r = size(rng) * 0.5f;
            // The height exceeds the two caps by at least 0.1, so a random capsule never shrinks
            // to a sphere.
            return WorldShape::capsule(c, rot, r, 2 * r + 2 * size(rng), static_cast<int>(rng() % 3));
        }
    }
}

TEST(Overlap, AgreesWithReferenceDistanceForRandomPoses) {
    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule};
    // The fixed seed makes a failing case repeatable, but one generator serves all kinds, so an
    // extra draw shifts the poses that follow.
    std::mt19937 rng(7);
    for (ShapeKind ka : kinds) {
        for (ShapeKind kb : kinds) {
            int overlapping = 0;
            int separate = 0;
            for (int i = 0; i < 1500; ++i) {
                const WorldShape a = randomShape(rng, ka);
                const WorldShape b = randomShape(rng, kb);
                const float d = referenceDistance(a, b);
                // The margin must stay above the sampling error of the reference, or correct
                // answers would be reported as failures.
                if (std::fabs(d) < 2e-3f) continue;  // too close to call for the reference
                const bool expected = d < 0.0f;
                (expected ? overlapping : separate)++;
                ASSERT_EQ(test(a, b), expected) << "kinds " << int(ka) << "/" << int(kb) << " case " << i
                                                << " reference distance " << d;
            }
            // Guards against a set of poses that nearly all overlap or nearly all miss, which
            // would prove little.
            EXPECT_GT(overlapping, 100);
            EXPECT_GT(separate, 100);
        }
    }
}

TEST(Overlap, BoundsContainTheShape) {
    // Height 3 less two radii of 0.5 leaves a segment of length 2 centred on x = 1; the radius
    // then widens the bounds to -0.5 and 2.5.
    const ShapeGeometry g = makeGeometry(WorldShape::capsule({1, 2, 3}, aroundZ(90.0f), 0.5f, 3.0f, 1));
    // Turned onto x: the segment runs from x = 0 to x = 2.
    EXPECT_NEAR(g.aabbMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(g.aabbMax.x, 2.5f, 1e-5f);
    EXPECT_NEAR(g.aabbMin.y, 1.5f, 1e-5f);
    EXPECT_NEAR(g.aabbMax.z, 3.5f, 1e-5f);
    const ShapeGeometry box = makeGeometry(WorldShape::box({0, 0, 0}, aroundY(45.0f), glm::vec3(0.5f)));
    // Turned by 45 degrees, the box reaches 0.5 * (cos 45 + sin 45) = 0.707 along x, while its
    // height along y is unchanged.
    EXPECT_NEAR(box.aabbMax.x, 0.5f * kSqrt2, 1e-5f);
    EXPECT_NEAR(box.aabbMax.y, 0.5f, 1e-5f);
}

// Compares without any tolerance, because a moved geometry has to match a rebuilt one exactly and
// not just closely.
bool sameGeometry(const ShapeGeometry& a, const ShapeGeometry& b) {
    bool same = a.isBox == b.isBox && a.center == b.center && a.halfExtents == b.halfExtents && a.p0 == b.p0 &&
                a.p1 == b.p1 && a.radius == b.radius && a.aabbMin == b.aabbMin && a.aabbMax == b.aabbMax &&
                a.extent == b.extent;
    for (int i = 0; i < 3; ++i) {
        // Equality alone treats 0.0 and -0.0 as the same, so the sign bit of each axis component
        // is compared too.
        for (int j = 0; j < 3; ++j) same = same && std::signbit(a.axes[i][j]) == std::signbit(b.axes[i][j]) && a.axes[i][j] == b.axes[i][j];
    }
    return same;
}

// A volume that only moved has its geometry moved in place instead of built again: that must
// give exactly what a fresh build gives, and anything more than a move must not count as one.
TEST(Overlap, MovingAGeometryEqualsBuildingIt) {
    const WorldShape box = WorldShape::box({1, 2, 3}, aroundY(30.0f), {0.5f, 1.0f, 2.0f});
    const WorldShape sphere = WorldShape::sphere({1, 1, 1}, 0.5f);
    const WorldShape capsule = WorldShape::capsule({0, 1, 0}, aroundZ(45.0f), 0.5f, 3.0f);
    const auto moved = [](WorldShape s) {
        s.center += glm::vec3(-4.0f, 0.25f, 7.0f);
        return s;
    };
    WorldShape turned = box;
    turned.rotation = aroundX(10.0f);
    WorldShape resized = box;
    resized.halfExtents.z = 3.0f;
    WorldShape grown = sphere;
    grown.radius = 0.75f;
    // This rotation equals the one in zero under ==, yet must count as changed, since the signs of
    // its zeros could show up in the axes.
    WorldShape otherZero = WorldShape::box({0, 0, 0}, glm::quat(1.0f, -0.0f, 0.0f, -0.0f), glm::vec3(1.0f));
    const WorldShape zero = WorldShape::box({0, 0, 0}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    const struct {
        const char* name;
        WorldShape from;
        WorldShape to;
        bool onlyMoved;
    } cases[] = {
        {"box moved", box, moved(box), true},
        {"sphere moved", sphere, moved(sphere), true},
        {"capsule moved", capsule, moved(capsule), true},
        {"box turned", box, turned, false},
        {"box resized", box, resized, false},
        {"sphere grown", sphere, grown, false},
        {"rotation with zeros of another sign", zero, otherZero, false},
        {"box to sphere", box, sphere, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.sameBesidesCenter(c.to), c.onlyMoved) << c.name;
        // Moving in place is only valid when nothing but the centre differs, so the other cases
        // stop after the comparison.
        if (!c.onlyMoved) continue;
        ShapeGeometry g = makeGeometry(c.from);
        // The geometry starts out built for the old place and is updated to the new one, then held
        // against a fresh build.
        moveGeometry(c.to, g);
        EXPECT_TRUE(sameGeometry(g, makeGeometry(c.to))) << c.name;
    }
}

TEST(Overlap, SegmentBoxDistanceFindsInteriorMinimum) {
    // Segment passing diagonally past a corner: neither endpoint is the closest point.
    const glm::vec3 h(1.0f);
    // Beside the box the segment is 2 away in x and 0.5 in y, so the squared distance is 4.25; at
    // either end another 2 in z would make it 8.25.
    const float d2 = segmentBoxDistanceSq({3, 1.5f, -3}, {3, 1.5f, 3}, h);
    EXPECT_NEAR(d2, 4.0f + 0.25f, 1e-4f);
    // A segment running through the box must give exactly zero, though both of its ends lie
    // outside.
    EXPECT_EQ(segmentBoxDistanceSq({-5, 0, 0}, {5, 0, 0}, h), 0.0f);
}

}  // namespace
}  // namespace eng
