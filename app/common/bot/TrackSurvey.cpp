/*
 * Turns the live scene into a flat list of track elements. Four collectors look up entities by
 * component type or tag, take each one's extent from its first enabled collider and append an
 * element with its kind, number and colour. The list is then cut to the requested stretch and
 * sorted by near end, the order LanePlanner needs to build its rows. A separate lookup reads the
 * crowd's colour from the roster.
 */
#include "app/common/bot/TrackSurvey.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/physics/Collider.h"
#include "game/colour/ColorAreaBehaviour.h"
#include "game/colour/PaintGateBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/levelend/LevelEndAreaBehaviour.h"
#include "game/track/EnemyGroupBehaviour.h"
#include "game/track/ObstacleStackGroup.h"
#include "game/track/RingBehaviour.h"
#include "game/track/StageGateBehaviour.h"

namespace {

// Generation in the upper 32 bits, index in the lower: generation 2, index 5 gives 0x200000005.
// Entities that share an index but differ in generation thus get different keys. LanePlanner finds
// a hazard's forecast by this key.
uint64_t keyOf(const eng::Entity* e) {
    return e ? (static_cast<uint64_t>(e->id().generation) << 32) | e->id().index : 0;
}

// Elements under one parent share this key and are planned as alternatives. Without a parent it is
// 0, which LanePlanner reads as unpaired.
uint64_t parentKey(const eng::Entity& e) {
    const eng::Transform* parent = e.transform().parent();
    return parent ? keyOf(&parent->entity()) : 0;
}

// The element's place from its first enabled trigger volume; false when it has none (it is spent).
bool placeOf(const eng::Entity& e, TrackElement& out) {
    for (const eng::Collider* c : e.getComponents<eng::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const eng::Bounds b = c->bounds();
        out.xMin = b.min.x;
        out.xMax = b.max.x;
        out.zMin = b.min.z;
        out.zMax = b.max.z;
        out.key = keyOf(&e);
        return true;
    }
    return false;
}

// Gates and rings become the same two kinds, with the sign held in the kind and `number` copied as
// it is. A ring is also left out once its `once` flag is set.
void addCountGates(eng::World& world, std::vector<TrackElement>& out) {
    for (StageGateBehaviour* gate : world.findObjectsOfType<StageGateBehaviour>()) {
        TrackElement el;
        if (!placeOf(gate->entity(), el)) continue;
        el.kind = gate->redGate ? TrackElement::Kind::RemoveGate : TrackElement::Kind::AddGate;
        el.number = gate->MyNumber;
        el.pairKey = parentKey(gate->entity());
        out.push_back(el);
    }
    for (RingBehaviour* ring : world.findObjectsOfType<RingBehaviour>()) {
        TrackElement el;
        if (ring->once || !placeOf(ring->entity(), el)) continue;
        el.kind = ring->redGate ? TrackElement::Kind::RemoveGate : TrackElement::Kind::AddGate;
        el.number = ring->MyNumber;
        el.pairKey = parentKey(ring->entity());
        out.push_back(el);
    }
}

void addGroups(eng::World& world, std::vector<TrackElement>& out) {
    for (ObstacleStackGroup* group : world.findObjectsOfType<ObstacleStackGroup>()) {
        TrackElement el;
        // The planner decides gain or loss by comparing colours, so a group whose colour cannot be
        // read is left out rather than planned with the default white.
        if (!placeOf(group->entity(), el) || !PlacementBehaviour::meshColorOf(group->entity(), el.colour)) continue;
        el.kind = TrackElement::Kind::StackGroup;
        el.number = group->giveStackNumber;
        el.pairKey = parentKey(group->entity());
        out.push_back(el);
    }
    for (EnemyGroupBehaviour* group : world.findObjectsOfType<EnemyGroupBehaviour>()) {
        TrackElement el;
        if (group->once || !placeOf(group->entity(), el)) continue;
        // Counts only the references that still hold: eight entries with three gone give 5.
        int figures = 0;
        for (const eng::EntityRef& f : group->enemyList)
            if (f) ++figures;
        el.kind = group->isTrueGate ? TrackElement::Kind::JoinGroup : TrackElement::Kind::TradeGroup;
        // Falls back to the configured number when no figure is left in the list. For a trading
        // group this number also sets how far zMax is pushed back, which keeps the group in the
        // plan until its whole file is passed.
        el.number = figures > 0 ? figures : group->enemyNumber;
        // A trading group's figures wait in a file behind its volume.
        if (!group->isTrueGate) el.zMax += EnemyGroupBehaviour::kFigureSpacing * static_cast<float>(el.number);
        el.pairKey = parentKey(group->entity());
        out.push_back(el);
    }
    // One element per figure and no pair key, so the figures a lane touches add up: three of
    // another colour cost three members.
    for (eng::Entity* figure : world.findAllWithTag(Tag::Enemy)) {
        TrackElement el;
        if (!placeOf(*figure, el) || !PlacementBehaviour::skinnedColorOf(*figure, el.colour)) continue;
        el.kind = TrackElement::Kind::EnemyFigure;
        el.number = 1;
        out.push_back(el);
    }
}

void addColours(eng::World& world, std::vector<TrackElement>& out) {
    for (PaintGateBehaviour* gate : world.findObjectsOfType<PaintGateBehaviour>()) {
        TrackElement el;
        if (!placeOf(gate->entity(), el)) continue;
        el.kind = TrackElement::Kind::PaintGate;
        el.colour = gate->myColor;
        out.push_back(el);
    }
    for (ColorAreaBehaviour* area : world.findObjectsOfType<ColorAreaBehaviour>()) {
        TrackElement el;
        // Areas already marked active are left out, as are those whose colour cannot be read.
        if (area->active || !placeOf(area->entity(), el)) continue;
        if (!PlacementBehaviour::meshColorOf(area->entity(), el.colour)) continue;
        el.kind = TrackElement::Kind::ColourArea;
        el.pairKey = parentKey(area->entity());
        out.push_back(el);
    }
    for (LevelEndAreaBehaviour* area : world.findObjectsOfType<LevelEndAreaBehaviour>()) {
        TrackElement el;
        if (!placeOf(area->entity(), el)) continue;
        el.kind = TrackElement::Kind::ArenaArea;
        // Carries the flag as a number; the planner doubles the crowd only where this is 1.
        el.number = area->isTrueArea ? 1 : 0;
        out.push_back(el);
    }
}

// A hazard's extent is its collider's place at this moment. The planner takes the part's depth and
// arrival times from it, and its motion from the forecast.
void addHazardsAndFinish(eng::World& world, std::vector<TrackElement>& out) {
    for (eng::Entity* part : world.findAllWithTag(Tag::obstacle)) {
        TrackElement el;
        if (!placeOf(*part, el)) continue;
        el.kind = TrackElement::Kind::Hazard;
        out.push_back(el);
    }
    for (eng::Entity* finish : world.findAllWithTag(Tag::FinishTrigger)) {
        TrackElement el;
        if (!placeOf(*finish, el)) continue;
        el.kind = TrackElement::Kind::Finish;
        out.push_back(el);
    }
}

}  // namespace

std::vector<TrackElement> TrackSurvey::ahead(eng::World& world, float fromZ, float toZ) {
    std::vector<TrackElement> all;
    addCountGates(world, all);
    addGroups(world, all);
    addColours(world, all);
    addHazardsAndFinish(world, all);
    std::vector<TrackElement> out;
    // Overlap with the stretch is enough, and both ends are inclusive: for 10 to 40, an element
    // from 9.5 to 10.2 stays and one from 41 to 42 goes.
    for (const TrackElement& el : all)
        if (el.zMax >= fromZ && el.zMin <= toZ) out.push_back(el);
    // Stable, so elements with equal near ends keep the collectors' order: gates and rings,
    // groups, colours, then hazards and finish.
    std::stable_sort(out.begin(), out.end(), [](const TrackElement& a, const TrackElement& b) { return a.zMin < b.zMin; });
    return out;
}

glm::vec4 TrackSurvey::crowdColour(eng::World&) {  // the roster is the world's singleton
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) return glm::vec4(1.0f);
    // The first member with a placement and a material decides for the whole crowd. Empty
    // references and members without either are passed over, and white is returned if none
    // qualifies.
    for (const eng::EntityRef& ref : roster->myStackList) {
        const eng::Entity* member = ref.get();
        const auto* placement = member ? member->getComponent<PlacementBehaviour>() : nullptr;
        if (placement && placement->myMaterial) return placement->myMaterial->color();
    }
    return glm::vec4(1.0f);
}
