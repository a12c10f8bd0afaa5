/*
 * Forwards the game's analytics calls to the registered VantorCore, which builds and queues the
 * records. The level calls are events with a fixed type, and the two that end a level also sync
 * the queues.
 */
#include "game/publisher/Vantor.h"

#include "engine/core/Log.h"
#include "game/publisher/VantorCore.h"

namespace {

VantorCore* core() {
    VantorCore* found = VantorCore::instance.get();
    if (!found) {
        eng::log("Vantor: the VantorCore component is missing; place it in the first scene (nothing recorded)");
    }
    return found;
}

}  // namespace

void Vantor::LevelStarted(int level, const Params& parameters) { Event("level_started", level, parameters); }

// A level's end is written down durably at once.
void Vantor::LevelCompleted(int level, const Params& parameters) {
    Event("level_completed", level, parameters);
    // The sync comes after Event so that it covers the new record. The instance is read directly
    // because Event has already logged a missing core; core() would log it twice.
    if (VantorCore* c = VantorCore::instance.get()) c->syncQueues();
}

void Vantor::LevelFailed(int level, const Params& parameters) {
    Event("level_failed", level, parameters);
    if (VantorCore* c = VantorCore::instance.get()) c->syncQueues();
}

void Vantor::Event(const std::string& type, int level, const Params& parameters) {
    if (VantorCore* c = core()) c->recordEvent(type, level, parameters);
}

void Vantor::Transaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                         const std::string& source) {
    if (VantorCore* c = core()) c->recordTransaction(type, level, amount, finalAmount, source);
}
