#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

namespace eng {

// The one seeded random source of the game. Own generator and conversions so that every
// platform (libstdc++ and libc++) produces the same sequence for the same seed.
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint32_t nextU32();
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]
    glm::vec3 insideUnitSphere();

private:
    uint64_t seed_ = 1;
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace eng
