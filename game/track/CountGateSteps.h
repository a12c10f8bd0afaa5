#pragma once
#include <string>

namespace eng {
class Entity;
}

// What a count gate and a count ring share: the label they carry, the change they ask the crowd
// roster for, and the removal of members from the rear of the crowd.
namespace countgate {

// Each label shows three times the gate's number.
inline constexpr int kLabelFactor = 3;
// How long after a removal the crowd is checked for being empty.
inline constexpr float kCheckListDelay = 0.5f;

// "-" (removing) or "+" (adding) followed by three times `myNumber`, without a space: "+15" for 5.
std::string label(bool redGate, int myNumber);

// The crowd ran through the gate: shows "+N" or "-N" through the feedback texts (and records it in
// the trace, kind "gate"), then asks the roster for N new members, or tells it the count the crowd
// is going down to. A removing gate then starts its removal routine; `element` names the kind
// ("gate" or "ring") in the trace record.
void changeCrowd(const eng::Entity& gate, const char* element, bool redGate, int myNumber);

// Removes members from the rear of the crowd, one per step: first lowers `myNumber` to the crowd
// list's length, then takes the last live member of the list `myNumber` times and lets it die.
// Stops early, without fault, when the crowd runs out of members on the way.
void removeFromRear(int& myNumber);

// Fails the level if the crowd has become empty.
void checkCrowd();

}  // namespace countgate
