/*
 * Plays a level through touches, as a state machine that feed() advances once per frame. Each call
 * updates the hazard forecast, lets the current phase act on the one finger, and ends by handing
 * the finger's touches to the world's input. During play, steer() surveys the track at intervals,
 * has the planner choose a target x, and turns the distance still to go into a drag. readResult()
 * watches for the end panels, and claim() taps the button one step per call. The start delay and
 * the errors share random_, so the order of draws is part of the result.
 */
#include "app/common/bot/Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/common/bot/TrackSurvey.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/movement/PlayerMovement.h"

namespace {

constexpr int kFinger = 0;
// Half of kReferenceWidth, so the two must change together.
constexpr float kCentreX = 360.0f;
constexpr float kFingerMargin = 40.0f;    // a finger near the screen's edge is put back in the middle
constexpr float kMaxDragPerFrame = 40.0f;  // reference pixels
constexpr float kSteerResponse = 8.0f;     // sideways speed per unit off the lane, per second
constexpr float kOnLane = 0.03f;
constexpr double kRetryStartSeconds = 1.0;
constexpr double kMoneySettleSeconds = 2.5;  // the paid money flies onto the counter first
constexpr double kClaimWaitSeconds = 4.0;    // a won level without a claim button ends after this
constexpr double kFailedEndSeconds = 1.0;
constexpr float kRowDepth = 0.8f;
constexpr float kBehindLook = 3.5f;  // hazards just passed still matter to the members behind

// Hazards and the finish are left out: a hazard gets a timing error in decideErrors(), not a wrong
// pick.
bool isChoice(TrackElement::Kind k) {
    using Kind = TrackElement::Kind;
    return k == Kind::AddGate || k == Kind::RemoveGate || k == Kind::StackGroup || k == Kind::JoinGroup ||
           k == Kind::TradeGroup || k == Kind::PaintGate || k == Kind::ColourArea;
}

// Goes by the entity's name in any letter case, so renaming the button in a scene can hide it from
// the bot. The unsigned char matters because std::tolower is undefined for negative values.
bool isClaimButton(const eng::Entity& e) {
    std::string name = e.name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("claim") != std::string::npos;
}

// The claim button on screen now, if any can be pressed.
const eng::RectTransform* claimButton(eng::World& world) {
    for (eng::Button* button : world.findObjectsOfType<eng::Button>()) {
        if (!button->canClick() || !isClaimButton(button->entity())) continue;
        // screenRect() is tested here so that claim() can dereference it on the rect it gets back.
        if (const auto* rect = button->getComponent<eng::RectTransform>(); rect && rect->screenRect()) return rect;
    }
    return nullptr;
}

// Counts the live references, as the list may hold empty ones; without a roster the crowd is 0.
int crowdSize() {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) return 0;
    int n = 0;
    for (const eng::EntityRef& m : roster->myStackList)
        if (m) ++n;
    return n;
}

}  // namespace

// Skill is clamped first, so 1.7 plays as 1. An extra draw from random_ anywhere shifts the later
// ones, and the same seed then gives a different game.
Autopilot::Autopilot(double skill, uint64_t seed)
    : skill_(std::clamp(skill, 0.0, 1.0)), random_(seed * 0x9E3779B97F4A7C15ull + 0x5EEDu) {
    // A person takes a moment before the first touch.
    startAt_ = 0.5 + 0.3 * random_.value();
    situation_.sideSpeed = static_cast<float>(1.8 + 1.2 * skill_);
}

// Scales each axis on its own, so a point keeps its share of the screen: (360, 400) becomes (720,
// 800) on a 1440x2560 screen.
glm::vec2 Autopilot::toScreen(eng::World& world, glm::vec2 reference) const {
    const eng::Input& input = world.input();
    return glm::vec2(reference.x * static_cast<float>(input.screenWidth()) / kReferenceWidth,
                     reference.y * static_cast<float>(input.screenHeight()) / kReferenceHeight);
}

// The leader is the front of the roster. When found comes back false, z is untouched and the
// returned 0 is not a position.
float Autopilot::leaderX(eng::World&, bool& found, float& z) const {
    found = false;
    StackingManager* roster = StackingManager::instance.get();
    if (!roster || roster->myStackList.empty() || !roster->myStackList.front()) return 0.0f;
    const glm::vec3 p = roster->myStackList.front()->transform().position();
    found = true;
    z = p.z;
    return p.x;
}

void Autopilot::feed(eng::World& world) {
    forecast_.watch(world);
    const double now = world.clock();
    GameManager* game = GameManager::instance.get();
    // Taken once, on the first frame with a SaveManager; -1 marks it as not yet read.
    if (moneyAtStart_ < 0 && SaveManager::instance) moneyAtStart_ = SaveManager::instance->money;
    outcome_.crowdPeak = std::max(outcome_.crowdPeak, crowdSize());

    switch (phase_) {
        case Phase::Waiting:
            if (game && !game->isPlaying && now >= startAt_) {
                fingerX_ = kCentreX;
                finger_.press(kFinger, toScreen(world, {fingerX_, kFingerY}));
                fingerDown_ = true;
                // Set again on each attempt, so the reported seconds run from the touch that did
                // start play.
                playStart_ = now;
                phase_ = Phase::Starting;
                // Leaving a won level loads the next one: the summary names the one played.
                outcome_.level = SceneManagement::loadLastIndex();
            }
            break;
        case Phase::Starting:
            if (game && game->isPlaying) {
                phase_ = Phase::Playing;
            } else if (now > playStart_ + kRetryStartSeconds) {
                // The touch did not start play within a second: lift the finger and try again half
                // a second later.
                finger_.release(kFinger, toScreen(world, {fingerX_, kFingerY}));
                fingerDown_ = false;
                startAt_ = now + 0.5;
                phase_ = Phase::Waiting;
            }
            break;
        case Phase::Playing:
            readResult(world);
            // readResult() may just have changed the phase, and then neither steering nor claiming
            // may follow in this frame.
            if (phase_ == Phase::Playing) {
                // The button can be on screen before the win panel is seen, so claiming may begin
                // while the phase is still Playing.
                if (reachedEnd_ && claimButton(world)) claim(world);
                else steer(world);
            }
            break;
        case Phase::Claiming:
            claim(world);
            break;
        case Phase::Over:
            break;
    }
    if (phase_ == Phase::Claiming && claimStep_ == 0 && !claimButton(world) && now > resultAt_ + kClaimWaitSeconds)
        phase_ = Phase::Over;
    // The wait counts from resultAt_, which claim() moves on to the moment of the tap: a tap
    // released at 60.0 s gives done at 62.5 s.
    if (phase_ == Phase::Over && !done_) {
        const double wait = outcome_.result == "won" ? kMoneySettleSeconds : kFailedEndSeconds;
        if (now >= resultAt_ + wait) done_ = true;
    }
    // Refreshed after the result too, so money paid during the wait still counts: 300 at the start
    // and 420 now make 120 earned.
    if (SaveManager::instance && moneyAtStart_ >= 0) {
        outcome_.money = SaveManager::instance->money;
        outcome_.moneyEarned = outcome_.money - moneyAtStart_;
    }
    // Comes after the phase's work, so a press, move or release made above goes out in the same
    // call.
    world.input().setTouches(finger_.frame());
}

void Autopilot::readResult(eng::World& world) {
    GameManager* game = GameManager::instance.get();
    if (!game || game->isPlaying) return;
    const eng::Entity* win = game->winPanel.get();
    const eng::Entity* lose = game->losePanel.get();
    const bool won = win && win->activeInHierarchy();
    const bool failed = lose && lose->activeInHierarchy();
    // Play has stopped but neither panel is up yet; look again next frame.
    if (!won && !failed) return;
    outcome_.result = won ? "won" : "failed";
    resultAt_ = world.clock();
    outcome_.seconds = resultAt_ - playStart_;
    // A win keeps the count steer() took at the level's end, while a failure reports 0.
    if (!reachedEnd_ || failed) outcome_.crowd = failed ? 0 : crowdSize();
    phase_ = won ? Phase::Claiming : Phase::Over;
    // The tap was already finished during Playing, so there is nothing left to claim.
    if (won && claimStep_ >= 3) phase_ = Phase::Over;
    // After a win the finger stays down here, because the first step of claim() lifts it.
    if (failed && fingerDown_) {
        finger_.release(kFinger, toScreen(world, {fingerX_, kFingerY}));
        fingerDown_ = false;
    }
}

// Takes one step per call so that the lift, press and release fall in separate frames. claimStep_
// lasts across phases, so a tap begun in Playing goes on in Claiming.
void Autopilot::claim(eng::World& world) {
    // Lift the steering finger, then tap the button: down and up over it.
    switch (claimStep_) {
        case 0:
            if (fingerDown_) finger_.release(kFinger, toScreen(world, {fingerX_, kFingerY}));
            fingerDown_ = false;
            claimStep_ = 1;
            break;
        case 1:
            if (const eng::RectTransform* rect = claimButton(world)) {
                finger_.press(kFinger, rect->screenRect()->center());
                claimStep_ = 2;
            }
            break;
        case 2:
            // The button is looked up again, as it may have moved or gone since the press; the
            // finger must be lifted either way.
            if (const eng::RectTransform* rect = claimButton(world)) finger_.release(kFinger, rect->screenRect()->center());
            else finger_.release(kFinger, glm::vec2(0.0f));
            claimStep_ = 3;
            if (phase_ == Phase::Claiming) {
                phase_ = Phase::Over;
                resultAt_ = std::max(resultAt_, world.clock());
            }
            break;
        default:
            break;
    }
}

// Settles each element's error once, by key; otherwise each new plan would roll again and the bot
// would waver. At skill 0.5 slip is 0.5, which makes the wrong-pick threshold 0.0875 and the
// largest timing error 0.175. At skill 1 both are 0.
void Autopilot::decideErrors(const std::vector<TrackElement>& ahead) {
    const double slip = 1.0 - skill_;
    const double wrongPick = 0.35 * slip * slip;
    for (const TrackElement& el : ahead) {
        if (judged_.count(el.key)) continue;
        if (el.kind == TrackElement::Kind::Hazard) {
            judged_.insert(el.key);
            situation_.timingError[el.key] = random_.range(-1.0f, 1.0f) * static_cast<float>(0.35 * slip);
            continue;
        }
        if (!isChoice(el.kind)) continue;
        // The choices met side by side are judged together: at times the player takes a wrong one.
        std::vector<const TrackElement*> row;
        // The row contains el itself, so it is not empty. Gates at z 10.0 and 10.5 share a row;
        // 10.0 and 11.0 do not.
        for (const TrackElement& other : ahead)
            if (isChoice(other.kind) && std::fabs(other.zMin - el.zMin) < kRowDepth) row.push_back(&other);
        for (const TrackElement* r : row) judged_.insert(r->key);
        if (random_.value() >= wrongPick) continue;
        const TrackElement* pick = row[static_cast<size_t>(random_.range(0, static_cast<int>(row.size())))];
        // The whole row gets the same x, so its elements cannot pull towards different lanes. The
        // pick may happen to be the best one.
        for (const TrackElement* r : row) situation_.settled[r->key] = pick->centreX();
    }
}

void Autopilot::steer(eng::World& world) {
    bool found = false;
    float z = 0.0f;
    const float x = leaderX(world, found, z);
    if (!found) return;
    const double now = world.clock();
    const float dt = world.time().deltaTime;

    // Learn how far a drag moves the leader (the screen and the tuning decide it).
    if (lastDrag_ != 0.0f && lastDt_ > 0.0f && std::fabs(x) < PlayerMovement::kTrackHalfWidth - 0.01f) {
        // A 10 pixel drag over 0.02 s that moved the leader 0.06 gives 0.3, which takes a gain of
        // 0.25 to 0.26. Samples far from the current gain are dropped, so it stays above zero and
        // is fit to divide by. At the track's edge the leader cannot follow the drag, hence the
        // test above.
        const float seen = (x - lastX_) / (lastDrag_ * lastDt_);
        if (seen > 0.4f * gain_ && seen < 2.5f * gain_) gain_ = 0.8f * gain_ + 0.2f * seen;
    }
    lastX_ = x;
    lastDt_ = dt;
    // Cleared before the early returns below, so a frame without a drag teaches nothing.
    lastDrag_ = 0.0f;

    const PlayerMovement* movement = PlayerMovement::instance.get();
    // The end is noticed here or by the finish element in the survey, whichever comes first.
    // reachedEnd_ then keeps later losses out of the crowd count.
    if (!reachedEnd_ && movement && movement->isLevelEnd) {
        reachedEnd_ = true;
        outcome_.crowd = crowdSize();
    }
    if (now >= nextPlan_) {
        // At skill 0.5 it looks 14.5 units ahead and plans again after 0.225 s; at skill 1, 22
        // units and 0.15 s.
        const float lookahead = static_cast<float>(7.0 + 15.0 * skill_);
        const std::vector<TrackElement> ahead = TrackSurvey::ahead(world, z - kBehindLook, z + lookahead);
        for (const TrackElement& el : ahead)
            if (!reachedEnd_ && el.kind == TrackElement::Kind::Finish && el.zMin <= z) {
                reachedEnd_ = true;
                outcome_.crowd = crowdSize();
            }
        // Must run before targetX(), which is handed the errors through situation_.
        decideErrors(ahead);
        situation_.now = now;
        situation_.leaderX = x;
        situation_.leaderZ = z;
        if (StackingManager* roster = StackingManager::instance.get(); roster && roster->myStackList.front())
            situation_.groundY = roster->myStackList.front()->transform().position().y;
        situation_.speed = movement ? std::max(movement->speed, 0.5f) : 4.2f;
        situation_.colour = TrackSurvey::crowdColour(world);
        situation_.memberZ.clear();
        if (StackingManager* roster = StackingManager::instance.get())
            for (const eng::EntityRef& m : roster->myStackList)
                if (m) situation_.memberZ.push_back(m->transform().position().z);
        // The aim is off by up to 0.04 at skill 0.5. The clamp comes after it, so the target stays
        // on the track.
        const float jitter = random_.range(-1.0f, 1.0f) * static_cast<float>(0.08 * (1.0 - skill_));
        target_ = std::clamp(planner_.targetX(ahead, situation_, forecast_) + jitter, -PlayerMovement::kTrackHalfWidth,
                             PlayerMovement::kTrackHalfWidth);
        nextPlan_ = now + 0.3 - 0.15 * skill_;
    }

    if (!fingerDown_ || lifted_) {
        // Back in the middle of the screen: the finger lands, and drags from the next frame on.
        fingerX_ = kCentreX;
        finger_.press(kFinger, toScreen(world, {fingerX_, kFingerY}));
        fingerDown_ = true;
        lifted_ = false;
        return;
    }
    // The speed falls off near the lane, so the leader does not overshoot. At skill 0.5, being 0.2
    // off asks for 1.6 units per second, or 6.4 pixels at a gain of 0.25; from 0.3 off the limit
    // of 2.4 holds.
    const float off = target_ - x;
    float vx = std::fabs(off) < kOnLane ? 0.0f : std::clamp(off * kSteerResponse, -situation_.sideSpeed, situation_.sideSpeed);
    // The game scales a drag by the frame time itself, so the pixels per frame do not depend on it.
    const float drag = std::clamp(vx / gain_, -kMaxDragPerFrame, kMaxDragPerFrame);
    if (drag == 0.0f) return;
    const float next = fingerX_ + drag;
    // From 360, eight full drags of 40 reach 680, which is still allowed; the ninth lifts the
    // finger instead, and the next call presses it in the middle.
    if (next < kFingerMargin || next > kReferenceWidth - kFingerMargin) {
        finger_.release(kFinger, toScreen(world, {fingerX_, kFingerY}));
        lifted_ = true;
        return;
    }
    fingerX_ = next;
    finger_.move(kFinger, toScreen(world, {fingerX_, kFingerY}));
    // Set only after a real move, for the next call to compare with how far the leader went.
    lastDrag_ = drag;
}
