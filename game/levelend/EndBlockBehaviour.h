#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Material.h"

namespace eng {
class WorldText;
}

// One block of the end-block ladder: its points shown as a multiplier ("5X"), a look for even and
// odd blocks and one for the highscore block. The level-end camera target records the block it
// touches; a crowd member's touch only switches the block's collider off.
class EndBlockBehaviour : public eng::Component {
public:
    int myPoint = 0;
    eng::MaterialPtr mat1;  // even blocks
    eng::MaterialPtr mat2;  // odd blocks
    eng::MaterialPtr mat3;  // the highscore block

    static constexpr const char* kHighscoreText = ". HIGHSCORE .";
    // The mark's size as a share of the multiplier's: its thirteen characters then fit the block on one line.
    static constexpr float kHighscoreSizeShare = 0.45f;
    // Light on the highscore block's colour, where the multiplier's dark ink would not read.
    static constexpr glm::vec4 kHighscoreColour{1.0f, 1.0f, 1.0f, 1.0f};

    // The multiplier text, right-aligned, on the even or odd material.
    void NormalBlock();
    // The highscore mark, centred, on the highscore material.
    void ChangeHighScore();
    // What the block's text shows now ("" when the block has no text child).
    std::string shownText() const;

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<EndBlockBehaviour>& b);

private:
    void setMaterial(const eng::MaterialPtr& material);
    eng::Ref<eng::WorldText> XText;  // the text on the block's first child
    float multiplierSize_ = 0.0f;     // the multiplier's look, as the template sets it
    glm::vec4 multiplierColour_{1.0f};
};
