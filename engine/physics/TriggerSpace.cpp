#include "engine/physics/TriggerSpace.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

btDbvtVolume volumeOf(const ShapeGeometry& g) {
    return btDbvtVolume::FromMM(btVector3(g.aabbMin.x, g.aabbMin.y, g.aabbMin.z),
                                btVector3(g.aabbMax.x, g.aabbMax.y, g.aabbMax.z));
}

// Ids of the leaves whose bounds meet `volume`.
void collectLeaves(const btDbvtNode* root, const btDbvtVolume& volume, std::vector<const btDbvtNode*>& stack,
                   std::vector<TriggerSpace::Id>& out) {
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, volume)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            out.push_back(static_cast<TriggerSpace::Id>(reinterpret_cast<uintptr_t>(node->data)));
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
    }
    Entry& e = entries_[id];
    e = Entry{};
    e.shape = shape;
    e.geometry = makeGeometry(shape);
    e.group = group;
    e.layer = clampLayer(layer);
    e.alive = true;
    e.enabled = true;
    e.trigger = isTrigger;
    ++liveCount_;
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
    if (e.shape == shape) return;
    e.shape = shape;
    e.geometry = makeGeometry(shape);
    if (e.enabled) markDirty(id);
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
    // Every volume of either layer is re-tested at the next step.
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
    if (e.dirty) return;
    e.dirty = true;
    dirty_.push_back(id);
}

void TriggerSpace::insertLeaf(Id id) {
    Entry& e = entries_[id];
    if (e.leaf) return;
    btDbvt& tree = e.trigger ? *triggerTree_ : *solidTree_;
    e.leaf = tree.insert(volumeOf(e.geometry), reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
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

bool TriggerSpace::canPair(const Entry& a, const Entry& b) const {
    if (!a.trigger && !b.trigger) return false;
    if (a.group != 0 && a.group == b.group) return false;
    if (!((layerMask_[a.layer] >> b.layer) & 1u)) return false;
    return aabbsOverlap(a.geometry, b.geometry) && overlaps(a.geometry, b.geometry);
}

// A mover against the resting volumes: triggers meet everything, solids only triggers.
void TriggerSpace::queryResting(Id id) {
    const Entry& e = entries_[id];
    const btDbvtVolume volume = volumeOf(e.geometry);
    candidates_.clear();
    collectLeaves(triggerTree_->m_root, volume, scratch_->stack, candidates_);
    if (e.trigger) collectLeaves(solidTree_->m_root, volume, scratch_->stack, candidates_);
    for (Id other : candidates_) {
        if (canPair(e, entries_[other])) found_.push_back(key(id, other));
    }
}

// Movers against each other: sorted along the axis where they spread most, each one is tested
// against the following ones until their extents on that axis stop overlapping.
void TriggerSpace::sweepMovers() {
    sweep_.clear();
    if (movers_.empty()) return;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (Id id : movers_) {
        const glm::vec3 c = (entries_[id].geometry.aabbMin + entries_[id].geometry.aabbMax) * 0.5f;
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const glm::vec3 spread = hi - lo;
    const int axis = spread.x > spread.y ? (spread.x > spread.z ? 0 : 2) : (spread.y > spread.z ? 1 : 2);
    for (Id id : movers_) {
        const ShapeGeometry& g = entries_[id].geometry;
        sweep_.push_back({g.aabbMin[axis], g.aabbMax[axis], id});
    }
    std::sort(sweep_.begin(), sweep_.end(), [](const SweepItem& x, const SweepItem& y) { return x.min < y.min; });
    for (size_t i = 0; i < sweep_.size(); ++i) {
        const Entry& a = entries_[sweep_[i].id];
        for (size_t j = i + 1; j < sweep_.size() && sweep_[j].min <= sweep_[i].max; ++j) {
            if (canPair(a, entries_[sweep_[j].id])) found_.push_back(key(sweep_[i].id, sweep_[j].id));
        }
    }
}

void TriggerSpace::step() {
    entered_.clear();
    exited_.clear();
    // Volumes that moved last step and not since then come to rest in a tree.
    bool treesChanged = false;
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
    sweepMovers();
    for (const SweepItem& item : sweep_) queryResting(item.id);  // in sweep order: neighbours share tree paths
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
        triggerTree_->optimizeTopDown();
        solidTree_->optimizeTopDown();
    }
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
