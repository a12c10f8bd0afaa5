// The seam between the level's flow and the classes that join in on its moments.
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/common/LevelEvents.h"
#include "game/flow/GameManager.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

// Notes every moment it hears, as a later class subscribing in its Awake would.
class MomentLog : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<MomentLog>&) {}
    // Passing the component as owner ties each subscription to its lifetime, so no unsubscribe
    // call is needed when it is destroyed.
    void Awake() override {
        LevelEvents& events = LevelEvents::of(world());
        events.playBegan.subscribe(*this, [this] { heard.push_back("playBegan"); });
        events.levelFailed.subscribe(*this, [this] { heard.push_back("levelFailed"); });
        events.leaderChanged.subscribe(*this, [this](eng::Entity* leader) { heard.push_back(leader ? "leader" : "none"); });
    }
    std::vector<std::string> heard;
};
ENG_REGISTER_COMPONENT(MomentLog);

class LevelEventsTest : public FlowTest {};

TEST_F(LevelEventsTest, HandlersRunInOrderAndEndWithTheirComponent) {
    GameRun run(data.path());
    MomentLog* first = run.world().createEntity("First")->addComponent<MomentLog>();
    MomentLog* second = run.world().createEntity("Second")->addComponent<MomentLog>();
    std::vector<const MomentLog*> order;
    // Both handlers write to the same local list, so its order is the order in which they were
    // called.
    LevelEvents::of(run.world()).ladderEnded.subscribe(*first, [&] { order.push_back(first); });
    LevelEvents::of(run.world()).ladderEnded.subscribe(*second, [&] { order.push_back(second); });
    LevelEvents::of(run.world()).ladderEnded.raise();
    EXPECT_EQ(order, (std::vector<const MomentLog*>{first, second}));

    // Destruction is completed by stepping a frame, so the event is not raised again until that
    // frame has run.
    run.world().destroy(&first->entity());
    run.frames(1);
    order.clear();
    LevelEvents::of(run.world()).ladderEnded.raise();
    EXPECT_EQ(order, (std::vector<const MomentLog*>{second}));
    // The count shows that the dead component's subscription was removed from the event, not
    // merely skipped when it was raised.
    EXPECT_EQ(LevelEvents::of(run.world()).ladderEnded.subscriberCount(), 1u);
}

TEST_F(LevelEventsTest, TheStartTouchBeginsPlayAndAFailureIsHeardOnce) {
    GameRun run(data.path());
    run.boot();
    // The log joins after the boot, so the exact lists below hold just what is raised from here
    // on.
    MomentLog* log = run.world().createEntity("Listener")->addComponent<MomentLog>();
    eng::Touch touch;
    touch.phase = eng::TouchPhase::Began;
    touch.position = {360.0f, 300.0f};
    // The touch lasts for one frame and is then cleared, so the later checks do not see a finger
    // still down.
    run.world().input().setTouches({touch});
    run.frames(1);
    run.world().input().setTouches({});
    EXPECT_EQ(log->heard, (std::vector<std::string>{"playBegan"}));

    GameManager::instance->FailLevel();
    // The second call must raise nothing, which leaves a single "levelFailed" in the log.
    GameManager::instance->FailLevel();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"playBegan", "levelFailed"}));
}

}  // namespace
}  // namespace flowtest
