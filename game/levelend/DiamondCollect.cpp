/*
 * Shows the money counter and pays out at the level end. LevelEndDiamond saves the new sum at once
 * and then plays two effects over it: sprites that burst from the screen centre and fly to the
 * counter, and a routine that counts the number up by ones. While moneyPause is set, Update leaves
 * the text alone, so the saved sum does not overwrite the running count; the routine clears the
 * flag when it finishes.
 */
#include "game/levelend/DiamondCollect.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/GameSounds.h"
#include "game/common/Vocabulary.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/meta/MoneyMath.h"
#include "game/publisher/Vantor.h"

namespace {

constexpr const char* kTransactionType = "money";
constexpr const char* kTransactionSource = "level_complete_money";

int savedMoney() { return SaveManager::instance ? SaveManager::instance->money : 0; }

// A screen element's pivot in screen pixels; nothing when it is not laid out on a canvas.
std::optional<glm::vec2> screenPoint(const eng::Entity& element) {
    auto layout = eng::RectTransform::layoutOf(element);
    if (!layout) return std::nullopt;
    // The pivot is the origin of the element's own space, so mapping (0, 0) gives its place on the
    // screen.
    return layout->toCanvas.apply(glm::vec2(0.0f));
}

// Moves a screen element so that its pivot sits at a screen point.
void setScreenPoint(eng::Entity& element, glm::vec2 point) {
    auto* rect = element.getComponent<eng::RectTransform>();
    eng::Transform* parent = element.transform().parent();
    if (!rect || !parent) return;
    auto at = screenPoint(element);
    auto parentLayout = eng::RectTransform::layoutOf(parent->entity());
    // A parent scaled to zero has no inverse; the element then stays where it is.
    if (!at || !parentLayout || !parentLayout->toCanvas.invertible()) return;
    // The anchored position is in the parent's units, so the pixel gap is converted as a vector,
    // without the parent's offset. Under a parent scaled by 2, a gap of 100 pixels moves the
    // element by 50.
    rect->anchoredPosition += parentLayout->toCanvas.inverse().applyVector(point - *at);
}

}  // namespace

void DiamondCollect::Awake() { instance.claim(*this); }

void DiamondCollect::OnDestroy() { instance.release(*this); }

void DiamondCollect::Start() {
    diamondCount = savedMoney();
    showCount(diamondCount);
}

void DiamondCollect::Update() {
    if (!moneyPause) showCount(savedMoney());
}

void DiamondCollect::UpdateDiamondText() { showCount(savedMoney()); }

void DiamondCollect::showCount(int value) {
    if (eng::Text* text = diamondCountTxt.get()) text->text = std::to_string(value);
}

void DiamondCollect::LevelEndDiamond(int diamondNumber) {
    // Keeps Update from showing the new sum before the count-up gets there.
    moneyPause = true;
    const int before = savedMoney();
    // The sum comes from the saved money, not from the counter: money spent since the counter last
    // counted stays spent, and a payout during another one's count-up loses nothing.
    // ... and it stops at the largest amount instead of wrapping round to a debt.
    const int after = MoneyMath::add(before, std::max(diamondNumber, 0));
    if (SaveManager::instance) {
        SaveManager::instance->money = after;
        SaveManager::instance->SaveManagerSave();
    } else {
        eng::log("no saved progress in the scene: the payout of " + std::to_string(diamondNumber) + " is not saved");
    }
    if (eng::Entity* counter = world().find(EntityName::Diamond)) {
        // One sprite flies per unit of money up to kMaxSprites; a payout of zero or less sends
        // none.
        const int sprites = std::min(diamondNumber, kMaxSprites);
        for (int i = 0; i < sprites; ++i) flySprite(*counter);
    }
    // A count-up still running would advance the same diamondCount. The new one starts from the
    // saved sum, which already holds the earlier payout.
    stopRoutine(countUp_);
    // The routine gets the amount really added, not the payout asked for. If only 5 fit below the
    // largest amount, a payout of 20 counts up by 5.
    countUp_ = startRoutine(MoneyTextUpdate(before, after - before));
    Vantor::Transaction(kTransactionType, SceneManagement::loadLastIndex(), diamondNumber, after, kTransactionSource);
}

void DiamondCollect::flySprite(eng::Entity& counter) {
    const glm::vec3 centre(world().input().screenWidth() * 0.5f, world().input().screenHeight() * 0.5f, 0.0f);
    eng::Entity* sprite = world().instantiate(diamondPrefab, &counter.transform());
    if (!sprite) return;
    setScreenPoint(*sprite, glm::vec2(centre));
    eng::Random& random = world().random();
    // One draw per statement, so that every compiler takes them in the same order (y first, as always).
    const int spreadY = random.range(-kSpreadY, kSpreadY);
    const int spreadX = random.range(-kSpreadX, kSpreadX);
    const glm::vec2 burst(centre.x + static_cast<float>(spreadX), centre.y + static_cast<float>(spreadY));
    const float burstSeconds = random.range(kBurstMinSeconds, kBurstMaxSeconds);
    eng::EntityRef self(&entity());
    // The tween callbacks outlive this call, so they hold references that test false once the
    // sprite or the counter is gone.
    eng::EntityRef flying(sprite);
    eng::EntityRef target(&counter);
    auto get = [flying] { return flying ? screenPoint(*flying).value_or(glm::vec2(0.0f)) : glm::vec2(0.0f); };
    auto set = [flying](const glm::vec2& p) {
        if (flying) setScreenPoint(*flying, p);
    };
    eng::Ref<DiamondCollect> collect(this);
    auto pause = [collect] {
        if (collect) collect->moneyPause = true;
    };
    eng::tween::to(get, set, burst, burstSeconds, sprite)
        .ease(eng::Ease::InOutSine)
        .onUpdate(pause)
        .onComplete([flying, target, get, set, pause] {
            // The counter's place is read when the burst ends, not at launch, so a counter that
            // has moved meanwhile is still met.
            const glm::vec2 goal = target ? screenPoint(*target).value_or(glm::vec2(0.0f)) : glm::vec2(0.0f);
            eng::tween::to(get, set, goal, kFlySeconds, flying.get())
                .ease(eng::Ease::InOutSine)
                .onUpdate(pause)
                .onComplete([flying, target] {
                    eng::haptic(eng::HapticKind::SoftImpact);
                    if (flying) eng::destroy(flying.get());
                    // Sprites can land close together. Skipping the punch while the counter is
                    // tweening keeps a new one from starting at an already enlarged scale.
                    if (target && !eng::tween::isTweening(target.get()))
                        eng::tween::punchScale(target, target->transform().localScale() * kPunchShare, kPunchSeconds,
                                               kPunchVibrato, 0.0f);
                });
        });
}

// Raises the shown number by one per step, with a sound and a pause each time, so a payout of 30
// takes 30 pauses after the first delay. The component may be destroyed during a wait, so self is
// tested before a member is used again.
eng::Routine DiamondCollect::MoneyTextUpdate(int from, int diamondNum) {
    eng::Ref<DiamondCollect> self(this);
    diamondCount = from;
    co_await eng::WaitSeconds{kCountUpAfter};
    for (int i = 0; i < diamondNum; ++i) {
        if (!self) co_return;
        ++diamondCount;
        showCount(diamondCount);
        GameSounds::of(world()).play(GameMoment::PayoutCounted);
        co_await eng::WaitSeconds{kCountStepSeconds};
    }
    // A routine stopped by a newer payout does not get here, so the pause holds until the newest
    // count-up is done.
    if (self) moneyPause = false;
}

void DiamondCollect::Describe(eng::TypeBuilder<DiamondCollect>& b) {
    b.field("diamondPrefab", &DiamondCollect::diamondPrefab)
        .field("diamondCountTxt", &DiamondCollect::diamondCountTxt)
        .field("diamondCount", &DiamondCollect::diamondCount);
    b.op("UpdateDiamondText", &DiamondCollect::UpdateDiamondText);
}
ENG_REGISTER_COMPONENT(DiamondCollect);
