#include "app/common/bot/HazardForecast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/track/GiotingBehaviour.h"
#include "game/track/HammerBehaviour.h"
#include "game/track/ObstacleMoveBehaviour.h"
#include "game/track/Rotator.h"
#include "game/track/SpineObstacleBehaviour.h"

namespace {

constexpr double kHistorySeconds = 12.0;
// Every few frames are enough to know where a part has been.
constexpr size_t kFallbackStride = 4;

uint64_t keyOf(const eng::Entity& e) {
    return (static_cast<uint64_t>(e.id().generation) << 32) | e.id().index;
}

// The length of the part's cycle, from the hazard that moves it; 0 for a part nothing moves.
float cycleOf(const eng::Entity& part, double& settleSeconds) {
    settleSeconds = 0.0;
    if (part.getComponentInParent<HammerBehaviour>())
        return HammerBehaviour::kSmashSeconds + HammerBehaviour::kLiftSeconds + 2.0f * HammerBehaviour::kPauseSeconds;
    if (part.getComponentInParent<GiotingBehaviour>())
        return 2.0f * (GiotingBehaviour::kDropSeconds + GiotingBehaviour::kDownSeconds + GiotingBehaviour::kRiseSeconds);
    if (const auto* row = part.getComponentInParent<SpineObstacleBehaviour>())
        return SpineObstacleBehaviour::kStepSeconds * static_cast<float>(std::max<size_t>(row->SpineList.size(), 1));
    if (part.getComponentInParent<ObstacleMoveBehaviour>()) {
        // The first slide starts wherever the block stands; the back-and-forth repeats after it.
        settleSeconds = ObstacleMoveBehaviour::kSlideSeconds;
        return 2.0f * ObstacleMoveBehaviour::kSlideSeconds;
    }
    if (const auto* spin = part.getComponentInParent<Rotator>())
        return std::fabs(spin->rotateSpeed) > 1.0f ? 360.0f / std::fabs(spin->rotateSpeed) : 0.0f;
    return 0.0f;
}

// The centre x of a sliding block `t` seconds after it started: to one end, then back and forth.
float slideX(float fromX, double t) {
    const float reach = ObstacleMoveBehaviour::kReach;
    const double leg = ObstacleMoveBehaviour::kSlideSeconds;
    if (t < leg) return fromX + (reach - fromX) * static_cast<float>(t / leg);
    const double u = std::fmod(t - leg, 2.0 * leg) / leg;  // 0..2
    return u < 1.0 ? reach - 2.0f * reach * static_cast<float>(u) : -reach + 2.0f * reach * static_cast<float>(u - 1.0);
}

// Spans of a guillotine blade's turn in which it is low enough to hurt, seconds from the turn's start.
constexpr float kBladeLowFrom = 0.6f;
constexpr float kBladeLowUntil = 3.8f;
// Span of the hammer's cycle in which its head is on the track.
constexpr float kHeadLowFrom = 0.55f;
constexpr float kHeadLowUntil = 3.3f;
constexpr float kLowY = 0.5f;  // parts lower than this over the ground reach a member

}  // namespace

void HazardForecast::followSpin(const eng::Entity& e, Part& part) const {
    const glm::vec3 along = e.transform().right();
    const double angle = std::atan2(static_cast<double>(along.z), static_cast<double>(along.x));
    if (part.times.size() >= 2) {
        const double dt = now_ - part.angleAt;
        double turn = angle - part.angle;
        // The bar is symmetric only by half turns; take the smallest step from the last frame.
        while (turn > M_PI) turn -= 2.0 * M_PI;
        while (turn < -M_PI) turn += 2.0 * M_PI;
        if (dt > 0.0) {
            part.turnRate = turn / dt;
            part.turnKnown = true;
        }
    }
    part.angle = angle;
    part.angleAt = now_;
}

void HazardForecast::learnBeat(const eng::Entity& e, Part& part) const {
    if (const auto* spin = e.getComponentInParent<Rotator>()) {
        const auto* box = e.getComponent<eng::BoxCollider>();
        if (box) {
            const glm::vec3 scale = e.transform().lossyScale();
            part.beat = Part::Beat::Spin;
            const glm::vec3 hub = spin->transform().position();
            part.hubX = hub.x;
            part.hubY = hub.y;
            part.hubZ = hub.z;
            part.halfLength = 0.5f * box->size.x * std::fabs(scale.x);
            part.halfThickness = 0.5f * std::max(box->size.z * std::fabs(scale.z), box->size.y * std::fabs(scale.y));
            part.turnRate = spin->rotateSpeed * M_PI / 180.0;
            return;
        }
    }
    if (const auto* guillotine = e.getComponentInParent<GiotingBehaviour>()) {
        // The blades take turns of 4 s each; the one named by `order` drops first.
        const float turn = GiotingBehaviour::kDropSeconds + GiotingBehaviour::kDownSeconds + GiotingBehaviour::kRiseSeconds;
        const bool isOne = guillotine->gioOne.get() == &e;
        const bool first = (guillotine->order == 0) == isOne;
        const float start = first ? 0.0f : turn;
        part.beat = Part::Beat::Windows;
        part.windows = {{start + kBladeLowFrom, start + kBladeLowUntil}};
        part.harmful = part.places.front();
        part.harmful.min.y -= GiotingBehaviour::kDropHeight;
        part.harmful.max.y -= GiotingBehaviour::kDropHeight;
        return;
    }
    if (e.getComponentInParent<HammerBehaviour>()) {
        part.beat = Part::Beat::Windows;
        part.windows = {{kHeadLowFrom, kHeadLowUntil}};
        part.harmful = part.places.front();
        return;
    }
    if (e.getComponentInParent<ObstacleMoveBehaviour>()) {
        part.beat = Part::Beat::Slide;
        part.slideFromX = part.places.front().center().x;
        part.watchFrom = part.times.front();
        part.reachMinX = std::min(part.places.front().min.x, -ObstacleMoveBehaviour::kReach - part.places.front().extents().x);
        part.reachMaxX = std::max(part.places.front().max.x, ObstacleMoveBehaviour::kReach + part.places.front().extents().x);
    }
}

void HazardForecast::watch(eng::World& world) {
    now_ = world.clock();
    std::unordered_map<uint64_t, Part> seen;
    for (eng::Entity* e : world.findAllWithTag(Tag::obstacle)) {
        const eng::Collider* collider = e->getComponent<eng::Collider>();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        const uint64_t key = keyOf(*e);
        auto it = parts_.find(key);
        Part part;
        if (it != parts_.end()) {
            part = std::move(it->second);
        } else {
            part.key = key;
            double settle = 0.0;
            part.period = cycleOf(*e, settle);
            part.watchFrom = now_ + settle;
        }
        const eng::Bounds place = collider->bounds();
        if (part.places.empty()) {
            part.reachMinX = place.min.x;
            part.reachMaxX = place.max.x;
        }
        part.reachMinX = std::min(part.reachMinX, place.min.x);
        part.reachMaxX = std::max(part.reachMaxX, place.max.x);
        part.times.push_back(now_);
        part.places.push_back(place);
        if (part.places.size() == 1) learnBeat(*e, part);
        if (part.beat == Part::Beat::Spin) followSpin(*e, part);
        // The hammer's head is harmful where it has been seen low; the first smash shows it.
        const HammerBehaviour* hammer = e->getComponentInParent<HammerBehaviour>();
        const float groundY = hammer ? hammer->transform().position().y : 0.0f;
        if (part.beat == Part::Beat::Windows && hammer && place.min.y < groundY + kLowY) {
            if (part.harmful.min.y >= groundY + kLowY) part.harmful = place;
            part.harmful.min = glm::min(part.harmful.min, place.min);
            part.harmful.max = glm::max(part.harmful.max, place.max);
        }
        // Old places are of no use once a whole cycle lies after them.
        size_t drop = 0;
        while (drop + 1 < part.times.size() && part.times[drop] < now_ - kHistorySeconds) ++drop;
        if (drop > 0) {
            part.times.erase(part.times.begin(), part.times.begin() + static_cast<long>(drop));
            part.places.erase(part.places.begin(), part.places.begin() + static_cast<long>(drop));
        }
        seen.emplace(key, std::move(part));
    }
    parts_ = std::move(seen);
}

bool HazardForecast::spinHits(const Part& part, float x, float z, float radius, double t) const {
    const double a = part.angle + part.turnRate * (t - part.angleAt);
    const float dx = static_cast<float>(std::cos(a)), dz = static_cast<float>(std::sin(a));
    // Distance from the point to the bar's segment through the hub.
    const float px = x - part.hubX, pz = z - part.hubZ;
    const float along = std::clamp(px * dx + pz * dz, -part.halfLength, part.halfLength);
    const float ex = px - along * dx, ez = pz - along * dz;
    const float reach = part.halfThickness + radius;
    return ex * ex + ez * ez < reach * reach;
}

bool HazardForecast::mayHit(const Part& part, const eng::Bounds& box, double t) const {
    if (part.places.empty()) return false;
    if (part.beat == Part::Beat::Windows) {
        const double phase = std::fmod(std::max(t - part.times.front(), 0.0), static_cast<double>(part.period));
        for (const auto& [from, until] : part.windows)
            if (phase >= from && phase <= until) return part.harmful.intersects(box);
        return false;
    }
    if (part.beat == Part::Beat::Spin) {
        // The bar anywhere on its circle that the box reaches (callers wanting its timing use spinHits).
        return part.places.back().intersects(box);
    }
    if (part.beat == Part::Beat::Slide) {
        const eng::Bounds& first = part.places.front();
        const float shift = slideX(part.slideFromX, std::max(t - part.watchFrom, 0.0)) - part.slideFromX;
        eng::Bounds place = first;
        place.min.x += shift;
        place.max.x += shift;
        return place.intersects(box);
    }
    if (part.period <= 0.0f) return part.places.back().intersects(box);
    // The same moment one or more cycles back, if it was watched.
    double back = t;
    const double period = part.period;
    if (back > now_) back -= std::ceil((back - now_) / period) * period;
    const double first = std::max(part.times.front(), part.watchFrom);
    if (back >= first) {
        const auto it = std::lower_bound(part.times.begin(), part.times.end(), back);
        const size_t i = std::min(static_cast<size_t>(it - part.times.begin()), part.times.size() - 1);
        // The neighbouring frames too: the part moves between them.
        for (size_t j = (i > 0 ? i - 1 : i); j <= std::min(i + 1, part.places.size() - 1); ++j)
            if (part.places[j].intersects(box)) return true;
        return false;
    }
    // Not watched for a whole cycle yet: anywhere it has been.
    for (size_t i = 0; i < part.places.size(); i += kFallbackStride)
        if (part.places[i].intersects(box)) return true;
    return part.places.back().intersects(box);
}
