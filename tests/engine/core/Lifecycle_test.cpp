/*
 * Steps a world by hand and checks which callbacks its components and systems get, and in what
 * order. Recorder components append each call to one shared list, which a test clears before the
 * stretch it wants to look at and then filters by entity or by call. Other tests follow handles
 * across destruction, look entities up by name, tag and type, and create systems while a frame is
 * running. Step lengths matter throughout: a physics step covers 0.02 s, so a 1/60 s frame may
 * hold none.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

// One list for all recorders, so the order of calls between entities is kept too. It outlives each
// test, which is why the fixture's SetUp empties it.
std::vector<std::string> g_calls;

// Records every lifecycle call with its entity name.
class Recorder : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Recorder>&) {}
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }
    // An entry reads like "a:Awake"; the filters below split it at the colon, so entity names here
    // must not contain one.
    void note(const char* what) { g_calls.push_back(name() + ":" + what); }
};
ENG_REGISTER_COMPONENT(Recorder);

// Spawns a child entity with a Recorder during its own Update, once.
class Spawner : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Spawner>&) {}
    void Update() override {
        // Without this flag each further frame would create another "late" entity and mix its
        // calls into the list.
        if (done) return;
        done = true;
        world().createEntity("late")->addComponent<Recorder>();
    }
    bool done = false;
};
ENG_REGISTER_COMPONENT(Spawner);

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    eng::World world;
    std::vector<std::string> callsOf(const std::string& entity) {
        std::vector<std::string> out;
        // rfind from position 0 can only match at the start, and the colon keeps "a" from matching
        // an entity called "ab". For "late", the entry "late:Start" gives "Start".
        for (auto& c : g_calls)
            if (c.rfind(entity + ":", 0) == 0) out.push_back(c.substr(entity.size() + 1));
        return out;
    }
};

TEST_F(LifecycleTest, CreationThenFirstFrameOrder) {
    world.createEntity("a")->addComponent<Recorder>();
    // Awake and OnEnable run inside addComponent, before any frame; Start waits for the first
    // step.
    EXPECT_EQ(callsOf("a"), (std::vector<std::string>{"Awake", "OnEnable"}));
    g_calls.clear();
    world.step(0.02f);  // exactly one physics step
    EXPECT_EQ(callsOf("a"), (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedTime) {
    world.createEntity("a")->addComponent<Recorder>();
    int fixed = 0;
    // Sixty frames add up to one second, which holds 1 / 0.02 = 50 physics steps, so some frames
    // run none.
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    for (auto& c : callsOf("a")) fixed += c == "FixedUpdate";
    EXPECT_EQ(fixed, 50);  // one second at 0.02 s
}

TEST_F(LifecycleTest, EntityCreatedMidFrameStartsNextFrame) {
    world.createEntity("spawner")->addComponent<Spawner>();
    world.step(1.0f / 60.0f);
    // The entity appears in the middle of Update, yet even the LateUpdate of that same frame
    // passes it by.
    EXPECT_EQ(callsOf("late"), (std::vector<std::string>{"Awake", "OnEnable"}));
    g_calls.clear();
    world.step(1.0f / 60.0f);
    auto late = callsOf("late");
    ASSERT_FALSE(late.empty());
    // By now 2/60 = 0.033 s has gathered, so a physics step can fall in this frame. The test
    // therefore asks only that Start comes first and that Update is there.
    EXPECT_EQ(late.front(), "Start");
    EXPECT_NE(std::find(late.begin(), late.end(), "Update"), late.end());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCalls) {
    auto* r = world.createEntity("a")->addComponent<Recorder>();
    world.step(1.0f / 60.0f);
    r->setEnabled(false);
    // Cleared after the switch, so that calls made by setEnabled itself do not count as frame
    // calls.
    g_calls.clear();
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(callsOf("a").empty());
    r->setEnabled(true);
    // Enabling again repeats neither Awake nor Start.
    EXPECT_EQ(callsOf("a"), (std::vector<std::string>{"OnEnable"}));
}

TEST_F(LifecycleTest, InactiveEntityWakesOnFirstActivation) {
    eng::Entity* parent = world.createEntity("p");
    parent->setActive(false);
    eng::Entity* child = world.createEntity("c", &parent->transform());
    // The child is not switched off itself; its inactive parent alone holds back Awake and
    // OnEnable.
    child->addComponent<Recorder>();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(callsOf("c").empty());
    parent->setActive(true);
    EXPECT_EQ(callsOf("c"), (std::vector<std::string>{"Awake", "OnEnable"}));
    parent->setActive(false);
    EXPECT_EQ(callsOf("c").back(), "OnDisable");
}

TEST_F(LifecycleTest, DestructionTakesEffectAtEndOfFrameWithChildren) {
    eng::Entity* parent = world.createEntity("p");
    eng::Entity* child = world.createEntity("c", &parent->transform());
    child->addComponent<Recorder>();
    // These handles turn false once their object is gone, whereas the raw pointers must not be
    // used after the step below.
    eng::EntityRef parentRef = parent, childRef = child;
    auto* rec = child->getComponent<Recorder>();
    eng::Ref<Recorder> recRef = rec;
    world.destroy(parent);
    EXPECT_TRUE(childRef) << "still there until the frame ends";
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    auto c = callsOf("c");
    // Only the last two calls are compared, since calls from the frame itself may stand before
    // them.
    EXPECT_EQ(std::vector<std::string>(c.end() - 2, c.end()), (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    // A new entity reusing the slot is not reached through the old handle.
    world.createEntity("new");
    EXPECT_FALSE(parentRef);
}

TEST_F(LifecycleTest, DelayedDestruction) {
    eng::EntityRef e = world.createEntity("a");
    world.destroy(e.get(), 0.1f);
    // Five frames make 0.083 s, short of the 0.1 s delay, and seven make 0.117 s, past it. The
    // sixth lands on 0.1 s almost exactly, where rounding could decide either way, so it is not
    // checked.
    for (int i = 0; i < 5; ++i) world.step(1.0f / 60.0f);
    EXPECT_TRUE(e);
    for (int i = 0; i < 2; ++i) world.step(1.0f / 60.0f);
    EXPECT_FALSE(e);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheEntity) {
    eng::Entity* e = world.createEntity("a");
    eng::Ref<Recorder> r = e->addComponent<Recorder>();
    world.destroy(r.get());
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(r);
    EXPECT_EQ(eng::EntityRef(e).get(), e);
    EXPECT_EQ(e->getComponent<Recorder>(), nullptr);
}

// Waves of destruction, large enough that the world tidies its per-frame lists in between: after
// each wave exactly the survivors get every per-frame call, in creation order.
TEST_F(LifecycleTest, PerFrameCallsReachExactlyTheSurvivorsOfEachWave) {
    constexpr int kCount = 300;
    std::vector<eng::Entity*> entities;
    std::vector<bool> alive(kCount, true);
    for (int i = 0; i < kCount; ++i) {
        entities.push_back(world.createEntity("e" + std::to_string(i)));
        entities.back()->addComponent<Recorder>();
    }
    // Each wave: which members go, and whether the entity goes or only its component.
    struct Wave {
        const char* what;
        // A plain function pointer accepts only lambdas without captures; they can still use
        // kCount because it is a compile-time constant.
        bool (*goes)(int);
        bool wholeEntity;
    };
    // Of the 300 recorders these waves leave 150, 100, 98, 98 and 14. A wave may name members that
    // are already gone; the loop skips those.
    const Wave waves[] = {
        {"every second entity", [](int i) { return i % 2 == 0; }, true},
        {"components of every third", [](int i) { return i % 3 == 0; }, false},
        {"the first and last survivors", [](int i) { return i == 1 || i == kCount - 1; }, true},
        {"nothing", [](int) { return false; }, true},
        {"most of the rest", [](int i) { return i % 7 != 5; }, true},
    };
    auto callsNamed = [&](const std::string& what) {
        std::vector<std::string> out;
        for (auto& c : g_calls) {
            auto colon = c.find(':');
            if (c.substr(colon + 1) == what) out.push_back(c.substr(0, colon));
        }
        return out;
    };
    for (const Wave& wave : waves) {
        for (int i = 0; i < kCount; ++i) {
            // The alive check must come first: the pointer of an entity destroyed in an earlier
            // wave is no longer valid.
            if (!alive[i] || !wave.goes(i)) continue;
            alive[i] = false;
            if (wave.wholeEntity) {
                world.destroy(entities[i]);
            } else {
                world.destroy(entities[i]->getComponent<Recorder>());
            }
        }
        world.step(0.02f);  // the destruction takes effect at the end of this frame
        // The frame just run may still have called the doomed components, so its calls are
        // dropped. The next one is 0.02 s long, enough for a physics step, so FixedUpdate can be
        // compared as well.
        g_calls.clear();
        world.step(0.02f);
        std::vector<std::string> expected;
        for (int i = 0; i < kCount; ++i)
            if (alive[i]) expected.push_back("e" + std::to_string(i));
        EXPECT_EQ(callsNamed("FixedUpdate"), expected) << "after " << wave.what;
        EXPECT_EQ(callsNamed("Update"), expected) << "after " << wave.what;
        EXPECT_EQ(callsNamed("LateUpdate"), expected) << "after " << wave.what;
    }
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
    eng::Entity* a = world.createEntity("Player");
    a->setTag("StackMan");
    eng::Entity* b = world.createEntity("Other");
    b->setTag("StackMan");
    b->addComponent<Recorder>();
    eng::Entity* hidden = world.createEntity("Hidden", &a->transform());
    hidden->setActive(false);
    EXPECT_EQ(world.find("Player"), a);
    EXPECT_EQ(world.find("Player/Hidden"), nullptr) << "inactive entities are not found";
    // Both entities carry the tag; the one created first is returned.
    EXPECT_EQ(world.findWithTag("StackMan"), a);
    EXPECT_EQ(world.findAllWithTag("StackMan").size(), 2u);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), b->getComponent<Recorder>());
    // Unlike the world's search, a transform's find does reach an inactive child.
    EXPECT_EQ(a->transform().find("Hidden"), &hidden->transform());
}

// Registers as the one instance only while no live instance exists.
class Manager : public eng::Component {
public:
    // Being a Ref, it reads as empty once its component is destroyed, so the class needs no
    // OnDestroy to clear it.
    static eng::Ref<Manager> instance;
    static void Describe(eng::TypeBuilder<Manager>&) {}
    void Awake() override {
        if (!instance) instance = this;
    }
};
eng::Ref<Manager> Manager::instance;
ENG_REGISTER_COMPONENT(Manager);

TEST(SceneLoad, SingletonsAndPersistentEntities) {
    eng::World world;
    // The static outlives any one world, so the test starts by emptying it.
    Manager::instance = nullptr;
    eng::Entity* keep = world.createEntity("keep");
    Manager* first = keep->addComponent<Manager>();
    keep->dontDestroyOnLoad();
    eng::Entity* second = world.createEntity("dup");
    second->addComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), first);

    eng::Entity* level = world.createEntity("level");
    Manager* levelManager = level->addComponent<Manager>();
    // dontDestroyOnLoad does not shield an entity from being destroyed explicitly.
    world.destroy(keep);  // the first instance goes; the next one may register
    world.step(1.0f / 60.0f);
    // The managers on "dup" and "level" are still alive, but their Awake ran while the first was
    // registered and does not run again, so neither takes its place.
    EXPECT_FALSE(Manager::instance);
    eng::Entity* again = world.createEntity("again");
    Manager* third = again->addComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), third);
    (void)levelManager;
}

}  // namespace

namespace {

struct LateService : eng::WorldSystem {
    int updates = 0;
    void afterUpdate(float) override { ++updates; }
};
// Creates another service from inside its own hook, as a trigger callback spawning the first
// tween of the world does.
struct EagerService : eng::WorldSystem {
    void fixedStep(float) override {
        // The first ask creates the service while the world is in the middle of calling its
        // systems; the other three, and those of later frames, must get the same one back.
        for (int i = 0; i < 4; ++i) world().system<LateService>();
    }
};

TEST(WorldSystems, ServiceCreatedDuringAHookJoinsFromTheNextHook) {
    eng::World world;
    world.system<EagerService>();
    world.step(0.02f);  // created in the physics step, it takes part in the same frame's later hooks
    ASSERT_NE(world.findSystem<LateService>(), nullptr);
    // afterUpdate comes later in the frame than the physics step, so the new service already
    // counts one call.
    EXPECT_EQ(world.findSystem<LateService>()->updates, 1);
    world.step(0.02f);
    EXPECT_EQ(world.findSystem<LateService>()->updates, 2);
}

// Systems are found by class, each world its own: none until the first ask, then the same one.
TEST(WorldSystems, EachWorldMakesItsOwnSystemOfAClassOnce) {
    eng::World first;
    eng::World second;
    EXPECT_EQ(first.findSystem<LateService>(), nullptr);
    // findSystem only looks, while system creates the service on the first ask.
    LateService& made = first.system<LateService>();
    EXPECT_EQ(&first.system<LateService>(), &made);
    EXPECT_EQ(first.findSystem<LateService>(), &made);
    EXPECT_EQ(first.findSystem<EagerService>(), nullptr) << "another class has none yet";
    EXPECT_EQ(second.findSystem<LateService>(), nullptr) << "nor has another world";
    EXPECT_NE(&second.system<LateService>(), &made);
    EXPECT_EQ(&made.world(), &first);
}

}  // namespace
