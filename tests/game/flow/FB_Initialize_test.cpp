// The social network SDK starts with the level scene; a failed start is logged and play goes on.
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

class FBInitializeTest : public FlowTest {};

TEST_F(FBInitializeTest, ActivatesTheAppOnceTheSdkIsInitialised) {
    struct Case {
        bool initFails;
        int activations;
        bool failureLogged;
    };
    for (const Case c : {Case{false, 1, false}, Case{true, 0, true}}) {
        SCOPED_TRACE(c.initFails);
        TempDir dir;
        GameRun run(dir.path());
        PublisherRun::of(run.world()).hostChoices.socialInitFails = c.initFails;
        run.boot();
        run.frames(2);
        EXPECT_EQ(run.count("social", "op", "activateApp"), c.activations);
        EXPECT_EQ(run.logged("social network SDK failed to initialise"), c.failureLogged);
        EXPECT_EQ(run.analytics("level_started"), 1);
    }
}

TEST_F(FBInitializeTest, LaterLoadsOnlyActivateTheApp) {
    GameRun run(data.path());
    run.boot();
    run.reload();
    EXPECT_EQ(run.count("social", "op", "init"), 1);
    EXPECT_EQ(run.count("social", "op", "activateApp"), 2);
}

}  // namespace
}  // namespace flowtest
