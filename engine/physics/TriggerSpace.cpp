#include "engine/physics/TriggerSpace.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/core/Log.h"
#include "engine/physics/WorldBounds.h"

namespace eng {

namespace {

// Leaves inserted into a tree, per leaf it holds, before it is rebuilt (see rebalance()).
constexpr size_t kRebuildAfter = 4;
// A batch of leaves coming to rest in one step, per leaf the tree holds then, that rebuilds it at once.
constexpr size_t kBatchRebuildDivisor = 2;
// A rebuild splits the tree top-down until this many leaves are left; those it pairs bottom-up, at a
// cost growing with the cube of their count (the library's default of 128 made a rebuild of a
// hundred resting members cost as much as eighty of the level's trigger steps).
constexpr int kBottomUpBelow = 16;

btDbvtVolume volumeOf(const ShapeGeometry& g) {
    return btDbvtVolume::FromMM(btVector3(g.aabbMin.x, g.aabbMin.y, g.aabbMin.z),
                                btVector3(g.aabbMax.x, g.aabbMax.y, g.aabbMax.z));
}

// Ids of the leaves whose bounds meet `volume`; a child is looked at only when its bounds meet.
void collectLeaves(const btDbvtNode* root, const btDbvtVolume& volume, std::vector<const btDbvtNode*>& stack,
                   std::vector<TriggerSpace::Id>& out) {
    if (!root || !Intersect(root->volume, volume)) return;
    auto idOf = [](const btDbvtNode* leaf) { return static_cast<TriggerSpace::Id>(reinterpret_cast<uintptr_t>(leaf->data)); };
    if (root->isleaf()) {
        out.push_back(idOf(root));
        return;
    }
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        for (const btDbvtNode* child : node->childs) {
            if (!Intersect(child->volume, volume)) continue;
            if (child->isleaf()) {
                out.push_back(idOf(child));
            } else {
                stack.push_back(child);
            }
        }
    }
}

int clampLayer(int layer) {
    if (layer < 0 || layer >= TriggerSpace::kLayerCount) {
        log("physics: layer " + std::to_string(layer) + " out of range 0..31, using 0");
        return 0;
    }
    return layer;
}

}  // namespace

struct TriggerSpace::QueryScratch {
    std::vector<const btDbvtNode*> stack;
};

TriggerSpace::TriggerSpace()
    : triggerTree_(std::make_unique<btDbvt>()),
      solidTree_(std::make_unique<btDbvt>()),
      scratch_(std::make_unique<QueryScratch>()) {
    std::fill(std::begin(layerMask_), std::end(layerMask_), ~0u);
}

TriggerSpace::~TriggerSpace() = default;

uint64_t TriggerSpace::key(Id a, Id b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

TriggerSpace::Id TriggerSpace::add(const WorldShape& shape, bool isTrigger, uint32_t group, int layer) {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<Id>(entries_.size());
        entries_.emplace_back();
        shapes_.emplace_back();
        nearby_.emplace_back();
    }
    Entry& e = entries_[id];
    e = Entry{};
    shapes_[id] = Placed{};
    nearby_[id] = Nearby{};
    e.group = group;
    e.layer = clampLayer(layer);
    e.alive = true;
    e.enabled = true;
    e.trigger = isTrigger;
    ++liveCount_;
    if (acceptShape(id, shape)) {
        shapes_[id].shape = shape;
        makeGeometry(shape, shapes_[id].geometry);
        e.placed = true;
    }
    markDirty(id);  // a new volume starts as a mover; it joins a tree once it rests
    return id;
}

std::vector<TriggerSpace::Pair> TriggerSpace::remove(Id id) {
    if (!valid(id)) return {};
    std::vector<Pair> ended = endPairsOf(id);
    removeLeaf(id);
    Entry& e = entries_[id];
    e.alive = false;
    e.enabled = false;
    e.moving = false;
    --liveCount_;
    freeAfterStep_.push_back(id);
    return ended;
}

std::vector<TriggerSpace::Pair> TriggerSpace::setEnabled(Id id, bool on) {
    if (!valid(id) || entries_[id].enabled == on) return {};
    Entry& e = entries_[id];
    e.enabled = on;
    if (on) {
        markDirty(id);
        return {};
    }
    removeLeaf(id);
    e.moving = false;
    return endPairsOf(id);
}

void TriggerSpace::setShape(Id id, const WorldShape& shape) {
    if (!valid(id)) return;
    Entry& e = entries_[id];
    Placed& placed = shapes_[id];
    if (placed.shape == shape && e.placed) return;
    if (e.placed && placed.shape.sameBesidesCenter(shape)) {
        // The rest of the shape passed the bounds check with the last one: only the move is new.
        if (!WorldBounds::position(shape.center)) {
            refuseShape(id, shape);
            return;
        }
        e.refused = false;
        moveGeometry(shape, placed.geometry);
    } else {
        if (!acceptShape(id, shape)) return;
        makeGeometry(shape, placed.geometry);
    }
    placed.shape = shape;
    e.placed = true;
    if (e.enabled) markDirty(id);
}

// Bullet's trees and the sweep break on coordinates that are not finite or absurdly large.
bool TriggerSpace::acceptShape(Id id, const WorldShape& shape) {
    if (WorldBounds::shape(shape)) {
        entries_[id].refused = false;
        return true;
    }
    refuseShape(id, shape);
    return false;
}

// Apart from acceptShape(), so that the check every move makes stays small.
void TriggerSpace::refuseShape(Id id, const WorldShape& shape) {
    Entry& e = entries_[id];
    if (!e.refused) {
        log("physics: volume " + std::to_string(id) + " refused a shape outside the world at " +
            WorldBounds::text(shape.center) + "; it stays where it was");
    }
    e.refused = true;
}

void TriggerSpace::setTrigger(Id id, bool isTrigger) {
    if (!valid(id) || entries_[id].trigger == isTrigger) return;
    Entry& e = entries_[id];
    removeLeaf(id);  // from the tree of its old kind; it rests again in the other one
    e.trigger = isTrigger;
    if (e.enabled) markDirty(id);
}

void TriggerSpace::setGroup(Id id, uint32_t group) {
    if (!valid(id) || entries_[id].group == group) return;
    entries_[id].group = group;
    if (entries_[id].enabled) markDirty(id);
}

void TriggerSpace::setPairFilter(Id id, uint32_t filter) {
    if (!valid(id) || entries_[id].filter == filter) return;
    entries_[id].filter = filter;
    if (entries_[id].enabled) markDirty(id);
}

void TriggerSpace::setLayer(Id id, int layer) {
    if (!valid(id)) return;
    layer = clampLayer(layer);
    if (entries_[id].layer == layer) return;
    entries_[id].layer = layer;
    if (entries_[id].enabled) markDirty(id);
}

void TriggerSpace::setLayerCollision(int layerA, int layerB, bool collide) {
    layerA = clampLayer(layerA);
    layerB = clampLayer(layerB);
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    if (collide) {
        layerMask_[layerA] |= bitB;
        layerMask_[layerB] |= bitA;
    } else {
        layerMask_[layerA] &= ~bitB;
        layerMask_[layerB] &= ~bitA;
    }
    // Every volume of either layer is re-tested at the next step, and no mover's list of
    // nearby volumes (kept by what may pair) holds any longer.
    ++treeGeneration_;
    for (Id id = 0; id < entries_.size(); ++id) {
        const Entry& e = entries_[id];
        if (e.alive && e.enabled && (e.layer == layerA || e.layer == layerB)) markDirty(id);
    }
}

bool TriggerSpace::layersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return (layerMask_[layerA] >> layerB) & 1u;
}

void TriggerSpace::markDirty(Id id) {
    Entry& e = entries_[id];
    if (e.dirty || !e.placed) return;  // a volume never given a good shape stays out of everything
    e.dirty = true;
    dirty_.push_back(id);
}

void TriggerSpace::insertLeaf(Id id) {
    Entry& e = entries_[id];
    if (e.leaf) return;
    btDbvt& tree = e.trigger ? *triggerTree_ : *solidTree_;
    e.leaf = tree.insert(volumeOf(shapes_[id].geometry), reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    ++(e.trigger ? triggerInserts_ : solidInserts_);
    ++treeGeneration_;  // every mover's list of nearby resting volumes may now miss this one
}

void TriggerSpace::removeLeaf(Id id) {
    Entry& e = entries_[id];
    if (!e.leaf) return;
    btDbvt& tree = e.trigger ? *triggerTree_ : *solidTree_;
    tree.remove(e.leaf);
    e.leaf = nullptr;
}

std::vector<TriggerSpace::Pair> TriggerSpace::endPairsOf(Id id) {
    std::vector<Pair> ended;
    auto out = pairs_.begin();
    for (uint64_t k : pairs_) {
        const Id a = static_cast<Id>(k >> 32);
        const Id b = static_cast<Id>(k & 0xffffffffu);
        if (a == id || b == id) {
            ended.push_back({a, b});
        } else {
            *out++ = k;
        }
    }
    pairs_.erase(out, pairs_.end());
    return ended;
}

bool TriggerSpace::mayPair(const Entry& a, const Entry& b) const {
    if (!a.trigger && !b.trigger) return false;
    if (a.group != 0 && a.group == b.group) return false;
    if (a.filter != 0 && a.filter == b.filter) return false;
    return (layerMask_[a.layer] >> b.layer) & 1u;
}

// A mover against the resting volumes: triggers meet everything, solids only triggers. The
// volumes near it are looked up again only when it left the grown bounds of the last look-up or
// a volume joined a tree since then; volumes that left the trees meanwhile are skipped (the
// ones now moving meet it in the sweep). Leaves keep their bounds while they rest, so the list
// holds every resting volume whose bounds can meet the mover's.
void TriggerSpace::queryResting(Id id) {
    const Entry& e = entries_[id];
    const ShapeGeometry& g = shapes_[id].geometry;
    Nearby& near = nearby_[id];
    const bool current = near.generation == treeGeneration_ && near.trigger == e.trigger && near.group == e.group &&
                         near.filter == e.filter && near.layer == e.layer && near.min.x <= g.aabbMin.x &&
                         near.min.y <= g.aabbMin.y && near.min.z <= g.aabbMin.z && g.aabbMax.x <= near.max.x &&
                         g.aabbMax.y <= near.max.y && g.aabbMax.z <= near.max.z;
    const Id* others = near.ids;
    size_t count = near.count;
    if (!current) {
        const glm::vec3 margin(kRestingMargin);
        const glm::vec3 lo = g.aabbMin - margin;
        const glm::vec3 hi = g.aabbMax + margin;
        const btDbvtVolume volume = btDbvtVolume::FromMM(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
        candidates_.clear();
        collectLeaves(triggerTree_->m_root, volume, scratch_->stack, candidates_);
        if (e.trigger) collectLeaves(solidTree_->m_root, volume, scratch_->stack, candidates_);
        // Only volumes it may pair with are kept: a resting volume's kind, group, filter and
        // layer stay as they are until it leaves its tree.
        candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                         [&](Id other) { return !mayPair(e, entries_[other]); }),
                          candidates_.end());
        near.min = lo;
        near.max = hi;
        near.trigger = e.trigger;
        near.group = e.group;
        near.filter = e.filter;
        near.layer = e.layer;
        if (candidates_.size() <= static_cast<size_t>(kNearbyCapacity)) {
            near.generation = treeGeneration_;
            near.count = static_cast<uint8_t>(candidates_.size());
            std::copy(candidates_.begin(), candidates_.end(), near.ids);
        } else {
            near.generation = 0;  // too crowded to keep: looked up again next step
            near.count = 0;
            others = candidates_.data();
        }
        count = candidates_.size();
    }
    // Every id listed passed mayPair() at the look-up, and still would while it rests.
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[others[i]].leaf) continue;
        const ShapeGeometry& other = shapes_[others[i]].geometry;
        if (aabbsOverlap(g, other) && overlaps(g, other)) found_.push_back(key(id, others[i]));
    }
}

// The movers in order along the axis where their centres spread most. Last step's order is
// kept and repaired by insertion, which costs little while the movers barely reorder; a new
// axis, or more reordering than that, sorts afresh.
void TriggerSpace::orderMovers() {
    if (++stepNumber_ == 0) {  // wrapped: no stale number may match the new ones
        for (Entry& e : entries_) e.sweptAt = 0;
        stepNumber_ = 1;
    }
    if (movers_.empty()) {
        sweep_.clear();
        return;
    }
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (Id id : movers_) {
        const ShapeGeometry& g = shapes_[id].geometry;
        const glm::vec3 c = (g.aabbMin + g.aabbMax) * 0.5f;
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const glm::vec3 spread = hi - lo;
    int axis = spread.x > spread.y ? (spread.x > spread.z ? 0 : 2) : (spread.y > spread.z ? 1 : 2);
    // Keep the last axis unless another one clearly spreads wider, so the order stays useful.
    if (sweepAxis_ >= 0 && axis != sweepAxis_ && !(spread[axis] > 1.25f * spread[sweepAxis_])) axis = sweepAxis_;
    const bool sameAxis = axis == sweepAxis_;
    sweepAxis_ = axis;
    // The axes as members, picked once instead of by index for every mover.
    static constexpr float glm::vec3::*kAxes[3] = {&glm::vec3::x, &glm::vec3::y, &glm::vec3::z};
    float glm::vec3::*const on0 = kAxes[axis];
    float glm::vec3::*const on1 = kAxes[(axis + 1) % 3];
    float glm::vec3::*const on2 = kAxes[(axis + 2) % 3];
    auto itemOf = [&](Id id) {
        const Entry& e = entries_[id];
        const ShapeGeometry& g = shapes_[id].geometry;
        return SweepItem{g.aabbMin.*on0, g.aabbMax.*on0, id, e.trigger, g.aabbMin.*on1, g.aabbMax.*on1,
                         g.aabbMin.*on2, g.aabbMax.*on2, e.group, e.filter};
    };
    // Last step's movers that still move, in last step's order, then the new ones.
    size_t kept = 0;
    for (const SweepItem& item : sweep_) {
        Entry& e = entries_[item.id];
        if (!e.alive || !e.enabled || !e.dirty || e.sweptAt == stepNumber_) continue;
        e.sweptAt = stepNumber_;
        sweep_[kept++] = itemOf(item.id);
    }
    sweep_.resize(kept);
    for (Id id : movers_) {
        Entry& e = entries_[id];
        if (e.sweptAt == stepNumber_) continue;
        e.sweptAt = stepNumber_;
        sweep_.push_back(itemOf(id));
    }
    auto byMin = [](const SweepItem& x, const SweepItem& y) { return x.min < y.min; };
    if (!sameAxis) {
        std::sort(sweep_.begin(), sweep_.end(), byMin);
        return;
    }
    size_t budget = 8 * sweep_.size() + 64;
    for (size_t i = 1; i < sweep_.size(); ++i) {
        const SweepItem item = sweep_[i];
        size_t j = i;
        for (; j > 0 && item.min < sweep_[j - 1].min; --j) sweep_[j] = sweep_[j - 1];
        sweep_[j] = item;
        const size_t moved = i - j;
        if (moved > budget) {
            std::sort(sweep_.begin(), sweep_.end(), byMin);
            return;
        }
        budget -= moved;
    }
}

// Movers against each other: each one is tested against the following ones in sweep order
// until their extents on the sweep axis stop overlapping. Pairs that can never form (two solids,
// or the same non-zero pair filter) are never walked over: the movers are split into runs by
// pair filter and kind, each still in sweep order, and only runs that can pair meet each other
// in a two-list sweep. Past a few pair filters the single sweep over everything is used.
void TriggerSpace::sweepMovers() {
    // Runs keep their lists' memory from step to step; one left empty last step goes.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const SweepRun& r) { return r.items.empty(); }), runs_.end());
    for (SweepRun& r : runs_) r.items.clear();
    size_t last = 0;  // neighbours in sweep order are mostly of one run
    for (const SweepItem& item : sweep_) {
        auto fits = [&](const SweepRun& r) { return r.filter == item.filter && r.trigger == item.trigger; };
        auto run = last < runs_.size() && fits(runs_[last]) ? runs_.begin() + last : std::find_if(runs_.begin(), runs_.end(), fits);
        if (run == runs_.end()) {
            if (runs_.size() == kMaxSweepRuns) {
                sweepAll();
                return;
            }
            runs_.push_back(SweepRun{item.filter, item.trigger, {}});
            run = runs_.end() - 1;
        }
        run->items.push_back(item);
        last = static_cast<size_t>(run - runs_.begin());
    }
    for (size_t r = 0; r < runs_.size(); ++r) {
        const SweepRun& a = runs_[r];
        if (a.items.empty()) continue;
        if (a.trigger && a.filter == 0) sweepWithin(a.items);
        for (size_t q = r + 1; q < runs_.size(); ++q) {
            const SweepRun& b = runs_[q];
            if (!a.trigger && !b.trigger) continue;
            if (a.filter != 0 && a.filter == b.filter) continue;
            sweepBetween(a.items, b.items);
        }
    }
}

void TriggerSpace::sweepAll() { sweepWithin(sweep_); }

void TriggerSpace::sweepWithin(const std::vector<SweepItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const SweepItem& a = items[i];
        for (size_t j = i + 1; j < items.size() && items[j].min <= a.max; ++j) {
            if (meetAcross(a, items[j])) testSwept(a, items[j]);
        }
    }
}

// Two lists in sweep order: whichever item starts first is tested against the other list's
// items that start before it ends, as the single sweep would.
void TriggerSpace::sweepBetween(const std::vector<SweepItem>& as, const std::vector<SweepItem>& bs) {
    size_t i = 0, j = 0;
    while (i < as.size() && j < bs.size()) {
        if (as[i].min <= bs[j].min) {
            const SweepItem& a = as[i++];
            for (size_t k = j; k < bs.size() && bs[k].min <= a.max; ++k) {
                if (meetAcross(a, bs[k])) testSwept(a, bs[k]);
            }
        } else {
            const SweepItem& b = bs[j++];
            for (size_t k = i; k < as.size() && as[k].min <= b.max; ++k) {
                if (meetAcross(b, as[k])) testSwept(b, as[k]);
            }
        }
    }
}

// The sweeps only pair items whose extents meet on all three axes; kind, group and filter are
// in the items, so of mayPair() only the layers are left before the exact test.
void TriggerSpace::testSwept(const SweepItem& a, const SweepItem& b) {
    if (!a.trigger && !b.trigger) return;
    if ((a.group != 0 && a.group == b.group) || (a.filter != 0 && a.filter == b.filter)) return;
    const Entry& ea = entries_[a.id];
    const Entry& eb = entries_[b.id];
    if (((layerMask_[ea.layer] >> eb.layer) & 1u) && overlaps(shapes_[a.id].geometry, shapes_[b.id].geometry)) {
        found_.push_back(key(a.id, b.id));
    }
}

void TriggerSpace::step() {
    entered_.clear();
    exited_.clear();
    // Volumes that moved last step and not since then come to rest in a tree.
    bool treesChanged = false;
    const size_t triggerInsertsBefore = triggerInserts_;
    const size_t solidInsertsBefore = solidInserts_;
    for (Id id : lastMovers_) {
        Entry& e = entries_[id];
        if (!e.alive || !e.enabled || !e.moving || e.dirty) continue;
        e.moving = false;
        insertLeaf(id);
        treesChanged = true;
    }
    movers_.clear();
    for (Id id : dirty_) {
        Entry& e = entries_[id];
        if (!e.alive || !e.enabled) continue;
        if (e.leaf) {
            removeLeaf(id);
            treesChanged = true;
        }
        e.moving = true;
        movers_.push_back(id);
    }
    kept_.clear();
    for (uint64_t k : pairs_) {
        const Id a = static_cast<Id>(k >> 32);
        const Id b = static_cast<Id>(k & 0xffffffffu);
        if (!entries_[a].dirty && !entries_[b].dirty) kept_.push_back(k);
    }
    found_.clear();
    orderMovers();
    sweepMovers();
    for (Id id : movers_) queryResting(id);  // in the order they changed: mostly along memory
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    merged_.clear();
    std::merge(kept_.begin(), kept_.end(), found_.begin(), found_.end(), std::back_inserter(merged_));

    auto toPair = [](uint64_t k) { return Pair{static_cast<Id>(k >> 32), static_cast<Id>(k & 0xffffffffu)}; };
    // Two sorted sets: one merge-like walk yields both differences.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < merged_.size()) {
        if (j == merged_.size() || (i < pairs_.size() && pairs_[i] < merged_[j])) {
            exited_.push_back(toPair(pairs_[i++]));
        } else if (i == pairs_.size() || merged_[j] < pairs_[i]) {
            entered_.push_back(toPair(merged_[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(merged_);

    for (Id id : dirty_) entries_[id].dirty = false;
    dirty_.clear();
    lastMovers_.swap(movers_);
    free_.insert(free_.end(), freeAfterStep_.begin(), freeAfterStep_.end());
    freeAfterStep_.clear();
    if (treesChanged) {
        rebalance(*triggerTree_, triggerInserts_, triggerInserts_ - triggerInsertsBefore);
        rebalance(*solidTree_, solidInserts_, solidInserts_ - solidInsertsBefore);
    }
}

// A tree is rebuilt once kRebuildAfter times as many leaves were inserted since its last rebuild
// as it holds: members coming to rest and moving again step after step cost few rebuilds of every
// resting volume (a rebuild costs far more than the looser tree meanwhile: measured on the
// crowd levels, rebuilding at once as many cost more; pairs never depend on its shape). A large
// batch coming to rest in one step (a level's track after its first step) rebuilds it at once:
// leaves inserted one by one in a row make a poor tree that every later query would pay for.
void TriggerSpace::rebalance(btDbvt& tree, size_t& inserts, size_t insertedThisStep) {
    const size_t leaves = static_cast<size_t>(tree.m_leaves);
    const bool churned = inserts >= kRebuildAfter * leaves;
    const bool batch = insertedThisStep > 0 && insertedThisStep * kBatchRebuildDivisor >= leaves;
    if (inserts == 0 || !(churned || batch)) return;
    tree.optimizeTopDown(kBottomUpBelow);
    inserts = 0;
}

bool TriggerSpace::overlapping(Id a, Id b) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), key(a, b));
}

std::vector<TriggerSpace::Id> TriggerSpace::partnersOf(Id id) const {
    std::vector<Id> out;
    for (uint64_t k : pairs_) {
        const Id a = static_cast<Id>(k >> 32);
        const Id b = static_cast<Id>(k & 0xffffffffu);
        if (a == id) out.push_back(b);
        if (b == id) out.push_back(a);
    }
    return out;
}

}  // namespace eng
