#pragma once
#include <array>
#include <cstdint>

#include "engine/core/WorldSystem.h"

namespace eng {
class World;
}

// Moments of play that make a sound.
enum class GameMoment { MemberAdded, MemberKilled, GatePassed, PayoutCounted, LevelWon, LevelFailed, ButtonPressed, BusArrived };

inline constexpr int kGameMomentCount = 8;

// The game's sounds: which moment plays which effect is the one table in GameSounds.cpp. A moment
// raised many times in one frame (a gate adding twenty members, a spike row taking ten) plays once:
// the first raise of the frame is heard, the rest are dropped. Every screen button's click sounds
// through the screen UI's click listener, so buttons need nothing of their own.
class GameSounds : public eng::WorldSystem {
public:
    // The world's sounds, listening to its button clicks from the first call on.
    static GameSounds& of(eng::World& world);

    // Plays the moment's effect unless it already played this frame. `amount` is the gate's change
    // of the crowd: the chime rises with what a gate adds and sinks with what it takes.
    void play(GameMoment moment, int amount = 0);

    // The chime's pitch for a gate's change of the crowd.
    static float gatePitch(int amount);

private:
    std::array<int64_t, kGameMomentCount> playedFrame_ = [] {
        std::array<int64_t, kGameMomentCount> never{};
        never.fill(-1);
        return never;
    }();
    bool listening_ = false;
};
