#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec2.hpp>

#include "app/common/bot/HazardForecast.h"
#include "app/common/bot/LanePlanner.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"

namespace eng {
class World;
}

// A player that plays the level by itself: it starts play with a touch, steers with one finger
// dragged sideways, keeps it down for the finish column, and takes the money with the claim button.
// It only reads the scene and touches the screen, so the game runs exactly as for a person.
//
// Skill 0..1 sets how far ahead it looks, how fast its finger is, how often it picks a wrong gate
// and how well it times hazards. Its own random source (from the run's seed) decides its errors,
// so a seed gives the same game every time.
class Autopilot {
public:
    struct Outcome {
        int level = 0;                   // the level number played
        std::string result = "playing";  // "won", "failed" or "playing"
        double seconds = 0.0;            // from the first touch to the result
        int crowd = 0;                   // members reaching the level's end (at the result when it never got there)
        int crowdPeak = 0;
        int moneyEarned = 0;
        int money = 0;
    };

    Autopilot(double skill, uint64_t seed);

    // Sets this frame's touches in the world's input; call before each frame's step.
    void feed(eng::World& world);
    // The level is over and the money is counted: nothing more will happen.
    bool done() const { return done_; }
    const Outcome& outcome() const { return outcome_; }

    // Width of the screen the bot's finger positions are given in; scaled to the real screen.
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    static constexpr float kFingerY = 400.0f;

private:
    enum class Phase { Waiting, Starting, Playing, Claiming, Over };
    void steer(eng::World& world);
    void readResult(eng::World& world);
    void claim(eng::World& world);
    void decideErrors(const std::vector<TrackElement>& ahead);
    glm::vec2 toScreen(eng::World& world, glm::vec2 reference) const;
    float leaderX(eng::World& world, bool& found, float& z) const;

    double skill_;
    eng::Random random_;
    eng::TouchTracker finger_;
    HazardForecast forecast_;
    LanePlanner planner_;
    LanePlanner::Situation situation_;
    Phase phase_ = Phase::Waiting;
    Outcome outcome_;
    bool done_ = false;
    bool fingerDown_ = false;
    bool lifted_ = false;     // lifted to put the finger back in the middle
    float fingerX_ = 360.0f;  // reference pixels
    double startAt_ = 0.5;
    double playStart_ = 0.0;
    double resultAt_ = 0.0;
    double nextPlan_ = 0.0;
    float target_ = 0.0f;
    float gain_ = 0.25f;      // units moved per reference pixel of drag per second, as learnt
    float lastDrag_ = 0.0f;
    float lastX_ = 0.0f;
    float lastDt_ = 0.0f;
    int moneyAtStart_ = -1;
    bool reachedEnd_ = false;
    int claimStep_ = 0;
    std::unordered_set<uint64_t> judged_;  // elements it has already made up its mind about
};
