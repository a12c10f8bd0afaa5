/*
 * Checks which component a Service answers with as managers and worlds come and go. Registry and
 * Ledger claim their own static Service in Awake and release it in OnDestroy; the tests add and
 * destroy them and read instance after each change. The answer depends on the current world, so
 * one test also opens a world inside the life of another.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

// A manager as game code writes one: registers in Awake, leaves in OnDestroy.
class Registry : public eng::Component {
public:
    // Being constexpr, this object cannot itself store who registered; it looks that up, so one
    // static can serve several worlds.
    static constexpr eng::Service<Registry> instance{};
    static void Describe(eng::TypeBuilder<Registry>&) {}
    // claim() returns false when another live Registry already holds the service; the result is
    // kept for the tests to read.
    void Awake() override { registered = instance.claim(*this); }
    // Runs for a Registry whose claim failed too, so release() must leave another holder in place.
    void OnDestroy() override { instance.release(*this); }
    bool registered = false;
};
ENG_REGISTER_COMPONENT(Registry);

// Any other component: in a fresh world it takes the slot a gone world's manager had.
class Bystander : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Bystander>&) {}
};
ENG_REGISTER_COMPONENT(Bystander);

// addComponent() runs Awake before it returns, so the claim is settled when the caller gets the
// pointer.
Registry* addRegistry(eng::World& world, const char* name) {
    return world.createEntity(name)->addComponent<Registry>();
}

TEST(Service, TheFirstLiveOneAnswersUntilItIsDestroyed) {
    eng::World world;
    Registry* first = addRegistry(world, "first");
    Registry* second = addRegistry(world, "second");
    EXPECT_TRUE(first->registered);
    EXPECT_FALSE(second->registered);
    EXPECT_EQ(Registry::instance.get(), first);

    world.destroy(&second->entity());  // a copy that never registered leaves nothing behind
    world.step(0.02f);
    EXPECT_EQ(Registry::instance.get(), first);

    world.destroy(&first->entity());
    // The entity goes at the end of a step, so the service is expected to be free only after this
    // line.
    world.step(0.02f);
    EXPECT_FALSE(Registry::instance);
    Registry* third = addRegistry(world, "third");
    EXPECT_TRUE(third->registered);
    EXPECT_EQ(Registry::instance.get(), third);
}

TEST(Service, EachWorldAnswersWithItsOwn) {
    // Held by pointer so that reset() can end this world while the test goes on.
    auto older = std::make_unique<eng::World>();
    Registry* olderOne = addRegistry(*older, "older");
    {
        eng::World newer;
        EXPECT_FALSE(Registry::instance) << "a new world starts with none";
        Registry* newerOne = addRegistry(newer, "newer");
        EXPECT_TRUE(newerOne->registered);
        EXPECT_EQ(Registry::instance.get(), newerOne);
    }
    EXPECT_EQ(Registry::instance.get(), olderOne);
    older.reset();
    EXPECT_FALSE(Registry::instance) << "no world, no service";

    eng::World fresh;
    fresh.createEntity("older")->addComponent<Bystander>();
    EXPECT_FALSE(Registry::instance) << "a gone world's manager never answers in a later one";
}

// Another manager in the same world, so the world's registry exists before Registry asks.
class Ledger : public eng::Component {
public:
    static constexpr eng::Service<Ledger> instance{};
    static void Describe(eng::TypeBuilder<Ledger>&) {}
    void Awake() override { instance.claim(*this); }
    void OnDestroy() override { instance.release(*this); }
};
ENG_REGISTER_COMPONENT(Ledger);

TEST(Service, AnswersRightAfterAnEarlierLookUpFoundNone) {
    eng::World world;
    Ledger* ledger = world.createEntity("ledger")->addComponent<Ledger>();
    // Ledger already uses this world's services, yet Registry must find none, and that answer must
    // not stick once late has claimed.
    EXPECT_FALSE(Registry::instance);
    EXPECT_FALSE(Registry::instance) << "asked twice before anyone registered";
    Registry* late = addRegistry(world, "late");
    EXPECT_EQ(Registry::instance.get(), late);
    EXPECT_EQ(Ledger::instance.get(), ledger);

    world.destroy(&ledger->entity());
    world.step(0.02f);
    EXPECT_FALSE(Ledger::instance);
    EXPECT_EQ(Registry::instance.get(), late);
}

}  // namespace
