#pragma once

namespace eng {
class Animator;
}

// Plays on `animator` the state named like the clip the crowd's leader is playing, so a member or
// figure that joins late moves in step with the crowd. Nothing happens without a leader, without a
// clip, or when the controller has no such state.
void playLeaderClip(eng::Animator* animator);
