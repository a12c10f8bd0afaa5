#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "app/common/bot/HazardForecast.h"
#include "app/common/bot/TrackElement.h"

// Chooses the leader's lane through the rows of elements ahead so that the crowd ends the stretch
// as large as it can: the better gate, the group and area of the crowd's colour, the paint gate that
// pays off later, the side of a hazard it will not be on when the file runs past.
class LanePlanner {
public:
    struct Situation {
        double now = 0.0;
        float leaderX = 0.0f;
        float leaderZ = 0.0f;
        float groundY = 0.0f;       // the height the crowd runs at
        float speed = 4.2f;         // forward speed, units per second
        float sideSpeed = 2.5f;     // how fast the player moves the leader sideways, units per second
        glm::vec4 colour{1.0f};     // the crowd's colour
        std::vector<float> memberZ;  // the members' places along the track, leader first
        // Lanes the player has (wrongly) settled on for some elements, by element key.
        std::unordered_map<uint64_t, float> settled;
        // How far off the player's sense of timing is for each hazard part, seconds, by part key.
        std::unordered_map<uint64_t, float> timingError;
    };

    // The lane to run on now: that of the row the leader is in, else of the next row.
    float targetX(const std::vector<TrackElement>& ahead, const Situation& s, const HazardForecast& forecast);

    static constexpr float kMemberHalfWidth = 0.19f;  // a member's half width and a little sway
    static constexpr float kHazardMargin = 0.3f;      // half width kept clear of a hazard: the file sways
    static constexpr float kMemberHeight = 0.5f;
    static constexpr int kLanes = 21;
    static constexpr float kOuterLane = 1.05f;
    static float laneX(int i) { return -kOuterLane + 2.0f * kOuterLane * static_cast<float>(i) / (kLanes - 1); }

private:
    struct Row {
        float zMin = 0.0f, zMax = 0.0f;
        bool hazard = false;
        std::vector<TrackElement> elements;
    };
    struct State {
        float score = -1e9f;
        float count = 0.0f;
        int colour = 0;
        int from = -1;  // index of the previous row's state
    };
    static std::vector<Row> rowsOf(const std::vector<TrackElement>& ahead, float leaderZ, float lock);
    // The crowd after the row on this lane, and its colour; `penalty` grows for poor lines.
    float crowdAfter(const Row& row, float x, int& colour, float count, float& penalty, const Situation& s,
                     const HazardForecast& forecast);
    int hazardHits(const TrackElement& part, float x, int count, const Situation& s, const HazardForecast& forecast);
    int colourIndex(const glm::vec4& c);

    std::vector<glm::vec4> colours_;
};
