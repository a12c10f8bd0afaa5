/*
 * Owns the entities of a running world and drives them frame by frame. Entities and components are
 * reached through slot tables by index plus generation, so code can keep an id and resolve it at
 * each use. A frame walks per-phase component lists, then resumes routines and makes delayed
 * calls. Destructions ordered by callbacks and scenes asked for through loadScene are only queued;
 * endOfFrame carries them out once no pass is running. Worlds nest: the newest becomes current,
 * and the free functions at the top forward to it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
namespace {
// Generations are unique across every world of the process, so a handle kept from an old
// world never resolves to an object of a new one.
uint32_t g_generation = 0;
// Zero marks a vacated slot, so it is skipped when the counter wraps: after 4294967295 comes 1.
uint32_t nextGeneration() {
    if (++g_generation == 0) ++g_generation;
    return g_generation;
}
}  // namespace

// Ids resolve against the current world only; with no world, or once the object is gone, the
// result is null.
Entity* resolveEntity(ObjectId id) {
    const World* w = World::current();
    return w ? w->entityAt(id) : nullptr;
}
Component* resolveComponent(ObjectId id) {
    const World* w = World::current();
    return w ? w->componentAt(id) : nullptr;
}
// A null pointer maps to a default id, so callers need no check of their own.
ObjectId idOf(const Entity* e) { return e ? e->id() : ObjectId{}; }
ObjectId idOf(const Component* c) { return c ? c->id() : ObjectId{}; }
// Scaled game time: it stands still while timeScale is 0, and so do waits measured against it.
double routineClock() {
    const World* w = World::current();
    return w ? w->clock() : 0.0;
}

// Needs a living world, since it dereferences current() unchecked; the destroy functions below do
// nothing without one.
World& world() { return *World::current(); }
void destroy(Entity* e, float delaySeconds) {
    if (World* w = World::current()) w->destroy(e, delaySeconds);
}
void destroy(Component* c, float delaySeconds) {
    if (World* w = World::current()) w->destroy(c, delaySeconds);
}

// config_ is declared before random_, so the seed can be read from the member after the parameter
// has been moved from.
World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {
    assets_ = std::make_unique<Assets>(config_.contentDir);
    input_.setScreenSize(config_.screenWidth, config_.screenHeight);
    // Remembers the world that was current, so the destructor can hand control back to it.
    previous_ = current_;
    current_ = this;
    Transform::chainsMayHaveChanged();
    // The sink captures this world, so the destructor has to withdraw it before the object goes.
    sink_.write = [this](const std::string& kind, const nlohmann::json& fields) { emitTrace(kind, fields); };
    setTraceSink(&sink_);
}

World::~World() {
    // Tear down in a defined order: every entity's OnDestroy, then the systems.
    pendingScene_.clear();
    // Only roots are handed over, because destroyNow takes the whole subtree; ids that are already
    // dead resolve to null and are passed over.
    for (ObjectId id : entityOrder_) {
        Entity* e = entityAt(id);
        if (e && !e->transform().parent()) destroyNow(*e);
    }
    // Destroying a frame runs its locals' destructors, which may touch the list: empty it first.
    std::vector<std::unique_ptr<RoutineEntry>> routines = std::move(routines_);
    routines_.clear();
    for (auto& r : routines) {
        if (r->handle) r->handle.destroy();
    }
    // These raw pointers are dropped before systems_ frees the objects, so a findSystem call from
    // a system's destructor gets null rather than a half-destroyed system.
    serviceRegistry_ = nullptr;
    systemsByIndex_.clear();
    systems_.clear();
    systemOrder_.clear();
    entitySlots_.clear();
    if (traceSink() == &sink_) setTraceSink(nullptr);
    if (current_ == this) {
        current_ = previous_;
        Transform::chainsMayHaveChanged();
        // The outer world takes over tracing again, as its own sink was replaced when this world
        // was built.
        if (current_) setTraceSink(&current_->sink_);
    }
}

void World::emitTrace(const std::string& kind, const nlohmann::json& fields) {
    // With no trace output set, only log records that carry a message are shown, on stderr; other
    // kinds are dropped.
    if (!traceOut_) {
        if (kind == "log" && fields.contains("msg")) {
            std::fprintf(stderr, "%s\n", fields["msg"].get<std::string>().c_str());
        }
        return;
    }
    nlohmann::json rec = nlohmann::json::object();
    // Whole milliseconds keep the text identical between runs and platforms.
    rec["t"] = std::round(clock_ * 1000.0) / 1000.0;
    rec["frame"] = time_.frameCount;
    rec["kind"] = kind;
    // Copied last, so a field called t, frame or kind replaces the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) rec[it.key()] = it.value();
    traceOut_(rec);
}

// ---------------------------------------------------------------- entities and components

Entity* World::createEntity(const std::string& name, Transform* parent) {
    uint32_t index;
    // The most recently freed slot is reused first. The fresh generation below keeps ids of its
    // former occupant from matching the new entity.
    if (!freeEntitySlots_.empty()) {
        index = freeEntitySlots_.back();
        freeEntitySlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(entitySlots_.size());
        entitySlots_.emplace_back();
    }
    ObjectId id{index, nextGeneration()};
    entitySlots_[index].generation = id.generation;
    // The entity sits behind a pointer, so its address holds when the slot table grows and moves
    // its slots.
    entitySlots_[index].entity = std::make_unique<Entity>(*this, id, name);
    Entity* e = entitySlots_[index].entity.get();
    entityOrder_.push_back(id);
    if (parent) e->transform().setParent(parent, false);
    return e;
}

ObjectId World::registerComponent(Component& c) {
    uint32_t index;
    if (!freeComponentSlots_.empty()) {
        index = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots_.size());
        componentSlots_.emplace_back();
    }
    ObjectId id{index, nextGeneration()};
    componentSlots_[index] = {&c, id.generation};
    // With no type information the overrides are unknown, so the component joins every phase list.
    const uint8_t phases = c.type_ ? c.type_->phases : kAllPhases;
    auto list = [&](std::vector<Component*>& order, int at) {
        // The position is recorded before the push, so it equals the new entry's index; unlist
        // later clears exactly that entry.
        c.listedAt_[at] = static_cast<uint32_t>(order.size());
        order.push_back(&c);
    };
    if (phases & kPhaseFixedUpdate) list(fixedOrder_, 0);
    if (phases & kPhaseUpdate) list(updateOrder_, 1);
    if (phases & kPhaseLateUpdate) list(lateOrder_, 2);
    if (phases) {
        pendingStart_.push_back(id);
    } else {
        c.started_ = true;  // nothing runs per frame, so there is nothing to start
    }
    return id;
}

// Can be called repeatedly: the flags let Awake run once and OnEnable once per enabling. Each flag
// is set before its callback, so a callback that leads back here does not run it again.
void World::activateComponent(Component& c) {
    if (c.destroyed_ || !c.entity_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Asked again because Awake may have destroyed the component or deactivated its entity, and
    // OnEnable must not follow then.
    if (c.destroyed_ || !c.entity_->activeInHierarchy()) return;
    if (c.enabled_ && !c.enableDelivered_) {
        c.enableDelivered_ = true;
        c.OnEnable();
    }
}

// OnDisable is paired with a delivered OnEnable, so a component that was never enabled gets
// neither.
void World::deactivateComponent(Component& c) {
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        c.OnDisable();
    }
}

void World::destroy(Entity* entity, float delaySeconds) {
    if (!entity) return;
    if (delaySeconds > 0.0f) {
        // Stores the id, not the pointer: the entity may be gone by the due time, and the id then
        // resolves to null.
        delayedDestroy_.push_back({entity->id(), true, clock_ + delaySeconds});
        return;
    }
    // The flag keeps an entity from being queued twice, however many callbacks order its
    // destruction.
    if (entity->pendingDestroy_) return;
    entity->pendingDestroy_ = true;
    pendingEntityDestroy_.push_back(entity->id());
}

void World::destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (delaySeconds > 0.0f) {
        delayedDestroy_.push_back({component->id(), false, clock_ + delaySeconds});
        return;
    }
    // Duplicates may enter this queue; the first one vacates the slot, so the second id no longer
    // resolves and is ignored.
    pendingComponentDestroy_.push_back(component->id());
}

std::vector<Entity*> World::entities() const {
    std::vector<Entity*> out;
    out.reserve(entityOrder_.size());
    for (ObjectId id : entityOrder_) {
        if (Entity* e = entityAt(id)) out.push_back(e);
    }
    return out;
}

std::vector<Entity*> World::roots() const {
    std::vector<Entity*> out;
    for (ObjectId id : entityOrder_) {
        Entity* e = entityAt(id);
        if (e && !e->transform().parent()) out.push_back(e);
    }
    return out;
}

Entity* World::find(const std::string& name) const {
    // Splits at the first slash: for "A/B/C" the first active A is found, and its transform is
    // asked for "B/C". If that A has no such child, later entities named A are not tried.
    auto slash = name.find('/');
    if (slash != std::string::npos) {
        Entity* head = find(name.substr(0, slash));
        if (!head) return nullptr;
        Transform* t = head->transform().find(name.substr(slash + 1));
        return t && t->entity().activeInHierarchy() ? &t->entity() : nullptr;
    }
    for (ObjectId id : entityOrder_) {
        Entity* e = entityAt(id);
        if (e && e->activeInHierarchy() && e->name() == name) return e;
    }
    return nullptr;
}

// With several matches the oldest entity wins, as entityOrder_ is kept in creation order.
Entity* World::findWithTag(const std::string& tag) const {
    for (ObjectId id : entityOrder_) {
        Entity* e = entityAt(id);
        if (e && e->activeInHierarchy() && e->tag() == tag) return e;
    }
    return nullptr;
}

std::vector<Entity*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Entity*> out;
    for (ObjectId id : entityOrder_) {
        Entity* e = entityAt(id);
        if (e && e->activeInHierarchy() && e->tag() == tag) out.push_back(e);
    }
    return out;
}

// Only records the name, so a later request in the same frame replaces an earlier one; an empty
// name counts as no request.
void World::loadScene(const std::string& name) { pendingScene_ = name; }

void World::unloadScene() {
    // Walks a copy, because an OnDestroy may create entities and grow entityOrder_. Persistence is
    // asked of roots only, so children share their root's fate whatever their own flag says.
    for (ObjectId id : std::vector<ObjectId>(entityOrder_)) {
        Entity* e = entityAt(id);
        if (e && !e->transform().parent() && !e->persistent()) destroyNow(*e);
    }
    for (WorldSystem* s : systemsSnapshot()) s->sceneUnloaded();
}

void World::destroyNow(Entity& root) {
    // Collect the subtree first; callbacks may change the hierarchy.
    std::vector<ObjectId> subtree;
    std::vector<Entity*> stack{&root};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        subtree.push_back(e->id());
        const auto& ch = e->transform().children();
        // Pushed in reverse so that they pop in child order, parents first: a root with children A
        // and B, where A holds A1, gives root, A, A1, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            if (Entity* c = it->get()) stack.push_back(c);
        }
    }
    // A pass of its own, so that every OnDisable in the subtree has run before the first
    // OnDestroy. Setting pendingDestroy_ on children too stops callbacks from queueing them again.
    for (ObjectId id : subtree) {
        if (Entity* e = entityAt(id)) {
            e->pendingDestroy_ = true;
            for (auto& c : e->components_) deactivateComponent(*c);
        }
    }
    for (ObjectId id : subtree) {
        if (Entity* e = entityAt(id)) {
            for (auto& c : e->components_) {
                if (c->destroyed_) continue;
                c->destroyed_ = true;
                // OnDestroy answers Awake: a component whose entity was never active gets neither.
                if (c->awoken_) c->OnDestroy();
            }
        }
    }
    // Only the root has to be removed from a surviving parent's list; the other entities go
    // together with their parents.
    if (Transform* p = root.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove_if(sib.begin(), sib.end(), [&](const EntityRef& r) { return r.id() == root.id(); }),
                  sib.end());
    }
    for (ObjectId id : subtree) {
        Entity* e = entityAt(id);
        if (!e) continue;
        // Systems are told while the entity and its components are still whole and their ids still
        // resolve, so they can look up what they hold for it.
        for (WorldSystem* s : systemsSnapshot()) s->entityDestroyed(*e);
        for (auto& c : e->components_) {
            unlist(*c);
            ComponentSlot& cs = componentSlots_[c->id_.index];
            cs.component = nullptr;
            cs.generation = 0;
            freeComponentSlots_.push_back(c->id_.index);
            deadEntries_++;
        }
        EntitySlot& slot = entitySlots_[id.index];
        // Ownership leaves the slot and the generation is zeroed before the entity is destructed,
        // so look-ups made by destructors find null, and a new entity may already take the slot.
        std::unique_ptr<Entity> dying = std::move(slot.entity);
        slot.generation = 0;
        Transform::chainsMayHaveChanged();
        freeEntitySlots_.push_back(id.index);
        deadEntries_++;
        dying.reset();
    }
}

// Same sequence as for a whole entity, for one component: OnDisable, OnDestroy, leave the lists,
// vacate the slot, free the memory.
void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    deactivateComponent(c);
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    // Fetched while c still exists, because its list is needed for the final erase.
    Entity& e = *c.entity_;
    unlist(c);
    ComponentSlot& cs = componentSlots_[c.id_.index];
    cs.component = nullptr;
    cs.generation = 0;
    freeComponentSlots_.push_back(c.id_.index);
    deadEntries_++;
    auto& list = e.components_;
    // This erase deletes c, so everything that reads it has to come before.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
               list.end());
}

// Entries are nulled rather than erased, which keeps the recorded positions of the other
// components right. A second call finds kUnlisted and changes nothing.
void World::unlist(Component& c) {
    std::vector<Component*>* lists[3] = {&fixedOrder_, &updateOrder_, &lateOrder_};
    for (int k = 0; k < 3; ++k) {
        if (c.listedAt_[k] != Component::kUnlisted) (*lists[k])[c.listedAt_[k]] = nullptr;
        c.listedAt_[k] = Component::kUnlisted;
    }
}

// Closes the gaps in place and keeps the order: [a, null, b] becomes [a, b], and b's recorded
// position goes from 2 to 1. Must not run during a pass over the list, whose indexes would shift.
void World::compactPhase(std::vector<Component*>& list, int phase) {
    size_t kept = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->listedAt_[phase] = static_cast<uint32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
}

size_t World::nextSystemIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void World::addSystem(std::type_index type, size_t index, std::unique_ptr<WorldSystem> s) {
    s->world_ = this;
    // Numbers are shared by all worlds, so a table may have gaps: if the first system used here
    // has index 5, the table grows to 6 with five nulls.
    if (systemsByIndex_.size() <= index) systemsByIndex_.resize(index + 1, nullptr);
    systemsByIndex_[index] = s.get();
    systemOrder_.push_back(s.get());
    // Stable, so systems with equal order() run in the order they were created.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
    if (type == typeid(ServiceRegistry)) serviceRegistry_ = static_cast<ServiceRegistry*>(s.get());
    systems_[type] = std::move(s);
}

// ---------------------------------------------------------------- the frame

// Systems may be created during a hook (the first tween started in a trigger callback):
// iterate over a copy so the list can grow meanwhile.
std::vector<WorldSystem*> World::systemsSnapshot() const { return systemOrder_; }

template <class F>
void World::forEachIn(std::vector<Component*>& list, F&& f) {
    // Index loop over the size at entry: components created meanwhile wait for the next pass.
    size_t n = list.size();
    // A crowd's components lie scattered in memory: each one is asked for well before its turn,
    // and its entity's activity and transform (read by the pass and most callbacks) a little later.
    constexpr size_t kFetchAhead = 16;
    constexpr size_t kFollowAhead = 8;
    auto follow = [&](size_t ahead) {
        if (const Component* c = list[ahead]) {
            const Entity* e = c->entity_;
            __builtin_prefetch(&e->activeInHierarchy_);
            __builtin_prefetch(&e->transform_.parent_);
        }
    };
    // Reads list[i] afresh, as a callback may have grown the vector and moved its storage. State
    // is tested at each component's own turn, so one disabled by an earlier callback is skipped in
    // the same pass.
    auto visit = [&](size_t i) {
        Component* c = list[i];
        if (!c || c->destroyed_ || !c->started_ || !c->enabled_ || !c->entity_->activeInHierarchy()) return;
        f(*c);
    };
    size_t i = 0;
    // While both look-aheads stay inside the list, no bounds check is needed (a prefetch of null is harmless).
    for (; i + kFetchAhead < n; ++i) {
        __builtin_prefetch(list[i + kFetchAhead]);
        follow(i + kFollowAhead);
        visit(i);
    }
    // With 20 entries the loop above visits 0 to 3 and this one 4 to 19, looking 8 ahead up to
    // index 11. Lists of 16 or fewer come straight here.
    for (; i < n; ++i) {
        if (i + kFollowAhead < n) follow(i + kFollowAhead);
        visit(i);
    }
}

void World::runStarts() {
    if (pendingStart_.empty()) return;
    // Components still waiting (inactive, disabled) stay in the list; started or dead ones leave it.
    std::vector<ObjectId> pending;
    // Swapped out first, because a Start that creates components appends to pendingStart_ while
    // this loop runs.
    pending.swap(pendingStart_);
    std::vector<ObjectId> waiting;
    for (ObjectId id : pending) {
        Component* c = componentAt(id);
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->awoken_ || !c->enabled_ || !c->entity_->activeInHierarchy()) {
            waiting.push_back(id);
            continue;
        }
        // Set before the call, so the component counts as started even while its own Start is
        // running.
        c->started_ = true;
        c->Start();
    }
    // Components created by a Start joined pendingStart_ meanwhile; keep both, in creation order.
    waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(waiting);
}

void World::runFixedSteps() {
    accumulator_ += time_.deltaTime;
    int steps = 0;
    const double dt = time_.fixedDeltaTime;
    // The small tolerance lets a sum that rounding left just under dt still count as a step. With
    // steps of 0.02, a frame of 0.05 runs two and carries 0.01 over.
    while (accumulator_ + 1e-7 >= dt && steps < time_.maxFixedStepsPerFrame) {
        accumulator_ -= dt;
        ++steps;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        forEachIn(fixedOrder_, [](Component& c) { c.FixedUpdate(); });
        for (WorldSystem* s : systemsSnapshot()) s->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    if (steps == time_.maxFixedStepsPerFrame && accumulator_ > dt) accumulator_ = 0.0;  // drop the backlog
}

void World::step(float dt) {
    // The negated test also catches NaN. Such a frame still runs, but with no time passing.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    // The clock adds up in double, so small steps are not lost in long sessions; time_.time is a
    // float copy of it. With timeScale 0 it stops, though frames are still counted.
    clock_ += time_.deltaTime;
    time_.time = static_cast<float>(clock_);
    inStep_ = true;

    runStarts();
    runFixedSteps();
    runStarts();
    forEachIn(updateOrder_, [](Component& c) { c.Update(); });
    runRoutines();
    runInvokes();
    for (WorldSystem* s : systemsSnapshot()) s->afterUpdate(time_.deltaTime);
    forEachIn(lateOrder_, [](Component& c) { c.LateUpdate(); });
    for (WorldSystem* s : systemsSnapshot()) s->afterLateUpdate(time_.deltaTime);
    endOfFrame();
    // Cleared after the last phase, so all callbacks of the frame have had the chance to see its
    // input edges.
    input_.clearFrameEdges();
    inStep_ = false;
    time_.frameCount++;
}

void World::endOfFrame() {
    if (!delayedDestroy_.empty()) {
        std::vector<DelayedDestroy> due;
        // Entries not yet due stay in front and the due ones move behind, both in their old order,
        // so that the tail can be cut off in one piece.
        auto it = std::stable_partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                        [&](const DelayedDestroy& d) { return d.due > clock_ + 1e-7; });
        due.assign(it, delayedDestroy_.end());
        delayedDestroy_.erase(it, delayedDestroy_.end());
        for (const auto& d : due) {
            if (d.isEntity) {
                // An id that died in the meantime gives null, which destroy ignores.
                destroy(entityAt(d.id));
            } else {
                destroy(componentAt(d.id));
            }
        }
    }
    // Destruction can order more destruction (OnDestroy of one entity destroying another).
    for (int round = 0; round < 8 && (!pendingEntityDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
        // Components go first, so an entity ordered destroyed by their OnDestroy is still handled
        // in this round. Each queue is taken out whole, since callbacks append to it.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (ObjectId id : comps) {
            if (Component* c = componentAt(id)) destroyComponentNow(*c);
        }
        auto ents = std::move(pendingEntityDestroy_);
        pendingEntityDestroy_.clear();
        for (ObjectId id : ents) {
            if (Entity* e = entityAt(id)) destroyNow(*e);
        }
    }
    if (!pendingScene_.empty()) {
        // Taken out before loading, so a loadScene call made while the new scene comes up is kept
        // for the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
    // Compact the iteration lists once they are mostly dead entries.
    if (deadEntries_ > 64 && deadEntries_ * 2 > entityOrder_.size()) {
        compactPhase(fixedOrder_, 0);
        compactPhase(updateOrder_, 1);
        compactPhase(lateOrder_, 2);
        std::erase_if(entityOrder_, [&](ObjectId id) { return entityAt(id) == nullptr; });
        deadEntries_ = 0;
    }
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineId World::startRoutine(Component& owner, Routine routine) {
    // The coroutine frame now belongs to this world, which has to destroy it. Ids begin at 1, so 0
    // means that nothing was started.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    const RoutineId id = nextRoutineId_++;
    const ObjectId ownerId = owner.id();
    // Read before the first resume: if that first stretch changes the owner's epoch, the entry is
    // already stale and gets dropped at the next pass.
    const uint64_t epoch = owner.routineEpoch_;
    // Runs at once up to its first suspension, like a plain call.
    h.resume();
    if (h.promise().failed) log("routine of " + owner.typeName() + " on '" + owner.name() + "' failed and stopped");
    if (h.done()) {
        h.destroy();
        return id;
    }
    // Between frames frameCount already names the coming one: with 10, the entry gets 9 and may
    // resume in frame 10. Inside frame 10 it gets 10 and waits for 11.
    const int64_t suspendedFrame = inStep_ ? time_.frameCount : time_.frameCount - 1;
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{id, ownerId, epoch, h, suspendedFrame}));
    return id;
}

// Only marks the entry, because a routine may stop itself and its frame cannot be destroyed while
// it runs; runRoutines removes it later.
void World::stopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r->id == id) r->stopped = true;
    }
}

void World::stopRoutinesOf(const Component& owner) {
    for (auto& r : routines_) {
        if (r->owner == owner.id()) r->stopped = true;
    }
}

bool World::routineRunning(RoutineId id) const {
    for (const auto& r : routines_) {
        if (r->id == id) return !r->stopped && !r->handle.done();
    }
    return false;
}

// Returns true while the entry should be kept and false once it is finished or orphaned.
bool World::resumeRoutine(RoutineEntry& r) {
    Component* owner = componentAt(r.owner);
    // An inactive entity ends its routines rather than pausing them, whereas enabled_ is not asked
    // here. A changed epoch invalidates entries started earlier.
    if (r.stopped || !owner || owner->destroyed_ || owner->routineEpoch_ != r.epoch ||
        !owner->entity_->activeInHierarchy())
        return false;
    if (r.suspendedFrame >= time_.frameCount) return true;  // suspended this frame: wait
    auto& p = r.handle.promise();
    bool ready = false;
    switch (p.kind) {
        case Routine::WaitKind::Seconds: ready = clock_ + 1e-6 >= p.resumeAt; break;
        // A wait without a condition is ready at once.
        case Routine::WaitKind::Until: ready = !p.condition || p.condition(); break;
        case Routine::WaitKind::Frame:
        case Routine::WaitKind::None: ready = true; break;
    }
    if (!ready) return true;
    // Wait and frame are reset before resuming, because the routine sets its next wait while it
    // runs; a reset afterwards would wipe that out.
    p.kind = Routine::WaitKind::None;
    p.condition = nullptr;
    r.suspendedFrame = time_.frameCount;
    r.handle.resume();
    if (p.failed) log("routine of " + owner->typeName() + " on '" + owner->name() + "' failed and stopped");
    return !r.handle.done() && !r.stopped;
}

void World::runRoutines() {
    // Index loop: routines started while this runs are appended and wait for the next frame.
    // Each entry is held by pointer, so the list may grow while one of them runs.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = *routines_[i];
        // Finished entries are only marked here, so the indexes of this loop stay valid.
        if (!resumeRoutine(r)) r.stopped = true;
    }
    // Take the finished ones out before destroying their frames, whose destructors may
    // start or stop routines.
    auto it = std::stable_partition(routines_.begin(), routines_.end(),
                                    [](const std::unique_ptr<RoutineEntry>& r) { return !r->stopped; });
    std::vector<std::unique_ptr<RoutineEntry>> finished(std::make_move_iterator(it),
                                                        std::make_move_iterator(routines_.end()));
    routines_.erase(it, routines_.end());
    for (auto& r : finished) {
        if (r->handle) r->handle.destroy();
    }
}

void World::invoke(Component& owner, const std::string& operation, float delay) {
    // A negative delay counts as zero. The sequence number records call order, to settle equal due
    // times.
    invokes_.push_back({owner.id(), operation, clock_ + std::max(0.0f, delay), invokeSeq_++});
}

// A null operation cancels all of the owner's delayed calls.
void World::cancelInvokes(const Component& owner, const std::string* operation) {
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.owner == owner.id() && (!operation || e.operation == *operation);
    });
}

bool World::isInvoking(const Component& owner, const std::string& operation) const {
    for (const auto& e : invokes_) {
        if (e.owner == owner.id() && e.operation == operation) return true;
    }
    return false;
}

void World::runInvokes() {
    if (invokes_.empty()) return;
    std::vector<InvokeEntry> due;
    for (const auto& e : invokes_) {
        if (e.due <= clock_ + 1e-6) due.push_back(e);
    }
    if (due.empty()) return;
    // Due entries leave the list before any is called, so an operation that invokes itself with no
    // delay runs again next frame instead of looping here.
    std::erase_if(invokes_, [&](const InvokeEntry& e) { return e.due <= clock_ + 1e-6; });
    // Sorted by time, then by call order: due times 1.0, 1.0 and 0.5 with sequence 7, 3 and 9 run
    // as 9, 3, 7.
    std::stable_sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const auto& e : due) {
        // Looked up at each turn, since an earlier call may have removed the owner. A disabled or
        // inactive owner still gets its call.
        if (Component* c = componentAt(e.owner)) {
            if (!c->destroyed_) c->callOperation(e.operation);
        }
    }
}

}  // namespace eng
