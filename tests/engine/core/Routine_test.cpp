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
    static void Describe(eng::TypeBuilder<Worker>& b) { b.op("Ping", &Worker::Ping); }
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
    eng::Routine ticks() {
        for (;;) {
            log.push_back("tick");
            co_await eng::NextFrame{};
        }
    }
};
ENG_REGISTER_COMPONENT(Worker);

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

TEST(DelayedCalls, RunByNameOnceAndStopWithOwner) {
    eng::World world;
    Worker* w = world.createEntity("w")->addComponent<Worker>();
    w->invoke("Ping", 0.05f);
    EXPECT_TRUE(w->isInvoking("Ping"));
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    ASSERT_EQ(w->log.size(), 1u);
    EXPECT_EQ(w->log[0], "ping@2") << "third frame: time 0.05";
    EXPECT_FALSE(w->isInvoking("Ping"));

    w->invoke("Ping", 0.1f);
    w->cancelInvoke("Ping");
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_EQ(w->log.size(), 1u);

    Worker* doomed = world.createEntity("d")->addComponent<Worker>();
    doomed->invoke("Ping", 0.1f);
    world.destroy(&doomed->entity());
    for (int i = 0; i < 10; ++i) world.step(kFrame);  // must not call into a destroyed component
    EXPECT_FALSE(w->callOperation("NoSuchOp"));
}

}  // namespace
