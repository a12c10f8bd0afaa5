/*
 * Turns a world shape into an oriented box or a swept sphere, with its world bounds, and decides
 * whether two such geometries overlap. A geometry is built in full once and can then be moved in
 * place, which needs one already built from a shape of the same kind, size and rotation. The
 * overlap test picks its method by the two kinds: separating axes for two boxes, otherwise a
 * squared closest distance held against a squared radius. Nothing is shared between calls: all
 * state travels in the arguments.
 */
#include "engine/physics/Overlap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

namespace {

// The point must be in the box's own frame. An axis on which it lies within the box adds nothing,
// so a point inside gives 0. With h = (1, 1, 1), p = (3, 0, -2) gives 4 + 0 + 1 = 5.
float pointBoxDistanceSq(const glm::vec3& p, const glm::vec3& h) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -h[i]) {
            d += (p[i] + h[i]) * (p[i] + h[i]);
        } else if (p[i] > h[i]) {
            d += (p[i] - h[i]) * (p[i] - h[i]);
        }
    }
    return d;
}

bool sweptSphereBoxOverlap(const ShapeGeometry& box, const ShapeGeometry& s) {
    // The axes are orthonormal, so the transpose is the inverse, and lengths survive the change of
    // frame: the world radius can be compared as it is.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 a = toLocal * (s.p0 - box.center);
    const glm::vec3 b = toLocal * (s.p1 - box.center);
    return segmentBoxDistanceSq(a, b, box.halfExtents) <= s.radius * s.radius;
}

}  // namespace

ShapeGeometry makeGeometry(const WorldShape& shape) {
    ShapeGeometry g;
    makeGeometry(shape, g);
    return g;
}

// Every field is written, so a reused geometry holds nothing of its last shape.
void makeGeometry(const WorldShape& shape, ShapeGeometry& g) {
    // A quaternion of length exactly 1 normalizes to itself: skip the square root and division.
    const glm::quat q = glm::dot(shape.rotation, shape.rotation) == 1.0f ? shape.rotation : glm::normalize(shape.rotation);
    if (shape.kind == ShapeKind::Box) {
        g.isBox = true;
        g.center = shape.center;
        g.axes = glm::mat3_cast(q);
        // A negative half extent would turn the range [-h, h] inside out and break the tests that
        // rely on it.
        g.halfExtents = glm::abs(shape.halfExtents);
        g.p0 = glm::vec3(0.0f);
        g.p1 = glm::vec3(0.0f);
        g.radius = 0.0f;
        glm::vec3 extent(0.0f);
        // Each box axis adds its reach along the world axes. A box with half extents of 1 turned
        // 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
        for (int i = 0; i < 3; ++i) extent += glm::abs(g.axes[i]) * g.halfExtents[i];
        g.aabbMin = g.center - extent;
        g.aabbMax = g.center + extent;
        g.extent = extent;
        return;
    }
    g.isBox = false;
    g.center = glm::vec3(0.0f);
    g.axes = glm::mat3(1.0f);
    g.halfExtents = glm::vec3(0.0f);
    g.extent = glm::vec3(0.0f);
    g.radius = std::fabs(shape.radius);
    // A capsule whose half segment is not above zero becomes a sphere, with both ends at the
    // centre.
    if (shape.kind == ShapeKind::Capsule && shape.halfSegment > 0.0f) {
        glm::vec3 unit(0.0f);
        unit[shape.axis] = 1.0f;
        const glm::vec3 dir = (q * unit) * shape.halfSegment;
        g.p0 = shape.center - dir;
        g.p1 = shape.center + dir;
    } else {
        g.p0 = g.p1 = shape.center;
    }
    g.aabbMin = glm::min(g.p0, g.p1) - glm::vec3(g.radius);
    g.aabbMax = glm::max(g.p0, g.p1) + glm::vec3(g.radius);
}

void moveGeometry(const WorldShape& to, ShapeGeometry& g) {
    if (to.kind == ShapeKind::Box) {
        g.center = to.center;
        // The extent depends on rotation and size only, so the one stored by the full build still
        // fits.
        g.aabbMin = g.center - g.extent;
        g.aabbMax = g.center + g.extent;
    } else if (to.kind == ShapeKind::Sphere) {
        g.p0 = g.p1 = to.center;
        g.aabbMin = glm::min(g.p0, g.p1) - glm::vec3(g.radius);
        g.aabbMax = glm::max(g.p0, g.p1) + glm::vec3(g.radius);
    } else {
        // The geometry holds no centre or end offset for a capsule, so its ends are worked out
        // again from the shape.
        makeGeometry(to, g);
    }
}

bool overlaps(const ShapeGeometry& a, const ShapeGeometry& b) {
    if (a.isBox && b.isBox) {
        return orientedBoxesOverlap(a.center, a.axes, a.halfExtents, b.center, b.axes, b.halfExtents);
    }
    if (a.isBox) return sweptSphereBoxOverlap(a, b);
    if (b.isBox) return sweptSphereBoxOverlap(b, a);
    // Comparing squares avoids a root. Spheres of radius 1 and 2 with centres 3 apart give 9 <= 9
    // and count as touching.
    const float r = a.radius + b.radius;
    return segmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= r * r;
}

// Closest points of two segments (the clamped solution of the 2x2 normal equations).
float segmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1) {
    // Held against squared lengths, so a segment up to about 1e-6 long is treated as a point; this
    // also keeps the divisions by a and e away from zero.
    constexpr float kEps = 1e-12f;
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and the steps on t
            // below correct it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for this s. If it falls off the second segment, it is clamped and s is
            // solved again for that end. For 0 to 1 and 3 to 2 on the x axis, s = 0 gives t = 3,
            // clamped to 1; s then becomes 2, clamped to 1, and the squared distance is 1.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(diff, diff);
}

// The squared distance along the segment is piecewise quadratic, with breaks where the segment
// crosses a face plane of the box; each piece's minimum is found in closed form.
float segmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& h) {
    const glm::vec3 d = p1 - p0;
    // Room for the two ends plus two face planes on each of three axes.
    float breaks[8];
    int n = 0;
    breaks[n++] = 0.0f;
    breaks[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment that does not move along this axis never crosses its planes, and the division
        // below would be by zero.
        if (d[i] == 0.0f) continue;
        for (float bound : {-h[i], h[i]}) {
            const float t = (bound - p0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) {  // insertion sort of at most 8 values
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    }
    float best = std::min(pointBoxDistanceSq(p0, h), pointBoxDistanceSq(p1, h));
    for (int k = 0; k + 1 < n && best > 0.0f; ++k) {
        const float ta = breaks[k];
        const float tb = breaks[k + 1];
        if (tb <= ta) continue;
        // No face plane is crossed within a piece, so its midpoint tells which side of each plane
        // the whole piece is on.
        const glm::vec3 mid = p0 + d * (0.5f * (ta + tb));
        float quad = 0.0f;  // f(t) = quad t^2 + 2 lin t + const on this piece
        float lin = 0.0f;
        bool outside = false;
        for (int i = 0; i < 3; ++i) {
            float bound;
            if (mid[i] < -h[i]) {
                bound = -h[i];
            } else if (mid[i] > h[i]) {
                bound = h[i];
            } else {
                continue;
            }
            outside = true;
            quad += d[i] * d[i];
            lin += d[i] * (p0[i] - bound);
        }
        if (!outside) return 0.0f;  // this piece runs inside the box
        // The minimum lies where the derivative is zero, kept within the piece. From (3, 0, 0) to
        // (0, 3, 0) with h = (1, 1, 1), the middle piece has quad 18 and lin -9, so t = 0.5 and
        // the squared distance at (1.5, 1.5, 0) is 0.5. When quad is 0 the distance is constant
        // here and the piece's start will do.
        const float t = quad > 0.0f ? std::clamp(-lin / quad, ta, tb) : ta;
        best = std::min(best, pointBoxDistanceSq(p0 + d * t, h));
    }
    return best;
}

// Separating-axis test over the 15 candidate axes; a tiny epsilon keeps near-parallel edge
// pairs from producing a false separation.
bool orientedBoxesOverlap(const glm::vec3& ca, const glm::mat3& A, const glm::vec3& a, const glm::vec3& cb,
                          const glm::mat3& B, const glm::vec3& b) {
    constexpr float kEps = 1e-6f;
    float R[3][3];
    float AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // R holds b's axes in a's frame, which lets the tests below work from dot products
            // already taken.
            R[i][j] = glm::dot(A[i], B[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    }
    const glm::vec3 dist = cb - ca;
    const float t[3] = {glm::dot(dist, A[0]), glm::dot(dist, A[1]), glm::dot(dist, A[2])};
    for (int i = 0; i < 3; ++i) {
        // The reach of b along a's axis i. Aligned boxes with half extents of 1 are apart when
        // their centres are 3 apart, since 3 > 2, but not at 2, where they touch.
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + b[j]) return false;
    }
    // Cross products A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // A box's own axis i is perpendicular to the cross product, so only its other two half
            // extents count. The axis is not normalized: both sides of the comparison carry the
            // same length factor.
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            const float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    // No candidate axis separates the boxes, and for two convex boxes these 15 suffice to prove
    // overlap.
    return true;
}

}  // namespace eng
