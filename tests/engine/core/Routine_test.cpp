/*
 * Checks the timing and lifetime of routines and delayed calls by stepping a world in fixed frames
 * and reading what each Worker logged. Worker's coroutines append lines between their waits, so
 * the log shows which waits have ended and in what order. startRoutine() runs a coroutine up to
 * its first wait; the parts after that need world.step(). The delayed-call test reaches Ping()
 * through its registered name instead.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

class Worker : public eng::Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    // invoke() and callOperation() take a string, and this is where "Ping" becomes such a name for
    // Worker.
    static void Describe(eng::TypeBuilder<Worker>& b) { b.op("Ping", &Worker::Ping); }
    // The frame number in the entry lets a test tell in which frame the call came, not just that
    // it came.
    void Ping() { log.push_back("ping@" + std::to_string(world().time().frameCount)); }

    eng::Routine waits() {
        log.push_back("start");
        co_await eng::WaitSeconds{0.1f};
        log.push_back("after seconds");
        co_await eng::WaitUntil{[this] { return flag; }};
        log.push_back("after until");
        co_await eng::NextFrame{};
        log.push_back("after frame");
    }
    // Once resumed, starts many routines (growing the routine list under the one running)
    // and stops the one it was given.
    eng::Routine spawner(int count, eng::RoutineId victim) {
        // This wait moves the rest of the body out of startRoutine() and into world.step(), while
        // routines are being resumed.
        co_await eng::NextFrame{};
        for (int i = 0; i < count; ++i) spawned.push_back(startRoutine(ticks()));
        stopRoutine(victim);
        log.push_back("spawned");
        co_await eng::NextFrame{};
        log.push_back("spawner again");
    }
    std::vector<eng::RoutineId> spawned;
    eng::Routine ticks() {
        // Has no end of its own: it runs until it is stopped or its owner's entity is deactivated
        // or destroyed.
        for (;;) {
            log.push_back("tick");
            co_await eng::NextFrame{};
        }
    }
};
ENG_REGISTER_COMPONENT(Worker);

// Six of these frames make 0.1 s and three make 0.05 s, the waits and delays used below.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Routines, WaitKindsResumeInOrder) {
    eng::World world;
    Worker* w = world.createEntity("w")->addComponent<Worker>();
    w->startRoutine(w->waits());
    EXPECT_EQ(w->log, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_EQ(w->log.size(), 1u) << "0.083 s < 0.1 s";
    world.step(kFrame);
    EXPECT_EQ(w->log.back(), "after seconds");
    // flag is still false, so this step must leave the log as it was.
    world.step(kFrame);
    EXPECT_EQ(w->log.back(), "after seconds");
    w->flag = true;
    world.step(kFrame);
    EXPECT_EQ(w->log.back(), "after until");
    world.step(kFrame);
    EXPECT_EQ(w->log.back(), "after frame");
}

TEST(Routines, StopWithEntityNotWithDisabledComponent) {
    eng::World world;
    eng::Entity* e = world.createEntity("w");
    Worker* w = e->addComponent<Worker>();
    w->startRoutine(w->ticks());
    world.step(kFrame);
    w->setEnabled(false);
    world.step(kFrame);
    // One tick from startRoutine() and one from each of the two steps make three.
    EXPECT_EQ(w->log.size(), 3u) << "a disabled component's routine keeps running";
    e->setActive(false);
    world.step(kFrame);
    EXPECT_EQ(w->log.size(), 3u) << "deactivation stops it";
    e->setActive(true);
    world.step(kFrame);
    EXPECT_EQ(w->log.size(), 3u) << "and it does not come back";

    Worker* w2 = world.createEntity("w2")->addComponent<Worker>();
    w2->startRoutine(w2->ticks());
    world.destroy(&w2->entity());
    world.step(kFrame);  // destroyed at the end of this frame
    world.step(kFrame);  // no resume of a routine whose owner is gone (would crash under ASan)
    SUCCEED();
}

TEST(Routines, StartsAndStopsFromInsideARoutineKeepEveryRoutineIntact) {
    eng::World world;
    Worker* w = world.createEntity("w")->addComponent<Worker>();
    Worker* other = world.createEntity("o")->addComponent<Worker>();
    w->startRoutine(w->spawner(200, 0));
    const eng::RoutineId victim = other->startRoutine(other->ticks());
    w->startRoutine(w->spawner(1, victim));  // stops a routine that comes before it in the list
    world.step(kFrame);
    // Both spawners run on w and push into the same list: 200 + 1.
    ASSERT_EQ(w->spawned.size(), 201u);
    for (eng::RoutineId id : w->spawned) EXPECT_TRUE(world.routineRunning(id));
    EXPECT_FALSE(world.routineRunning(victim));
    auto count = [&](const std::string& what) { return std::count(w->log.begin(), w->log.end(), what); };
    // A step must not also resume the routines started during it, or this count would pass 201.
    EXPECT_EQ(count("tick"), 201) << "each new routine ran once, up to its first wait";
    EXPECT_EQ(count("spawned"), 2);
    world.step(kFrame);
    EXPECT_EQ(count("tick"), 402) << "and every one of them resumed the next frame";
    EXPECT_EQ(count("spawner again"), 2);
    EXPECT_EQ(other->log.size(), 2u) << "the stopped routine resumed once, before it was stopped, never after";
}

TEST(DelayedCalls, RunByNameOnceAndStopWithOwner) {
    eng::World world;
    Worker* w = world.createEntity("w")->addComponent<Worker>();
    w->invoke("Ping", 0.05f);
    EXPECT_TRUE(w->isInvoking("Ping"));
    // Ten frames are about 0.167 s, over three times the delay, so a call that repeated would show
    // as extra entries.
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    ASSERT_EQ(w->log.size(), 1u);
    EXPECT_EQ(w->log[0], "ping@2") << "third frame: time 0.05";
    EXPECT_FALSE(w->isInvoking("Ping"));

    w->invoke("Ping", 0.1f);
    w->cancelInvoke("Ping");
    // The delay would run out at the sixth frame, so ten leave time for a call that was not
    // cancelled.
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_EQ(w->log.size(), 1u);

    Worker* doomed = world.createEntity("d")->addComponent<Worker>();
    doomed->invoke("Ping", 0.1f);
    world.destroy(&doomed->entity());
    for (int i = 0; i < 10; ++i) world.step(kFrame);  // must not call into a destroyed component
    EXPECT_FALSE(w->callOperation("NoSuchOp"));
}

}  // namespace
