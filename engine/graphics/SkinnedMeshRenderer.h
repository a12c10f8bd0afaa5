#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/Renderer.h"

namespace eng {

// A deforming mesh: posed by the Animator on this entity or its nearest ancestor, and swollen by
// blend-shape weights (weight 0 = rest shape; the bus uses shape 0 growing in steps of 2).
// Same mesh kinds, `size` and `tint` as MeshRenderer.
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr int kMaxBlendShapes = 64;

    std::string mesh = "stickman";
    glm::vec3 size{1.0f};
    glm::vec4 tint{1.0f};
    std::vector<float> blendShapeWeights;  // by blend-shape index

    static void Describe(TypeBuilder<SkinnedMeshRenderer>& b);
    void Awake() override;

    // Weight of a blend shape; 0 for one never set. Indexes outside 0..63 log and read 0.
    float getBlendShapeWeight(int index) const;
    void setBlendShapeWeight(int index, float weight);
    int blendShapeCount() const { return static_cast<int>(blendShapeWeights.size()); }
};

}  // namespace eng
