#pragma once
#include <string>

class PlacementBehaviour;

namespace eng {
class Collider;
}

// How a crowd member reacts to the track elements its trigger volume meets: one rule per element
// tag, each written beside its element (the enemy group, the count gate... in their own folders).
// The member's trigger handler stays the one receiver and looks the rule up here.
class MemberContacts {
public:
    using Rule = void (*)(PlacementBehaviour& member, eng::Collider& element);
    // The rule for a member's first volume entering an element with `tag`; null: no reaction.
    static Rule onEnter(const std::string& tag);
    // The rule for its last volume leaving one; null: no reaction.
    static Rule onExit(const std::string& tag);
};
