/*
 * Holds the fixed list of mesh names and tests names against it by exact, case-sensitive match. An
 * unknown name is reported but never altered.
 */
#include "engine/graphics/MeshKinds.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace eng {

const std::vector<std::string>& meshKinds() {
    static const std::vector<std::string> kinds = {"box",  "sphere", "capsule", "cylinder", "plane",
                                                   "ramp", "ring",   "blade",   "spike",    "turret",
                                                   "bus",  "panel",  "endblock", "stickman", "warning"};
    return kinds;
}

bool isMeshKind(const std::string& kind) {
    const auto& kinds = meshKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool checkMeshKind(const std::string& kind, const std::string& owner) {
    if (isMeshKind(kind)) return true;
    // Shared by the whole process and keyed by kind alone: two owners with the same bad name give
    // one line, which names the first.
    static std::set<std::string> reported;
    if (reported.insert(kind).second) log("unknown mesh kind '" + kind + "' on '" + owner + "' (drawn as a box)");
    return false;
}

}  // namespace eng
