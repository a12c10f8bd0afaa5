/*
 * Turns crowd events into short-lived texts. The three amount actions all end in showAmount(),
 * which reuses one text, while PlusAnim() makes a fresh copy per call so that several can rise at
 * once. The tutorial hand is guarded by once, and LevelEndAction() clears the display by shrinking
 * the whole entity.
 */
#include "game/meta/RemindManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/flow/SceneManagement.h"

void RemindManager::Awake() {
    instance.claim(*this);
}

void RemindManager::OnDestroy() { instance.release(*this); }

// The sign comes from the flag alone, so amount must be passed as a size: 5 taken away gives "-5",
// but -5 would give "--5".
std::string RemindManager::amountText(int amount, bool added) { return (added ? "+" : "-") + std::to_string(amount); }

void RemindManager::showAmount(const std::string& text, bool added) {
    eng::Text* shown = addedAmountText.get();
    if (!shown) return;
    // Activating the text entity replays its pop-up motion, if it carries one.
    shown->entity().setActive(true);
    shown->text = text;
    const glm::vec3 colour = added ? kAddedColour : kRemovedColour;
    shown->color = glm::vec4(colour, shown->color.w);
}

void RemindManager::PositiveAction(int amount) { showAmount(amountText(amount, true), true); }

void RemindManager::NegativeAction(int amount) { showAmount(amountText(amount, false), false); }

void RemindManager::DoAction(int amount) {
    if (eng::Text* combo = comboText.get()) combo->entity().setActive(true);
    showAmount(amountText(amount, true), true);
}

void RemindManager::PlusAnim() {
    if (updatedText.empty()) return;
    eng::Entity* copy = world().instantiate(updatedText);  // keeps the template's own rotation
    if (!copy) return;
    copy->transform().setPosition(transform().position());
    copy->setActive(true);
    copy->transform().setParent(&transform(), true);
    // Set after parenting, so the copy ends with a local scale of 1 under its new parent whatever
    // scale the template had.
    copy->transform().setLocalScale(glm::vec3(1.0f));
    eng::Text* text = copy->getComponentInChildren<eng::Text>();
    if (text) text->text = "+1";
    eng::tween::localMoveY(copy, copy->transform().position().y + kPlusOneRise, kPlusOneSeconds);
    if (!text) return;
    // The fade reads and writes the text through this reference, and its end checks it again
    // before destroying the text.
    eng::Ref<eng::Text> fading(text);
    eng::tween::to([fading] { return fading->alpha(); }, [fading](float a) { fading->setAlpha(a); }, 0.0f,
                   kPlusOneSeconds, text)
        .onComplete([fading] {
            if (eng::Text* t = fading.get()) eng::destroy(t);
        });
}

void RemindManager::ShowTutorialHand() {
    // Levels up to 3 pass. A later level returns before once is set, so the flag is true only
    // after a permitted call.
    if (once || SceneManagement::loadLastIndex() > kLastTutorialLevel) return;
    once = true;
    if (eng::Entity* hand = TutorialHand.get()) {
        hand->setActive(true);
        // The hand is destroyed after 2.5 seconds, not just hidden, so it cannot be shown again
        // from this reference.
        world().destroy(hand, kTutorialHandSeconds);
    }
}

void RemindManager::LevelEndAction() {
    eng::tween::scaleTo(this, 0.0f, kShrinkSeconds);
    eng::Transform* first = transform().child(0);
    if (!first) return;
    // The first child's world text goes dark immediately instead of shrinking for the 0.1 seconds
    // the entity takes.
    if (auto* text = first->entity().getComponent<eng::WorldText>()) text->setEnabled(false);
}

void RemindManager::Describe(eng::TypeBuilder<RemindManager>& b) {
    b.field("addedAmountText", &RemindManager::addedAmountText)
        .field("comboText", &RemindManager::comboText)
        .field("updatedText", &RemindManager::updatedText)
        .field("TutorialHand", &RemindManager::TutorialHand)
        .field("once", &RemindManager::once);
    b.op("PlusAnim", &RemindManager::PlusAnim)
        .op("ShowTutorialHand", &RemindManager::ShowTutorialHand)
        .op("LevelEndAction", &RemindManager::LevelEndAction);
}
ENG_REGISTER_COMPONENT(RemindManager);
