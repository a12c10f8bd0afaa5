/*
 * Reads the clip on the leader's layer 0 and uses its name as a state name on the given animator.
 */
#include "game/crowd/LeaderClip.h"

#include <string>

#include "engine/anim/Animator.h"
#include "game/crowd/StackingManager.h"

void playLeaderClip(eng::Animator* animator) {
    if (!animator || !StackingManager::instance) return;
    const auto& list = StackingManager::instance->myStackList;
    // The roster may be empty or hold an emptied reference at its front.
    if (list.empty() || !list.front()) return;
    auto* leaderAnimator = list.front()->getComponent<eng::Animator>();
    if (!leaderAnimator) return;
    const std::string clip = leaderAnimator->currentClipName(0);
    if (!clip.empty() && animator->hasState(clip)) animator->play(clip);
}
