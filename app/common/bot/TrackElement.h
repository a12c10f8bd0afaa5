#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

// One thing on the track the autopilot can run into or past, as the player sees it: where it is
// (world x across, z along the track) and what it does to the crowd.
struct TrackElement {
    enum class Kind {
        AddGate,      // a count gate or ring that adds `number`
        RemoveGate,   // one that removes `number`
        StackGroup,   // a group of figures in `colour`: adds `number` for that colour, else costs a member
        JoinGroup,    // a waiting group that joins the crowd (`number` figures)
        TradeGroup,   // a waiting group that trades its `number` figures for members
        EnemyFigure,  // one figure of an enemy crowd in `colour`
        PaintGate,    // gives the crowd `colour`
        ColourArea,   // a colour area in `colour`: the crowd doubles on it, or is shot
        ArenaArea,    // an arena area; `number` 1 for a true area
        Hazard,       // a harmful part; its motion is in the hazard forecast under `key`
        Finish,       // the finish line of the ladder
    };
    Kind kind = Kind::AddGate;
    float xMin = 0.0f, xMax = 0.0f;
    float zMin = 0.0f, zMax = 0.0f;
    int number = 0;
    glm::vec4 colour{1.0f};
    uint64_t key = 0;      // the entity, to remember choices made about it
    uint64_t pairKey = 0;  // the parent of paired choices (one of them is taken at most)

    float centreX() const { return 0.5f * (xMin + xMax); }
    bool covers(float x, float halfWidth) const { return x + halfWidth >= xMin && x - halfWidth <= xMax; }
};
