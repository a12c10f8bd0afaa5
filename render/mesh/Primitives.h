#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/mesh/MeshData.h"

namespace render::primitives {

// Simple solids centred on the origin (unless said otherwise), with outward normals and the
// winding described in MeshData.h. Segment counts trade roundness for vertex work, which is
// what a software rasteriser pays for first.

MeshData box(const glm::vec3& halfExtents);
// A box whose edges are rounded off with `radius` (smooth toy look), `segments` steps per edge.
MeshData roundedBox(const glm::vec3& halfExtents, float radius, int segments);
MeshData sphere(float radius, int segments, int rings);
// Along y: two half-spheres joined by a cylinder of `cylinderHeight`, with `middleRings` extra
// rings evenly along the cylinder (places where a skinned tube can bend).
MeshData capsule(float radius, float cylinderHeight, int segments, int ringsPerCap, int middleRings = 0);
// A capsule whose two ends have their own number of rings (an end hidden inside a body can be
// coarse while the visible one stays round).
MeshData tube(float radius, float cylinderHeight, int segments, int topRings, int bottomRings, int middleRings);
// Along y, with flat caps.
MeshData cylinder(float radius, float height, int segments);
// Base disc at y = 0, apex at y = height.
MeshData cone(float radius, float height, int segments);
// Around the z axis (the hole faces the viewer): ring radius `major`, tube radius `minor`.
MeshData torus(float major, float minor, int segments, int tubeSegments);
// Unit wedge rising along +z: the floor spans the unit square, the slope climbs from the front
// bottom edge (z = -0.5) to the back top edge (z = 0.5, y = 0.5).
MeshData wedge();
// A convex outline in the x-y plane (counter-clockwise), extruded `depth` along z.
MeshData prism(const std::vector<glm::vec2>& outline, float depth);

// Makes every triangle's winding agree with its vertices' normals (cross(b - a, c - a) outward).
void orientFaces(MeshData& mesh);

}  // namespace render::primitives
