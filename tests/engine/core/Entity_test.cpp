// Component searches: a final class is told by its exact type, any other class by a cast, so a
// search for a base class still finds its subclasses.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

class Shape : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Shape>&) {}
};
ENG_REGISTER_COMPONENT(Shape);

// Final and derived from Shape, so one object has to be found both ways: by exact type as Round
// and by cast as Shape.
class Round final : public Shape {
public:
    static void Describe(eng::TypeBuilder<Round>&) {}
};
ENG_REGISTER_COMPONENT(Round);

// Unrelated to Shape and placed on all three entities, so the markers found show which entities a
// search visited.
class Marker final : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<Marker>&) {}
};
ENG_REGISTER_COMPONENT(Marker);

TEST(ComponentSearch, FinalClassesMatchTheirOwnTypeAndBaseClassesTheirSubclasses) {
    eng::World world;
    eng::Entity* root = world.createEntity("root");
    Shape* plain = root->addComponent<Shape>();
    Marker* rootMarker = root->addComponent<Marker>();
    eng::Entity* child = world.createEntity("child", &root->transform());
    Round* round = child->addComponent<Round>();
    Marker* childMarker = child->addComponent<Marker>();
    eng::Entity* hidden = world.createEntity("hidden", &child->transform());
    hidden->addComponent<Marker>();
    hidden->setActive(false);

    EXPECT_EQ(root->getComponent<Marker>(), rootMarker);
    EXPECT_EQ(root->getComponent<Round>(), nullptr) << "a plain shape is not round";
    EXPECT_EQ(child->getComponent<Shape>(), round) << "a round one is a shape";
    EXPECT_EQ(child->getComponent<Round>(), round);
    EXPECT_EQ(child->getComponentInParent<Round>(), round);
    // hidden has no Shape of its own, so the search climbs to child and stops there, before
    // reaching plain on root. Starting from an inactive entity does not prevent it.
    EXPECT_EQ(hidden->getComponentInParent<Shape>(), round) << "the nearest first";
    EXPECT_EQ(root->getComponents<Shape>(), std::vector<Shape*>{plain});
    // The search includes the entity it starts from, and lists its components ahead of the
    // child's.
    EXPECT_EQ(root->getComponentsInChildren<Shape>(), (std::vector<Shape*>{plain, round}));
    EXPECT_EQ(root->getComponentsInChildren<Marker>(), (std::vector<Marker*>{rootMarker, childMarker}))
        << "not the inactive one";
    // Passing true takes in inactive entities as well, which adds the marker on hidden to the
    // other two.
    EXPECT_EQ(root->getComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(root->getComponentInChildren<Round>(), round);
}

TEST(ComponentSearch, AComponentMadeFromItsRegisteredTypeKnowsItsType) {
    const eng::TypeInfo* info = eng::TypeRegistry::instance().find("Round");
    ASSERT_NE(info, nullptr);
    // The new component belongs to no entity yet; the unique_ptr owns it until attach takes it
    // over, so the test goes on with the pointer attach returns.
    std::unique_ptr<eng::Component> made = info->create();
    EXPECT_EQ(made->typeInfo(), info);
    eng::World world;
    eng::Component* attached = world.createEntity("e")->attach(std::move(made), true);
    EXPECT_EQ(attached->typeInfo(), info);
    EXPECT_EQ(world.createEntity("f")->addComponent<Round>()->typeInfo(), info) << "and one made in code";
}

}  // namespace
