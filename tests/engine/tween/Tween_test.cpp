/*
 * Drives single tweens through a real world one frame at a time and checks what they write, when
 * they complete and what ends them. A tween is created, shaped by chained calls and then advanced
 * by world.step, so values and callback counts are read after a known number of 1/60 s frames.
 * Timing tests stop just before and on the deciding frame. The rest deal with lifetime: kills,
 * destroyed entities or components, scene unloads and handles that outlive their world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/tween/TweenTestSupport.h"

namespace eng {
namespace {

using tween_test::kFrame;
using tween_test::TweenWorldTest;

// A component whose field a getter/setter tween writes; its destruction must stop the tween.
class Gauge : public Component {
public:
    // Tweens reach this through a raw pointer held in their getter and setter, so the component
    // must also be passed as the tween's target for its destruction to stop them.
    float value = 0.0f;
};

class TweenTest : public TweenWorldTest {};

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnceOnTheExactEnd) {
    int completions = 0;
    Tween t = tween::moveTo(box, glm::vec3(10, 0, 0), 0.5f).ease(Ease::Linear).onComplete([&] { ++completions; });

    // 15 of the 30 frames, which is half way under linear easing.
    frames(15);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    EXPECT_TRUE(t.active());
    // This stops at frame 29, one short of the end, to show that completion does not come early.
    frames(14);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(box->transform().position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.active());
    // Extra frames show that an ended tween does not complete again.
    frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompletionCallbackSeesTheEndValueAndNoLongerCountsTheTween) {
    float seen = -1.0f;
    bool stillTweening = true;
    // The end value must be written and the tween retired before the callback runs, so that code
    // in it can inspect or restart the animation.
    tween::scaleX(box, 3.0f, 0.1f).onComplete([&] {
        seen = box->transform().localScale().x;
        stillTweening = tween::isTweening(box);
    });
    frames(6);
    EXPECT_EQ(seen, 3.0f);
    EXPECT_FALSE(stillTweening);
}

TEST_F(TweenTest, UnnamedEasingUsesTheGameWideDefault) {
    float a = 0.0f, b = 0.0f;
    tween::to([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
    // The default is picked up at creation, so this change reaches b and leaves a on its curve.
    tween::setDefaultEase(Ease::Linear);
    tween::to([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    frames(30);
    EXPECT_NEAR(a, 0.75f, 1e-4f);  // OutQuad at half time, the default when it was created
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(tween::defaultEase(), Ease::Linear);
}

TEST_F(TweenTest, DelayWaitsWithoutWritingAndReadsTheStartWhenItEnds) {
    tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear).delay(0.1f);
    // The delay lasts 6 frames; after 3 + 2 of them nothing may have overwritten the outside move
    // to 4.
    frames(3);
    setX(4.0f);  // moved by someone else during the delay
    frames(2);
    EXPECT_EQ(x(), 4.0f);
    // Half way from 4 to 10 is 7. A start read at creation would have given 5.
    frames(1 + 15);  // delay over, then half the run from 4 toward 10
    EXPECT_NEAR(x(), 7.0f, 1e-3f);
    frames(15);
    EXPECT_EQ(x(), 10.0f);
}

TEST_F(TweenTest, FromShowsItsValueAtOnceAndStartsThere) {
    box->transform().setLocalScale(glm::vec3(2.0f));
    // from() writes its value immediately, despite the delay, so the old scale of 2 is not on show
    // while the tween waits.
    tween::scaleTo(box, glm::vec3(1.0f), 0.2f).ease(Ease::Linear).delay(0.1f).from(glm::vec3(0.0f));
    EXPECT_EQ(box->transform().localScale(), glm::vec3(0.0f));
    // 6 frames of delay, then 6 of the 12 frames of the run.
    frames(6 + 6);
    EXPECT_NEAR(box->transform().localScale().y, 0.5f, 1e-3f);
    frames(6);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    setX(3.0f);
    // The end becomes 3 + 2 = 5.
    tween::moveX(box, 2.0f, 0.2f).relative();
    frames(12);
    EXPECT_EQ(x(), 5.0f);
}

TEST_F(TweenTest, ZeroDurationAppliesTheEndOnItsFirstUpdate) {
    float v = 1.0f;
    int completions = 0;
    tween::to([&] { return v; }, [&](float n) { v = n; }, 5.0f, 0.0f).onComplete([&] { ++completions; });
    // Creating a tween writes nothing, not even one with no duration; the first frame does.
    EXPECT_EQ(v, 1.0f);
    frames(1);
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, IntegerTweenRoundsOnTheWayAndEndsExactly) {
    int count = 0;
    tween::to([&] { return count; }, [&](int v) { count = v; }, 10, 1.0f).ease(Ease::Linear);
    // The summed frame times may land slightly under half way, where cutting off the fraction
    // would give 4; rounding gives 5.
    frames(30);
    EXPECT_EQ(count, 5);
    frames(30);
    EXPECT_EQ(count, 10);
}

TEST_F(TweenTest, WaitIsATimerThatFiresOnTime) {
    int fired = 0;
    tween::wait(0.5f).onComplete([&] { ++fired; });
    // 29 frames are about 0.483 s, so the timer must still be silent.
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

// One row of the loop table: how to loop, when to look, and the state expected at that frame.
struct LoopCase {
    const char* name;
    LoopType type;
    // Total number of cycles played, not extra repeats; -1 loops without end.
    int loops;
    int frame;  // 1/60 s frames since creation; each cycle is 30 frames from x 0 to 10
    float expectedX;
    bool active;
};

class TweenLoopTest : public TweenWorldTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopsPlayTheirCycles) {
    const LoopCase& c = GetParam();
    int completions = 0;
    Tween t = tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear).loops(c.loops, c.type).onComplete([&] { ++completions; });
    frames(c.frame);
    EXPECT_NEAR(x(), c.expectedX, 1e-3f);
    EXPECT_EQ(t.active(), c.active);
    // Completion belongs to the whole run, so a tween still looping must not have reported any.
    EXPECT_EQ(completions, c.active ? 0 : 1);
}

// Rows sit on cycle boundaries or half cycles. At frame 60 a yoyo has gone out and back to 0, and
// a third cycle takes it to 10 again at frame 90. The endless row reaches frame 615: 20 full
// cycles use 600 frames, an even number, so cycle 21 runs forward and its 15 frames give 5.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(LoopCase{"YoyoComesBackInSecondCycle", LoopType::Yoyo, 3, 45, 5.0f, true},
                      LoopCase{"YoyoBackAtStartAfterTwoCycles", LoopType::Yoyo, 3, 60, 0.0f, true},
                      LoopCase{"YoyoOddCountEndsOnTheEnd", LoopType::Yoyo, 3, 90, 10.0f, false},
                      LoopCase{"YoyoEvenCountEndsOnTheStart", LoopType::Yoyo, 2, 60, 0.0f, false},
                      LoopCase{"RestartJumpsBackToTheStart", LoopType::Restart, 2, 45, 5.0f, true},
                      LoopCase{"RestartEndsOnTheEnd", LoopType::Restart, 2, 60, 10.0f, false},
                      LoopCase{"EndlessYoyoKeepsGoing", LoopType::Yoyo, -1, 615, 5.0f, true}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EndlessLoopRunsUntilKilledAndNeverCompletes) {
    int completions = 0;
    Tween t = tween::moveX(box, 10.0f, 0.5f).loops(-1, LoopType::Yoyo).onComplete([&] { ++completions; });
    // 600 frames are 20 cycles of 0.5 s, and none of their ends may count as completion.
    frames(600);
    EXPECT_TRUE(t.active());
    t.kill();
    float stopped = x();
    frames(30);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(x(), stopped);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsTheCallback) {
    int completions = 0;
    Tween t = tween::moveX(box, 10.0f, 1.0f).onComplete([&] { ++completions; });
    frames(20);
    float midway = x();
    t.kill();
    t.kill();  // a second kill of an ended tween does nothing
    // Long enough for the full second to have passed, had the tween still been running.
    frames(60);
    EXPECT_EQ(x(), midway);
    EXPECT_GT(midway, 0.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndCallsBackOnce) {
    int completions = 0;
    Tween t = tween::moveX(box, 10.0f, 1.0f).onComplete([&] { ++completions; });
    frames(20);
    t.kill(true);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(completions, 1);
    // The tween has already ended, so asking for completion again must not call back a second
    // time.
    t.kill(true);
    frames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillWithCompletingDuringTheDelayReadsTheStartAndEnds) {
    int completions = 0;
    setX(2.0f);
    tween::moveX(box, 3.0f, 1.0f).relative().delay(1.0f).onComplete([&] { ++completions; });
    // 10 frames lie well inside the 60-frame delay, so the start has not been read yet. The kill
    // has to read it first: 2 + 3 = 5.
    frames(10);
    EXPECT_EQ(tween::kill(box, true), 1);
    EXPECT_EQ(x(), 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
    Entity* other = world.createEntity("other");
    int completions = 0;
    tween::moveX(box, 10.0f, 1.0f).onComplete([&] { ++completions; });
    tween::scaleTo(box, 2.0f, 1.0f).onComplete([&] { ++completions; });
    Tween untouched = tween::moveX(other, 10.0f, 1.0f);
    frames(10);
    // The result is the number of tweens ended, the move and the scale, and the other entity's
    // tween is not among them.
    EXPECT_EQ(tween::kill(box, true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(2.0f));
    EXPECT_FALSE(tween::isTweening(box));
    EXPECT_TRUE(untouched.active());
    // Nothing is left on the box, so a repeated kill reports 0.
    EXPECT_EQ(tween::kill(box), 0);
}

TEST_F(TweenTest, IsTweeningCoversDelayAndComponentTargets) {
    Gauge* gauge = box->addComponent<Gauge>();
    // A second component of the same type on the same entity: asking about the entity includes its
    // components' tweens, while asking about a component must not pick up its sibling's.
    Gauge* idle = box->addComponent<Gauge>();
    EXPECT_FALSE(tween::isTweening(box));
    tween::to([gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; }, 1.0f, 0.2f, gauge)
        .delay(0.1f);
    EXPECT_TRUE(tween::isTweening(box));  // before its first update
    EXPECT_TRUE(tween::isTweening(gauge));
    EXPECT_FALSE(tween::isTweening(idle));
    frames(3);
    EXPECT_TRUE(tween::isTweening(box));  // waiting for its delay
    // 18 frames in all cover the 0.1 s delay and the 0.2 s run.
    frames(15);
    EXPECT_FALSE(tween::isTweening(box));
    EXPECT_EQ(gauge->value, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    int updates = 0, completions = 0;
    Tween t = tween::moveX(box, 10.0f, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
    frames(10);
    const EntityRef boxRef(box);  // the raw pointer dangles once the box is gone
    world.destroy(box);
    frames(1);  // destruction takes effect at the end of this frame
    // The baseline is taken after the frame that carries out the destruction, since updates up to
    // that point are allowed.
    const int updatesBefore = updates;
    frames(120);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.active());
    t.kill(true);  // safe on a tween whose target is gone, and still no callback
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween::isTweening(boxRef));
}

TEST_F(TweenTest, DestroyedOwnerStopsAGetterSetterTweenBeforeItTouchesTheOwner) {
    Gauge* gauge = box->addComponent<Gauge>();
    int setterCalls = 0, completions = 0;
    tween::to([gauge] { return gauge->value; },
              [gauge, &setterCalls](float v) {
                  // Calls are counted because any call after the destruction would write through a
                  // pointer to a component that no longer exists.
                  ++setterCalls;
                  gauge->value = v;
              },
              1.0f, 1.0f, gauge)
        .onComplete([&] { ++completions; });
    frames(5);
    world.destroy(box);
    frames(1);
    const int callsBefore = setterCalls;
    // 90 frames outlast the one-second duration, so neither a late write nor a late completion
    // could go unnoticed.
    frames(90);
    EXPECT_EQ(setterCalls, callsBefore);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TweenOfAMissingOrDestroyedEntityIsAnEmptyHandle) {
    // The chained delay() and from() show that an empty handle takes further settings without a
    // null check by the caller.
    Tween none = tween::moveTo(static_cast<Entity*>(nullptr), glm::vec3(1), 1.0f).delay(1.0f).from(glm::vec3(0));
    EXPECT_FALSE(none.active());
    EXPECT_FALSE(logLines.empty());
    EntityRef gone(world.createEntity("gone"));
    world.destroy(gone.get());
    frames(1);
    float v = 0.0f;
    // The reference names an entity already destroyed, so v must stay 0 although the 10 frames
    // outlast the 0.1 s duration.
    Tween orphan = tween::to([&] { return v; }, [&](float n) { v = n; }, 1.0f, 0.1f, gone);
    frames(10);
    EXPECT_FALSE(orphan.active());
    EXPECT_EQ(v, 0.0f);
}

TEST_F(TweenTest, TweensUpdateInCreationOrderAndOnesCreatedInCallbacksWaitAFrame) {
    std::vector<int> order;
    float v = 0.0f;
    tween::wait(0.1f).onUpdate([&] { order.push_back(1); });
    tween::wait(0.1f).onUpdate([&] { order.push_back(2); });
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // This timer ends on the very next frame. Its callback creates a zero-duration tween, which
    // would write 7 in the same frame if the running pass picked up new tweens.
    tween::wait(1.0f / 60.0f).onComplete([&] {
        tween::to([&] { return v; }, [&](float n) { v = n; }, 7.0f, 0.0f);
    });
    frames(1);
    EXPECT_EQ(v, 0.0f);  // created during this frame's tween pass
    frames(1);
    EXPECT_EQ(v, 7.0f);
}

TEST_F(TweenTest, ChainedTweensFromCompletionCallbacksRunBackToBack) {
    // The pop-in: out to 0.076 in 0.12 s, then back to 0.066 in 0.12 s.
    box->transform().setLocalScale(glm::vec3(0.066f));
    tween::scaleTo(box, 0.076f, 0.12f).onComplete([this] { tween::scaleTo(box, 0.066f, 0.12f); });
    // 0.12 s is 7.2 frames, so the first tween ends on the 8th, and its callback has already
    // started the return. That one begins on frame 9 and ends on frame 16.
    frames(8);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(0.076f));
    EXPECT_TRUE(tween::isTweening(box));
    frames(8);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(0.066f));
    EXPECT_FALSE(tween::isTweening(box));
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0.0f, unscaled = 0.0f;
    // A time scale of 0 freezes game time, while the unscaled tween goes by the real frame time
    // and finishes in 30 frames.
    world.time().timeScale = 0.0f;
    tween::to([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    tween::to([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).unscaledTime();
    frames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, KillFromItsOwnUpdateCallbackTakesEffectAfterTheCallback) {
    int completions = 0;
    // Declared ahead of the assignment because the update callback captures the handle by
    // reference and needs it to name this tween.
    Tween t;
    t = tween::moveX(box, 10.0f, 1.0f).onUpdate([&] { t.kill(true); }).onComplete([&] { ++completions; });
    // One frame moves x only slightly; the completing kill is what takes it to 10 and calls back
    // once.
    frames(1);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenTest, SceneUnloadEndsTweensThatBelongToNothing) {
    Entity* survivor = world.createEntity("survivor");
    survivor->dontDestroyOnLoad();
    int completions = 0;
    Tween loose = tween::wait(1.0f).onComplete([&] { ++completions; });
    // A sequence has no target of its own. This one holds a bare timer and so belongs to nothing,
    // while keptSequence is tied to the survivor through its item.
    Tween looseSequence = tween::sequence().append(tween::wait(1.0f)).onComplete([&] { ++completions; });
    Tween kept = tween::moveX(survivor, 5.0f, 0.5f);
    Tween keptSequence = tween::sequence().append(tween::moveY(survivor, 5.0f, 0.5f));
    frames(1);
    world.system<TweenSystem>().sceneUnloaded();
    // Together with the first frame this passes the full second of the loose timers, so a zero
    // count means that they were ended and not merely unfinished.
    frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(loose.active());
    EXPECT_FALSE(looseSequence.active());
    EXPECT_EQ(survivor->transform().position(), glm::vec3(5.0f, 5.0f, 0.0f));
}

TEST(TweenHandleTest, HandleOutlivingItsWorldReadsInactive) {
    // The handle lives outside the block, so it is still there after the world and its tweens are
    // gone.
    Tween t;
    {
        World world;
        Entity* e = world.createEntity("e");
        t = tween::moveX(e, 1.0f, 1.0f);
        world.step(kFrame);
        EXPECT_TRUE(t.active());
    }
    EXPECT_FALSE(t.active());
    // A completing kill on such a handle must do nothing, as neither the tween nor its entity
    // exists.
    t.kill(true);
}

}  // namespace
}  // namespace eng
