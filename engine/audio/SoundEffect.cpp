/*
 * Maps each effect to the fixed string that the trace records for it.
 */
#include "engine/audio/SoundEffect.h"

namespace eng {

const char* soundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Pop: return "pop";
        case SoundEffect::SoftHit: return "hit";
        case SoundEffect::GateChime: return "chime";
        case SoundEffect::CoinTick: return "coin";
        case SoundEffect::Whoosh: return "whoosh";
        case SoundEffect::Success: return "success";
        case SoundEffect::Failure: return "failure";
        case SoundEffect::Click: return "click";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

}  // namespace eng
