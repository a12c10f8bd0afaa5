#pragma once
#include <string>
#include <vector>

namespace eng {

// The procedural meshes the renderer knows by name (MeshRenderer::mesh, SkinnedMeshRenderer::mesh):
// box, sphere, capsule, cylinder, plane, ramp, ring, blade, spike, turret, bus, panel, endblock,
// stickman, warning (a turret's warning sign). Each fills the renderer's `size` (local units) as its bounding box.
const std::vector<std::string>& meshKinds();
bool isMeshKind(const std::string& kind);
// Logs once per unknown kind (the renderer draws it as a box); true when the kind is known.
bool checkMeshKind(const std::string& kind, const std::string& owner);

}  // namespace eng
