#pragma once
#include <cstdint>
#include <string>

#include "game/publisher/Params.h"

// The game's analytics calls. Each one queues one record for the publisher's endpoint and returns at
// once; it never reports a result. The core (VantorCore) must be in the first scene: without it a call
// logs a warning and records nothing. Every call passes the current level number.
class Vantor {
public:
    // "level_started"
    static void LevelStarted(int level, const Params& parameters = Params::New());
    // "level_completed"
    static void LevelCompleted(int level, const Params& parameters = Params::New());
    // "level_failed"
    static void LevelFailed(int level, const Params& parameters = Params::New());
    // An event of any type ("interstitial_showed", "stack_level_increased", ...).
    static void Event(const std::string& type, int level, const Params& parameters = Params::New());
    // A change of a currency: `amount` gained (or spent), `finalAmount` the balance afterwards.
    static void Transaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                            const std::string& source);
};
