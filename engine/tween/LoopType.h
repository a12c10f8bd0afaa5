#pragma once

namespace eng {

// How a looping tween starts its next cycle: from the start again, or backwards (yoyo).
enum class LoopType { Restart, Yoyo };

}  // namespace eng
