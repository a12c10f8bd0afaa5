/*
 * Builds entities from JSON text, template files and scene files, and checks which values are
 * bound, which are refused with a message, and what a scene load replaces. The fixture writes
 * files into a content folder and points a world at it; the Gate component offers numbers, text,
 * vectors, a list and references to bind. Errors from a direct build come back in a list, while
 * those of a spawn arrive as trace log lines, so one test swaps the global trace sink. In the
 * scene tests loadSceneNow acts at once, and loadScene waits for the end of the next step.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

class Gate : public eng::Component {
public:
    int MyNumber = 3;
    float speed = 1.5f;
    bool once = false;
    std::string label = "gate";
    glm::vec3 offset{0.0f};
    glm::vec4 color{1.0f};
    std::vector<int> values;
    eng::EntityRef partner;
    eng::Ref<Gate> partnerGate;
    eng::TemplateRef spawn;
    int awakeNumber = -1;  // MyNumber as seen by Awake: fields are bound before it runs
    eng::EntityRef partnerAtAwake;
    static void Describe(eng::TypeBuilder<Gate>& b) {
        // These strings are the keys used in the JSON and the names shown in errors, as in
        // 'Gate.MyNumber'; changing one breaks both the test data and the expected messages.
        b.field("MyNumber", &Gate::MyNumber)
            .field("speed", &Gate::speed)
            .field("once", &Gate::once)
            .field("label", &Gate::label)
            .field("offset", &Gate::offset)
            .field("color", &Gate::color)
            .field("values", &Gate::values)
            .field("partner", &Gate::partner)
            .field("partnerGate", &Gate::partnerGate)
            .field("spawn", &Gate::spawn);
    }
    void Awake() override {
        awakeNumber = MyNumber;
        // A copy taken now shows whether the reference was already resolved when Awake ran, which
        // looking at `partner` after the build could not tell.
        partnerAtAwake = partner;
    }
};
ENG_REGISTER_COMPONENT(Gate);

class SceneLoaderTest : public ::testing::Test {
protected:
    testsupport::TestContent content;
    std::unique_ptr<eng::World> world;
    void SetUp() override {
        // Left and Right refer to each other by id, so whichever is built first points at one that
        // does not exist yet; the references can be resolved only once both are there.
        content.write("Templates/Pair",
                      R"({"name":"Pair","children":[
                            {"id":"l","name":"Left","components":[{"type":"Gate","MyNumber":4,"partnerGate":"r"}]},
                            {"id":"r","name":"Right","position":[2,0,0],"components":[{"type":"Gate","partnerGate":"l"}]}]})");
        eng::WorldConfig cfg;
        // Tests may write more files after the world exists, as long as they do so before the load
        // or spawn that names them.
        cfg.contentDir = content.dir();
        world = std::make_unique<eng::World>(cfg);
    }
    eng::Entity* build(const std::string& text, std::vector<std::string>& errors) {
        // "test.json" is just the label that error messages begin with; no such file is written.
        // The parser throws on malformed text, so callers pass valid JSON with wrong content, and
        // broken syntax is tested through a scene file instead.
        return eng::SceneLoader::build(*world, "test.json", nlohmann::json::parse(text), nullptr, errors);
    }
};

TEST_F(SceneLoaderTest, FieldsBindByNameDefaultsStayAndReferencesResolveBeforeAwake) {
    std::vector<std::string> errors;
    eng::Entity* root = build(R"({"name":"Root","children":[
        {"id":"a","name":"A","tag":"Gate","position":[1,2,3],
         "components":[{"type":"Gate","MyNumber":12,"once":true,"label":"+","offset":[0,1,0],
                        "color":[1,0,0],"values":[1,2,3],"partner":"b","spawn":"Templates/Pair"}]},
        {"id":"b","name":"B","components":[{"type":"Gate"}]}]})",
                              errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Children keep the order of the JSON, so child 0 is A. The check for null keeps a failed
    // build from crashing before the assertion reports it.
    eng::Entity* a = root->transform().child(0) ? &root->transform().child(0)->entity() : nullptr;
    ASSERT_NE(a, nullptr);
    Gate* g = a->getComponent<Gate>();
    EXPECT_EQ(g->MyNumber, 12);
    EXPECT_EQ(g->awakeNumber, 12);
    EXPECT_FLOAT_EQ(g->speed, 1.5f) << "default kept";
    EXPECT_TRUE(g->once);
    // Three numbers are accepted for a four-component colour, and the last component ends up as 1.
    EXPECT_EQ(g->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g->values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->partner.get(), world->find("B"));
    // B comes after A in the JSON, so this fails if Awake runs as soon as an entity is built
    // rather than after the whole tree is resolved.
    EXPECT_EQ(g->partnerAtAwake.get(), world->find("B"));
    EXPECT_EQ(g->spawn.path, "Templates/Pair");
    EXPECT_EQ(a->tag(), "Gate");
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
}

// Each case holds exactly one mistake, so a second message would mean that one error caused
// another. The range cases show that the limit for floats is tighter than the type's own: 3e38
// fits in a float, and -2e6 easily does, yet both are refused. 5000000000 is above the largest
// 32-bit int, 2147483647. A refused name is reported under the default name 'Entity'.
TEST_F(SceneLoaderTest, ErrorsNameFileEntityAndField) {
    struct Case {
        const char* json;
        // Compared as a substring, so most cases leave out the file and entity prefix that the
        // first one spells out.
        const char* expected;
    } cases[] = {
        {R"({"name":"E","components":[{"type":"Gate","MyNumbr":1}]})", "test.json: entity 'E': field 'Gate.MyNumbr': unknown field"},
        {R"({"name":"E","components":[{"type":"Gate","MyNumber":"four"}]})", "field 'Gate.MyNumber': expected an integer"},
        {R"({"name":"E","components":[{"type":"Gate","offset":[1,2]}]})", "field 'Gate.offset': expected a list of 3 numbers"},
        {R"({"name":"E","components":[{"type":"Gate","partner":"nobody"}]})", "field 'Gate.partner': dangling reference to 'nobody'"},
        {R"({"name":"E","components":[{"type":"Gate","spawn":"Templates/None"}]})", "missing template 'Templates/None'"},
        {R"({"name":"E","components":[{"type":"NoSuchType"}]})", "unknown component type 'NoSuchType'"},
        {R"({"name":"E","colour":1})", "field 'colour': unknown entity field"},
        {R"({"name":"E","template":"Templates/Nope"})", "missing template 'Templates/Nope'"},
        {R"({"name":5})", "test.json: entity 'Entity': field 'name': expected a string"},
        {R"({"template":"Templates/Pair","name":[1]})", "field 'name': expected a string"},
        {R"({"name":"E","dontDestroyOnLoad":"yes"})", "field 'dontDestroyOnLoad': expected true or false"},
        {R"({"name":"E","position":[3e38,0,0]})", "field 'position': 3e+38 is out of range"},
        {R"({"name":"E","scale":[1,1e39,1]})", "field 'scale': 1e+39 is out of range"},
        {R"({"name":"E","components":[{"type":"Gate","speed":3e38}]})", "field 'Gate.speed': 3e+38 is out of range"},
        {R"({"name":"E","components":[{"type":"Gate","offset":[0,-2e6,0]}]})", "field 'Gate.offset': -2000000.0 is out"},
        {R"({"name":"E","components":[{"type":"Gate","MyNumber":5000000000}]})",
         "field 'Gate.MyNumber': 5000000000 is out of range"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        build(c.json, errors);
        // Must stop the test on a mismatch, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST_F(SceneLoaderTest, WrongValueKeepsTheDefault) {
    std::vector<std::string> errors;
    eng::Entity* e = build(R"({"name":"E","components":[{"type":"Gate","MyNumber":"x","speed":2}]})", errors);
    EXPECT_EQ(e->getComponent<Gate>()->MyNumber, 3);
    // The field after the refused one is still bound, and an integer in the JSON is accepted for a
    // float.
    EXPECT_FLOAT_EQ(e->getComponent<Gate>()->speed, 2.0f);
}

TEST_F(SceneLoaderTest, WrongTypedOrAbsurdEntityFieldsKeepTheirDefaults) {
    std::vector<std::string> errors;
    eng::Entity* e = build(R"({"name":5,"dontDestroyOnLoad":1,"position":[3e38,1,2],"scale":[1e300,1,1],
                               "components":[{"type":"Gate","speed":-3e38,"MyNumber":-5000000000}]})",
                           errors);
    ASSERT_NE(e, nullptr);
    // One error per refused field: name, dontDestroyOnLoad, position, scale, speed and MyNumber.
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_EQ(e->name(), "Entity");
    // One bad component refuses the whole vector: [3e38,1,2] leaves (0,0,0), not (0,1,2).
    EXPECT_EQ(e->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(e->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(e->getComponent<Gate>()->speed, 1.5f);
    EXPECT_EQ(e->getComponent<Gate>()->MyNumber, 3);
    // The persistence flag is checked by its effect: after a change to an empty scene, an entity
    // that had wrongly become persistent would still be found. The step is needed because
    // loadScene takes effect at the end of a frame.
    content.write("Scenes/Other", R"({"entities":[]})");
    world->loadScene("Other");
    world->step(1.0f / 60.0f);
    EXPECT_EQ(world->find("Entity"), nullptr) << "dontDestroyOnLoad stays false";
}

TEST_F(SceneLoaderTest, SpawnedTemplateCopiesAreIndependentWithInternalReferences) {
    eng::Entity* a = world->instantiate({"Templates/Pair"}, glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0));
    eng::Entity* b = world->instantiate({"Templates/Pair"}, glm::vec3(0, 0, 20), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    Gate* aLeft = a->transform().find("Left")->entity().getComponent<Gate>();
    Gate* aRight = a->transform().find("Right")->entity().getComponent<Gate>();
    Gate* bLeft = b->transform().find("Left")->entity().getComponent<Gate>();
    EXPECT_EQ(aLeft->partnerGate.get(), aRight);
    EXPECT_EQ(aRight->partnerGate.get(), aLeft);
    // Both copies use the same ids "l" and "r", so an id must be looked up within its own copy; a
    // lookup shared by the world could link b's Left to a's Right.
    EXPECT_NE(bLeft->partnerGate.get(), aRight);
    EXPECT_EQ(aLeft->MyNumber, 4);
    // Right's local (2,0,0) is added to the spawn point (0,0,10).
    EXPECT_EQ(a->transform().find("Right")->position(), glm::vec3(2, 0, 10));
    EXPECT_EQ(world->instantiate({"Templates/Missing"}), nullptr);
}

// Climbs to the transform without a parent. It returns a reference to that very object, so callers
// can compare addresses to tell whether two entities share a tree.
const eng::Transform& topOf(const eng::Transform& t) { return t.parent() ? topOf(*t.parent()) : t; }

// A reference by the name of its target, marked when it leaves the copy it belongs to.
std::string nameInCopy(const eng::Entity* target, const eng::Entity& root) {
    if (!target) return "none";
    // Entities of different copies have the same names, so without the mark a reference into
    // another copy would produce the same text as a correct one.
    return target->name() + (&topOf(target->transform()) == &root.transform() ? "" : "(outside)");
}

// One line per entity in pre-order: what a spawn must reproduce whichever way it was built.
std::string describe(const eng::Entity& e, const eng::Entity& root) {
    // Local values are used, so a child's line does not depend on where its copy stands; the
    // root's line does contain its own placement.
    const eng::Transform& t = e.transform();
    const glm::vec3 p = t.localPosition();
    const glm::quat q = t.localRotation();
    // Only w and y of the rotation and x of the scale are written, which is enough for the test's
    // template: it turns about y (90 degrees gives w and y of about 0.707107) and scales evenly.
    // to_string keeps six decimals, which hides tiny rounding differences.
    std::string out = e.name() + " tag=" + e.tag() + " active=" + std::to_string(e.activeSelf()) + " at " +
                      std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " turn " +
                      std::to_string(q.w) + "," + std::to_string(q.y) + " size " + std::to_string(t.localScale().x);
    for (const auto& c : e.components()) out += " " + c->typeName() + (c->enabled() ? "" : "(off)");
    // Fields of a single Gate are written per entity; a second Gate on the same entity shows up
    // only as a type name in the list above.
    if (const Gate* g = e.getComponent<Gate>()) {
        out += " n=" + std::to_string(g->MyNumber) + " label=" + g->label + " values=" + std::to_string(g->values.size()) +
               " offset=" + std::to_string(g->offset.y) + " partner=" + nameInCopy(g->partner.get(), root) +
               " partnerGate=" + nameInCopy(g->partnerGate ? &g->partnerGate->entity() : nullptr, root);
    }
    out += "\n";
    // `root` is passed down unchanged, since references at every depth are judged against the top
    // of the copy.
    for (int i = 0; i < t.childCount(); ++i) out += describe(t.child(i)->entity(), root);
    return out;
}

// Spawns are built from a plan of the template made at its first spawn (its plain values read
// once): every later copy must match one built straight from the JSON, and a template whose
// values are wrong must still say so at every spawn.
TEST_F(SceneLoaderTest, RepeatedSpawnsMatchABuildFromTheJson) {
    // The template mixes what a copy could lose: an inactive entity, a disabled component, a
    // reference forward (a to b) and one back (b to a), two components of one type and a nested
    // child.
    const std::string rich = R"({"name":"Rich","tag":"Gate","scale":[2,2,2],"children":[
        {"id":"a","name":"A","active":false,"position":[1,2,3],"rotation":[0,90,0],
         "components":[{"type":"Gate","MyNumber":7,"label":"x","values":[1,2],"partnerGate":"b","enabled":false}]},
        {"id":"b","name":"B","components":[{"type":"Gate","partner":"a","offset":[0,1,0]},{"type":"Gate"}],
         "children":[{"name":"Deep","dontDestroyOnLoad":false}]}]})";
    // The same text serves as the template file and as the direct build, so any difference in the
    // descriptions comes from the way of building.
    content.write("Templates/Rich", rich);
    std::vector<std::string> errors;
    const eng::Entity* fromJson = build(rich, errors);
    ASSERT_TRUE(fromJson && errors.empty());
    const std::string expected = describe(*fromJson, *fromJson);
    // The first round makes the plan and the later ones reuse it, so a fault in reuse would show
    // from copy 1 on.
    for (int copy = 0; copy < 3; ++copy) {
        const eng::Entity* spawned = world->instantiate({"Templates/Rich"});
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(describe(*spawned, *spawned), expected) << "copy " << copy;
        // A copy's values are its own: the next copy starts from the template's again.
        Gate* first = spawned->getComponentInChildren<Gate>(true);
        ASSERT_NE(first, nullptr);
        // If copies shared these values, the next description would show a longer list or the
        // label "changed".
        first->values.push_back(9);
        first->label = "changed";
    }

    // Two kinds of mistake, a value of the wrong type and an unknown key, because a plan that
    // stores only what could be read might silently drop either after the first spawn.
    content.write("Templates/WrongValue", R"({"name":"W","components":[{"type":"Gate","MyNumber":"many"}]})");
    content.write("Templates/UnknownField", R"({"name":"U","components":[{"type":"Gate","nope":1}]})");
    std::vector<std::string> lines;
    eng::TraceSink capture;
    capture.write = [&](const std::string& kind, const nlohmann::json& fields) {
        if (kind == "log") lines.push_back(fields.value("msg", std::string()));
    };
    // The sink is global, so the previous one is kept and put back before the lines are counted.
    eng::TraceSink* before = eng::traceSink();
    eng::setTraceSink(&capture);
    for (int copy = 0; copy < 2; ++copy) {
        const eng::Entity* w = world->instantiate({"Templates/WrongValue"});
        const eng::Entity* u = world->instantiate({"Templates/UnknownField"});
        ASSERT_TRUE(w && u);
        EXPECT_EQ(w->getComponent<Gate>()->MyNumber, 3) << "the default stays";
    }
    eng::setTraceSink(before);
    const auto count = [&](const std::string& what) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    // Two spawns must give two lines: 1 would mean that the reused plan stays silent, more than 2
    // that a spawn reports the same mistake twice.
    EXPECT_EQ(count("Gate.MyNumber"), 2);
    EXPECT_EQ(count("Gate.nope"), 2);
}

TEST_F(SceneLoaderTest, TemplateInstanceOverridesFields) {
    std::vector<std::string> errors;
    eng::Entity* e =
        build(R"({"template":"Templates/Pair","name":"Big","position":[0,0,5],"components":[]})", errors);
    ASSERT_TRUE(errors.empty());
    // A key next to "template" wins over the template's own, so 'Pair' becomes 'Big'. The empty
    // component list is accepted without an error.
    EXPECT_EQ(e->name(), "Big");
    EXPECT_EQ(e->transform().position(), glm::vec3(0, 0, 5));
}

TEST_F(SceneLoaderTest, SceneLoadReplacesAllButPersistentAtEndOfFrame) {
    content.write("Scenes/Level", R"({"entities":[{"name":"Thing"},{"name":"Keeper","dontDestroyOnLoad":true}]})");
    ASSERT_TRUE(world->loadSceneNow("Level"));
    // Held as EntityRef because it turns false once its entity is destroyed; a raw pointer could
    // not be tested after the reload.
    eng::EntityRef thing = world->find("Thing");
    eng::EntityRef keeper = world->find("Keeper");
    world->loadScene("Level");
    EXPECT_TRUE(thing) << "nothing changes before the frame ends";
    world->step(1.0f / 60.0f);
    EXPECT_FALSE(thing);
    EXPECT_TRUE(keeper);
    // The old Thing is gone, so the one found by name is the copy made by the reload.
    EXPECT_NE(world->find("Thing"), nullptr);
    EXPECT_EQ(world->findAllWithTag("Untagged").size(), 3u) << "new Thing, new Keeper, old Keeper";
}

// Registers as the one instance only while no live instance exists.
class LevelManager : public eng::Component {
public:
    static eng::Ref<LevelManager> instance;
    static void Describe(eng::TypeBuilder<LevelManager>&) {}
    void Awake() override {
        // The reference tests false once its component is destroyed, so a reloaded copy can
        // register only if the old one is already gone when its Awake runs.
        if (!instance) instance = this;
    }
};
eng::Ref<LevelManager> LevelManager::instance;
ENG_REGISTER_COMPONENT(LevelManager);

TEST_F(SceneLoaderTest, SingletonOfAReloadedSceneIsTheNewCopy) {
    content.write("Scenes/Level", R"({"entities":[{"name":"Managers","components":[{"type":"LevelManager"}]}]})");
    // The static outlives the world of each test, so it is cleared to start from a known state.
    LevelManager::instance = nullptr;
    ASSERT_TRUE(world->loadSceneNow("Level"));
    LevelManager* first = LevelManager::instance.get();
    ASSERT_NE(first, nullptr);
    world->loadScene("Level");
    world->step(1.0f / 60.0f);
    ASSERT_TRUE(LevelManager::instance) << "the reloaded scene's manager registered itself";
    // Comparing with the component found in the world shows that the instance belongs to the new
    // scene; the count of 1 below shows that the old one has left.
    EXPECT_EQ(LevelManager::instance.get(), world->find("Managers")->getComponent<LevelManager>());
    EXPECT_EQ(world->findObjectsOfType<LevelManager>().size(), 1u);
}

TEST_F(SceneLoaderTest, MissingOrMalformedSceneKeepsTheCurrentOne) {
    content.write("Scenes/Broken", "{ not json");
    content.write("Scenes/Ok", R"({"entities":[{"name":"Here"}]})");
    ASSERT_TRUE(world->loadSceneNow("Ok"));
    // Three ways to fail: a file that does not parse, a file that does not exist, and a name that
    // climbs out of the scenes folder. Each must return false before the current scene is touched,
    // so that "Here" is still found afterwards.
    EXPECT_FALSE(world->loadSceneNow("Broken"));
    EXPECT_FALSE(world->loadSceneNow("Absent"));
    EXPECT_FALSE(world->loadSceneNow("../etc/passwd"));
    EXPECT_NE(world->find("Here"), nullptr);
}

}  // namespace
