#pragma once

namespace eng {

// The short effects the game can play; every one is synthesised at start-up (SoundBank).
enum class SoundEffect { Pop, SoftHit, GateChime, CoinTick, Whoosh, Success, Failure, Click };

inline constexpr int kSoundEffectCount = 8;

// The effect's name in the trace ("pop", "hit", "chime", "coin", "whoosh", "success", "failure", "click").
const char* soundEffectName(SoundEffect effect);

}  // namespace eng
