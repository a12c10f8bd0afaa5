#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Bounds.h"

namespace eng {
class Entity;
class World;
}  // namespace eng

// Where each harmful part on the track (tag "obstacle") will be, as a player who knows the hazards
// would guess. Every hazard of the game repeats its motion: a part's place a few seconds ahead is
// the place it had one cycle earlier. The slow ones are known by their beat instead (a blade is down
// for its turn, the hammer's head lies on the track after its smash, a block slides from side to
// side), because the crowd meets them before a whole cycle can be watched. Parts watched for less
// than a cycle are taken to fill every place they have been seen in so far.
class HazardForecast {
public:
    struct Part {
        uint64_t key = 0;
        float period = 0.0f;  // seconds; 0: the part stands still
        double watchFrom = 0.0;  // first time its motion repeats from
        std::vector<double> times;
        std::vector<eng::Bounds> places;
        float reachMinX = 0.0f, reachMaxX = 0.0f;  // every x it has been seen at
        enum class Beat { Replay, Windows, Slide, Spin } beat = Beat::Replay;
        std::vector<std::pair<float, float>> windows;  // Windows: harmful spans of the cycle, from watchFrom
        eng::Bounds harmful;                          // Windows: where it is while harmful
        float slideFromX = 0.0f;                      // Slide: its centre x when first seen
        // Spin: a bar turning about its hub, its angle (radians, in the x-z plane) now and how fast it turns.
        float hubX = 0.0f, hubZ = 0.0f, hubY = 0.0f;
        float halfLength = 0.0f, halfThickness = 0.0f;
        double angle = 0.0, angleAt = 0.0;
        double turnRate = 0.0;
        bool turnKnown = false;
    };

    // Records where every harmful part is now; call once per frame.
    void watch(eng::World& world);
    // Whether the part could be inside `box` at time `t` (seconds of world clock).
    bool mayHit(const Part& part, const eng::Bounds& box, double t) const;
    // For a spinning bar: whether it touches a circle of `radius` at (x, z) at time `t`.
    bool spinHits(const Part& part, float x, float z, float radius, double t) const;
    const std::unordered_map<uint64_t, Part>& parts() const { return parts_; }

private:
    void learnBeat(const eng::Entity& e, Part& part) const;
    void followSpin(const eng::Entity& e, Part& part) const;
    std::unordered_map<uint64_t, Part> parts_;
    double now_ = 0.0;
};
