#pragma once
#include <cmath>

#include <glm/vec2.hpp>

namespace eng {

// 2D affine map p -> x * p.x + y * p.y + origin: how a screen element's own rectangle sits in its
// canvas (translation, rotation and scale composed down the hierarchy).
struct Affine2D {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 origin{0.0f};

    static Affine2D scale(float s) { return {{s, 0.0f}, {0.0f, s}, {0.0f, 0.0f}}; }
    // Translation, then rotation by `degrees` counter-clockwise, then scale (applied to p first).
    static Affine2D trs(glm::vec2 translation, float degrees, glm::vec2 scale) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float c = std::cos(r), s = std::sin(r);
        return {glm::vec2(c, s) * scale.x, glm::vec2(-s, c) * scale.y, translation};
    }

    glm::vec2 apply(glm::vec2 p) const { return x * p.x + y * p.y + origin; }
    glm::vec2 applyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
    // this after inner: (a * b).apply(p) == a.apply(b.apply(p)).
    Affine2D operator*(const Affine2D& inner) const {
        return {applyVector(inner.x), applyVector(inner.y), apply(inner.origin)};
    }
    float determinant() const { return x.x * y.y - y.x * x.y; }
    // A map squashed to (nearly) a line or a point has no inverse: elements scaled to 0 hit nothing.
    bool invertible() const { return std::fabs(determinant()) > 1e-9f; }
    Affine2D inverse() const {
        float d = determinant();
        glm::vec2 ix(y.y / d, -x.y / d);
        glm::vec2 iy(-y.x / d, x.x / d);
        Affine2D inv{ix, iy, glm::vec2(0.0f)};
        inv.origin = -inv.applyVector(origin);
        return inv;
    }
    // The largest stretch of the map (circle radii grow by this under non-uniform scale).
    float maxStretch() const {
        float a = std::sqrt(x.x * x.x + x.y * x.y), b = std::sqrt(y.x * y.x + y.y * y.y);
        return a > b ? a : b;
    }
};

}  // namespace eng
