#include "game/meta/DragHint.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/SceneManagement.h"
#include "game/meta/RemindManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"

namespace {

// Every image and text of the hint, in a fixed order, each with its alpha read or written.
template <class Visit>
void eachFaded(eng::Entity& root, Visit visit) {
    std::vector<eng::Image*> images;
    root.getComponentsInChildren(images, true);
    for (eng::Image* image : images) visit(image->color.w);
    std::vector<eng::Text*> texts;
    root.getComponentsInChildren(texts, true);
    for (eng::Text* text : texts) visit(text->color.w);
}

}  // namespace

void DragHint::Start() {
    if (SceneManagement::loadLastIndex() > RemindManager::kLastTutorialLevel) {
        entity().setActive(false);
        return;
    }
    if (eng::Text* text = replaces.get()) text->setEnabled(false);
    eachFaded(entity(), [this](float& alpha) { restAlphas_.push_back(alpha); });
}

void DragHint::Update() {
    if (eng::Entity* moving = hand.get())
        if (auto* rect = moving->getComponent<eng::RectTransform>()) {
            // Eases in and out at both ends of the stroke, like a finger.
            const float phase = world().time().time * 6.2831853f / kSwingSeconds;
            rect->anchoredPosition.x = kSwing * std::sin(phase);
        }
    // Gone at the first sideways drag, or when the level ends before the player ever dragged.
    if (!fading_ && (draggedSideways() || levelOver())) fading_ = true;
    if (!fading_) return;
    shown_ -= world().time().deltaTime / kFadeSeconds;
    setShown(shown_ > 0.0f ? shown_ : 0.0f);
    if (shown_ <= 0.0f) entity().setActive(false);
}

bool DragHint::levelOver() {
    const PlayerMovement* movement = PlayerMovement::instance.get();
    const CameraFollow* camera = CameraFollow::instance.get();
    const GameManager* game = GameManager::instance.get();
    if (game && game->isPlaying) played_ = true;
    // Play over, or the camera rig no longer following the crowd (its level-end turn, an empty crowd).
    return (movement && movement->isLevelEnd) || (camera && (camera->isFinish || (played_ && !camera->target))) ||
           (played_ && game && !game->isPlaying);
}

bool DragHint::draggedSideways() const {
    const eng::Input& input = world().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        const eng::Touch touch = input.touch(i);
        if (touch.phase == eng::TouchPhase::Moved && std::abs(touch.deltaPosition.x) >= kDragPixels) return true;
    }
    return false;
}

void DragHint::setShown(float share) {
    size_t i = 0;
    eachFaded(entity(), [this, share, &i](float& alpha) {
        if (i < restAlphas_.size()) alpha = restAlphas_[i] * share;
        ++i;
    });
}

void DragHint::Describe(eng::TypeBuilder<DragHint>& b) {
    b.field("hand", &DragHint::hand).field("replaces", &DragHint::replaces);
}
ENG_REGISTER_COMPONENT(DragHint);
