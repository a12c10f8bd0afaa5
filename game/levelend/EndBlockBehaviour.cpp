/*
 * Switches a ladder block between two looks, the multiplier and the highscore mark, by rewriting
 * the same text object and the renderer's material. Awake remembers the template's font size and
 * colour, and both looks are derived from those stored values. LevelEndController calls the two
 * look methods when it reads or beats the highscore.
 */
#include "game/levelend/EndBlockBehaviour.h"

#include <string>

#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/WorldText.h"
#include "game/common/Vocabulary.h"

void EndBlockBehaviour::Awake() {
    if (eng::Transform* first = transform().child(0)) XText = first->entity().getComponent<eng::WorldText>();
    if (eng::WorldText* text = XText.get()) {
        text->text = std::to_string(myPoint) + "X";
        // Must be read before NormalBlock, which writes both values back; otherwise the text would
        // get size 0.
        multiplierSize_ = text->fontSize;
        multiplierColour_ = text->color;
    }
    NormalBlock();
}

void EndBlockBehaviour::NormalBlock() {
    if (eng::WorldText* text = XText.get()) {
        text->text = std::to_string(myPoint) + "X";
        text->fontSize = multiplierSize_;
        text->color = multiplierColour_;
        text->setAlignment(eng::TextAlignH::Right, eng::TextAlignV::Middle);
    }
    // Comparing with != 0 also covers negative odd points, where % gives -1. So 5 takes mat2,
    // while 4 and 0 take mat1.
    setMaterial(myPoint % 2 != 0 ? mat2 : mat1);
}

void EndBlockBehaviour::ChangeHighScore() {
    if (eng::WorldText* text = XText.get()) {
        text->text = kHighscoreText;
        // Scaled from the stored size, not the current one, so repeated calls do not shrink the
        // mark further.
        text->fontSize = multiplierSize_ * kHighscoreSizeShare;
        text->color = kHighscoreColour;
        text->setAlignment(eng::TextAlignH::Center, eng::TextAlignV::Middle);
    }
    setMaterial(mat3);
}

std::string EndBlockBehaviour::shownText() const {
    const eng::WorldText* text = XText.get();
    return text ? text->text : std::string();
}

void EndBlockBehaviour::setMaterial(const eng::MaterialPtr& material) {
    if (!material) return;  // a block without that look keeps the one it has
    if (auto* renderer = getComponent<eng::MeshRenderer>()) renderer->setSharedMaterial(material);
}

void EndBlockBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    // Nothing in this class enables the collider again.
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
}

void EndBlockBehaviour::Describe(eng::TypeBuilder<EndBlockBehaviour>& b) {
    b.field("myPoint", &EndBlockBehaviour::myPoint)
        .field("mat1", &EndBlockBehaviour::mat1)
        .field("mat2", &EndBlockBehaviour::mat2)
        .field("mat3", &EndBlockBehaviour::mat3);
    b.op("NormalBlock", &EndBlockBehaviour::NormalBlock).op("ChangeHighScore", &EndBlockBehaviour::ChangeHighScore);
}
ENG_REGISTER_COMPONENT(EndBlockBehaviour);
