#pragma once
#include <memory>

#include "engine/audio/AudioOutput.h"

// The window's sound: synthesises the effects and opens the default audio device. Null, after one
// line on stderr, when the machine has no audio device (a build server, a virtual display): the
// game then plays in silence. The synthesis time goes to stderr too, never into the game's trace.
std::shared_ptr<eng::AudioOutput> openDesktopAudio();
