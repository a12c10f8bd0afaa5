#pragma once
// Everything game code needs for tweens: the tween:: functions, handles, sequences and the system.
#include "engine/tween/Ease.h"
#include "engine/tween/EntityTweens.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenBuilder.h"
#include "engine/tween/TweenFunctions.h"
#include "engine/tween/TweenSystem.h"
