#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"

namespace eng {

class Assets;
class ServiceRegistry;

struct WorldConfig {
    std::string contentDir = "content";  // scenes, templates and materials (JSON files)
    std::string dataDir = "data";        // stores of the player's progress
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string platform = "sim";        // "sim", "desktop" or "web"
};

// Frame order (World::step), the one place it is written down:
//  1. time advances: deltaTime = dt * timeScale, time += deltaTime.
//  2. Start runs for every enabled component of an active entity that has not started yet.
//  3. Physics steps, as many as the accumulated time holds (fixed 0.02 s, at most
//     maxFixedStepsPerFrame): every component's FixedUpdate, then each system's fixedStep
//     (physics moves bodies and raises trigger and collision events), in that order.
//  4. Start again, for components created during the physics steps.
//  5. Update of every started, enabled component of an active entity, in creation order.
//     Components created during this pass get Start next frame.
//  6. Timed routines resume (a routine suspended this frame waits at least until the next),
//     then delayed calls that are due run, earliest first.
//  7. Each system's afterUpdate (tweens, animation, particles).
//  8. LateUpdate of every started, enabled component.
//  9. Each system's afterLateUpdate.
// 10. End of frame: delayed destructions that are due are ordered, then every ordered
//     destruction takes effect (OnDisable, OnDestroy, children with their parent; handles read
//     null afterwards), then a requested scene load replaces every non-persistent entity.
// Awake and OnEnable run when a component is created in an active entity (after every field
// of a loaded scene or template is bound), or when its entity first becomes active.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (the last one created that still exists).
    static World* current() { return current_; }

    const WorldConfig& config() const { return config_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Assets& assets() { return *assets_; }
    double clock() const { return clock_; }

    // Where trace records go (the simulator writes them as JSON lines). Each record gets
    // "t", "frame" and "kind" before its own fields.
    void setTraceOutput(std::function<void(const nlohmann::json&)> out) { traceOut_ = std::move(out); }

    // Entities.
    Entity* createEntity(const std::string& name, Transform* parent = nullptr);
    void destroy(Entity* entity, float delaySeconds = 0.0f);
    void destroy(Component* component, float delaySeconds = 0.0f);
    // First active entity with this name; "A/B" names a child B of a root or active entity A.
    Entity* find(const std::string& name) const;
    Entity* findWithTag(const std::string& tag) const;              // first active one
    std::vector<Entity*> findAllWithTag(const std::string& tag) const;  // every active one
    std::vector<Entity*> roots() const;
    std::vector<Entity*> entities() const;  // every live entity, creation order
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Entity* e : entities()) {
            if (!includeInactive && !e->activeInHierarchy()) continue;
            if (T* t = e->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Entity* e : entities()) {
            if (!includeInactive && !e->activeInHierarchy()) continue;
            for (T* t : e->getComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // Spawns a copy of a template at a world position and rotation, optionally under a parent.
    // Null (and one log line) when the template is missing or broken.
    Entity* instantiate(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
    Entity* instantiate(const TemplateRef& templ, Transform* parent = nullptr);

    // Scenes. loadScene takes effect at the end of the frame; loadSceneNow at once (hosts, tests).
    void loadScene(const std::string& name);
    bool loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // Runs one frame of dt seconds.
    void step(float dt);

    // Systems.
    template <class T>
    T& system() {
        if (WorldSystem* found = systemAt(systemIndex<T>())) return static_cast<T&>(*found);
        auto s = std::make_unique<T>();
        T& ref = *s;
        addSystem(typeid(T), systemIndex<T>(), std::move(s));
        return ref;
    }
    // The registry of this world's managers once one exists: every Service look-up starts here.
    ServiceRegistry* serviceRegistry() const { return serviceRegistry_; }
    template <class T>
    T* findSystem() const {
        return static_cast<T*>(systemAt(systemIndex<T>()));
    }

    // Handles and routines (used through Ref and Component). The look-ups are inline: every
    // handle and every per-frame pass goes through them.
    Entity* entityAt(ObjectId id) const {
        if (!id.valid() || id.index >= entitySlots_.size()) return nullptr;
        const EntitySlot& s = entitySlots_[id.index];
        return s.generation == id.generation ? s.entity.get() : nullptr;
    }
    Component* componentAt(ObjectId id) const {
        if (!id.valid() || id.index >= componentSlots_.size()) return nullptr;
        const ComponentSlot& s = componentSlots_[id.index];
        return s.generation == id.generation ? s.component : nullptr;
    }
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& owner);
    bool routineRunning(RoutineId id) const;
    void invoke(Component& owner, const std::string& operation, float delay);
    void cancelInvokes(const Component& owner, const std::string* operation);
    bool isInvoking(const Component& owner, const std::string& operation) const;

    // Entity/component internals.
    ObjectId registerComponent(Component& c);
    void activateComponent(Component& c);  // Awake (once) then OnEnable when due
    void deactivateComponent(Component& c);
    int64_t frame() const { return time_.frameCount; }
    void emitTrace(const std::string& kind, const nlohmann::json& fields);

private:
    static inline World* current_ = nullptr;
    struct EntitySlot {
        std::unique_ptr<Entity> entity;
        uint32_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 0;
    };
    struct RoutineEntry {
        RoutineId id;
        ObjectId owner;
        uint64_t epoch;
        Routine::Handle handle;
        int64_t suspendedFrame;
        bool stopped = false;
    };
    struct InvokeEntry {
        ObjectId owner;
        std::string operation;
        double due;
        uint64_t seq;
    };
    struct DelayedDestroy {
        ObjectId id;
        bool isEntity;
        double due;
    };

    void addSystem(std::type_index type, size_t index, std::unique_ptr<WorldSystem> s);
    // A small number for each system class, the same in every world, given at the class's first use:
    // spawning asks for systems by class many times a member, and a number finds one at once.
    static size_t nextSystemIndex();
    template <class T>
    static size_t systemIndex() {
        static const size_t index = nextSystemIndex();
        return index;
    }
    WorldSystem* systemAt(size_t index) const { return index < systemsByIndex_.size() ? systemsByIndex_[index] : nullptr; }
    std::vector<WorldSystem*> systemsSnapshot() const;
    void runStarts();
    template <class F>
    void forEachIn(std::vector<Component*>& list, F&& f);
    void unlist(Component& c);
    static void compactPhase(std::vector<Component*>& list, int phase);
    void runFixedSteps();
    void runRoutines();
    void runInvokes();
    void endOfFrame();
    void destroyNow(Entity& e);
    void destroyComponentNow(Component& c);
    void unloadScene();
    bool resumeRoutine(RoutineEntry& r);

    WorldConfig config_;
    Time time_;
    Random random_;
    Input input_;
    std::unique_ptr<Assets> assets_;
    double clock_ = 0.0;
    double accumulator_ = 0.0;
    bool inStep_ = false;  // a routine started between frames belongs to the previous frame
    std::string sceneName_;
    std::string pendingScene_;
    std::function<void(const nlohmann::json&)> traceOut_;
    TraceSink sink_;
    World* previous_ = nullptr;

    std::vector<EntitySlot> entitySlots_;
    std::vector<uint32_t> freeEntitySlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponentSlots_;
    std::vector<ObjectId> entityOrder_;
    // Per-phase lists in creation order: only components whose class overrides the callback.
    // They hold the components themselves, so a pass reads the list in order and then each
    // component, never the slot table; a destroyed component's entry is set to null at once
    // (each component knows where it stands in every list).
    std::vector<Component*> fixedOrder_;
    std::vector<Component*> updateOrder_;
    std::vector<Component*> lateOrder_;
    std::vector<ObjectId> pendingStart_;  // awaiting Start (or their first frame, to be marked started)
    size_t deadEntries_ = 0;

    std::vector<ObjectId> pendingEntityDestroy_;
    std::vector<ObjectId> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;

    // Entries live on the heap: a resumed routine may start or stop routines, which must not
    // move the entry being resumed.
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeSeq_ = 0;

    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemsByIndex_;  // by systemIndex<T>(); null where this world has none
    ServiceRegistry* serviceRegistry_ = nullptr;
    std::vector<WorldSystem*> systemOrder_;
};

// Shorthands for game code: the current world's services.
World& world();
void destroy(Entity* e, float delaySeconds = 0.0f);
void destroy(Component* c, float delaySeconds = 0.0f);

}  // namespace eng
