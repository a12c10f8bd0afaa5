#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Overlap.h"
#include "engine/physics/WorldShape.h"

class btDbvt;
struct btDbvtNode;

namespace eng {

// Overlap bookkeeping for trigger volumes, independent of entities and of Bullet's collision
// world, with exact analytic shape tests and a pair set diffed every step. Volumes at rest sit
// in two bounding-volume trees (triggers, solids); a volume that moved or changed this step
// leaves the trees, queries them, and meets the other movers in a sort-and-sweep; it goes back
// into a tree after a step without change. Pairs of two resting volumes are never re-tested.
// Movers keep their sweep order from step to step (a crowd barely reorders), and each mover
// keeps the resting volumes near it (its bounds grown by kRestingMargin): until it leaves those
// grown bounds or a volume comes to rest, it tests them without walking the trees.
//
// Rules:
// - A pair forms when at least one side is a trigger; two solids never pair. Volumes with the
//   same non-zero group (parts of one object) never pair, nor do volumes with the same non-zero
//   pair filter (many volumes whose mutual contacts nothing reacts to); layers filter through a
//   matrix.
// - Touching counts as overlapping (no margins, so grazing contacts are never missed).
// - Whatever is added, enabled, moved or changed is tested at the next step(); an entry found
//   there appears in entered(), a pair that ended in exited(). Pairs are sorted by (a, b).
// - Disabling or removing a volume ends its pairs at once; the call returns them and step()
//   never reports them. A removed id is not reused before the following step() has run.
// - A shape outside WorldBounds (not finite, or too far or too big) is refused with one log
//   line: the volume keeps its last good shape, and one added with such a shape takes part in
//   nothing until it is given a good one.
class TriggerSpace {
public:
    using Id = uint32_t;
    struct Pair {
        Id a = 0;  // a < b
        Id b = 0;
        bool operator==(const Pair&) const = default;
        Id other(Id self) const { return self == a ? b : a; }
    };
    static constexpr int kLayerCount = 32;
    // How far a mover may travel before it looks for resting volumes near it again.
    static constexpr float kRestingMargin = 0.5f;

    TriggerSpace();
    ~TriggerSpace();
    TriggerSpace(const TriggerSpace&) = delete;
    TriggerSpace& operator=(const TriggerSpace&) = delete;

    // New volumes are enabled.
    Id add(const WorldShape& shape, bool isTrigger, uint32_t group = 0, int layer = 0);
    std::vector<Pair> remove(Id id);
    std::vector<Pair> setEnabled(Id id, bool enabled);
    // Moves or reshapes the volume; unchanged shapes cost nothing.
    void setShape(Id id, const WorldShape& shape);
    void setTrigger(Id id, bool isTrigger);
    void setGroup(Id id, uint32_t group);
    void setPairFilter(Id id, uint32_t filter);
    void setLayer(Id id, int layer);
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Re-tests what changed since the last step and fills entered() and exited().
    void step();
    const std::vector<Pair>& entered() const { return entered_; }
    const std::vector<Pair>& exited() const { return exited_; }

    bool valid(Id id) const { return id < entries_.size() && entries_[id].alive; }
    bool enabled(Id id) const { return valid(id) && entries_[id].enabled; }
    bool isTrigger(Id id) const { return valid(id) && entries_[id].trigger; }
    bool overlapping(Id a, Id b) const;
    std::vector<Id> partnersOf(Id id) const;
    size_t pairCount() const { return pairs_.size(); }
    size_t volumeCount() const { return liveCount_; }
    const WorldShape& shape(Id id) const { return shapes_[id].shape; }
    // The exact-test form of the shape last set, with its world bounds.
    const ShapeGeometry& geometry(Id id) const { return shapes_[id].geometry; }

private:
    // What the step's bookkeeping reads of a volume, apart from its shape (shapes_): the walks over
    // every mover and pair then stay within a few cache lines per dozen volumes.
    struct Entry {
        btDbvtNode* leaf = nullptr;
        uint32_t group = 0;
        uint32_t filter = 0;
        int layer = 0;
        uint32_t sweptAt = 0;  // number of the step that last listed it among the movers
        bool alive = false;
        bool enabled = false;
        bool trigger = false;
        bool dirty = false;   // changed since the last step
        bool moving = false;  // changed in the last step: kept out of the trees
        bool placed = false;  // has had a shape within the world's bounds
        bool refused = false; // its last shape was refused (told once)
    };
    // A volume's shape as last set, and the exact-test form of it with its world bounds.
    struct Placed {
        WorldShape shape;
        ShapeGeometry geometry;
    };
    // A mover's bounds on the sweep axis first, then on the two other axes.
    struct SweepItem {
        float min;
        float max;
        Id id;
        bool trigger;
        float min1;
        float max1;
        float min2;
        float max2;
        uint32_t group;  // copies: pairs that can never form are passed over without reading the entries
        uint32_t filter;
    };
    // The movers of one pair filter and kind, in sweep order.
    struct SweepRun {
        uint32_t filter;
        bool trigger;
        std::vector<SweepItem> items;
    };
    static constexpr size_t kMaxSweepRuns = 8;
    // The resting volumes the mover may pair with whose bounds met its grown bounds when the
    // trees last had `generation`; empty `generation` (0) when there were too many to keep.
    static constexpr int kNearbyCapacity = 7;
    struct Nearby {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        uint64_t generation = 0;
        uint32_t group = 0;  // the mover's own group, filter, layer and kind at that look-up
        uint32_t filter = 0;
        int layer = 0;
        bool trigger = false;
        uint8_t count = 0;
        Id ids[kNearbyCapacity] = {};
    };
    static uint64_t key(Id a, Id b);
    bool acceptShape(Id id, const WorldShape& shape);
    void refuseShape(Id id, const WorldShape& shape);
    void markDirty(Id id);
    void insertLeaf(Id id);
    static void rebalance(btDbvt& tree, size_t& inserts, size_t insertedThisStep);
    void removeLeaf(Id id);
    std::vector<Pair> endPairsOf(Id id);
    void queryResting(Id id);
    void orderMovers();
    void sweepMovers();
    void sweepAll();
    void sweepWithin(const std::vector<SweepItem>& items);
    void sweepBetween(const std::vector<SweepItem>& as, const std::vector<SweepItem>& bs);
    // The cheap part of a swept test, done in the sweep loops themselves: most neighbours on the
    // sweep axis are apart on one of the two others.
    static bool meetAcross(const SweepItem& a, const SweepItem& b) {
        return !(b.min1 > a.max1 || a.min1 > b.max1 || b.min2 > a.max2 || a.min2 > b.max2);
    }
    void testSwept(const SweepItem& a, const SweepItem& b);
    bool mayPair(const Entry& a, const Entry& b) const;  // by kind, group, filter and layer

    std::vector<Entry> entries_;
    std::vector<Placed> shapes_;  // by id, beside entries_
    std::vector<Id> free_;
    std::vector<Id> freeAfterStep_;
    std::vector<Id> dirty_;
    std::vector<Id> movers_;
    std::vector<Id> lastMovers_;
    std::vector<SweepItem> sweep_;
    std::vector<SweepRun> runs_;
    std::vector<uint64_t> pairs_;  // sorted
    std::vector<uint64_t> kept_;
    std::vector<uint64_t> found_;
    std::vector<uint64_t> merged_;
    std::vector<Id> candidates_;
    std::vector<Nearby> nearby_;   // by id
    uint64_t treeGeneration_ = 1;  // grows whenever a volume joins a tree
    uint32_t stepNumber_ = 0;
    int sweepAxis_ = -1;
    std::vector<Pair> entered_;
    std::vector<Pair> exited_;
    std::unique_ptr<btDbvt> triggerTree_;
    std::unique_ptr<btDbvt> solidTree_;
    struct QueryScratch;
    std::unique_ptr<QueryScratch> scratch_;
    uint32_t layerMask_[kLayerCount];
    size_t liveCount_ = 0;
    size_t triggerInserts_ = 0;  // leaves inserted since each tree was last rebuilt
    size_t solidInserts_ = 0;
};

}  // namespace eng
