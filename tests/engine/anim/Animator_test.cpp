/*
 * Drives Animator components through a scratch world in fixed steps and checks state, clip, times
 * and blend in between. The fixture writes one controller as JSON, and spawn() puts an Animator
 * that uses it on a new entity. A test then sets parameters, which are acted on in the next step,
 * or calls play(), which switches state at once. Faults are expected in the world's log, where the
 * tests count lines by their text.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/graphics/ScratchWorld.h"

namespace eng {
namespace {

// Steps of 1/8 s keep every time sum exact.
constexpr float kDt = 0.125f;

// Idle is the default although Patrol is listed first, so a start taken from the order of the list
// would show. Fly and Fly2 share a clip and follow each other on the same trigger, which tells
// whether one setting is used up by one transition. Strong is entered above 0.5 and left below
// 0.2, with a gap between in which nothing changes. Only Idle -> Run has a duration, so it is the
// only switch that blends. Many tests work out their numbers from the lengths and speeds given
// here.
const char* kController = R"({
  "parameters": [
    {"name": "Run", "type": "bool"},
    {"name": "Die", "type": "bool"},
    {"name": "Hide", "type": "bool"},
    {"name": "fly", "type": "trigger"},
    {"name": "resetRun", "type": "trigger"},
    {"name": "attack", "type": "trigger"},
    {"name": "power", "type": "float", "default": 0.25},
    {"name": "level", "type": "int", "default": 1}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Patrol", "clip": "patrol", "length": 1.0,
     "transitions": [{"to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "Hide"}]}]},
    {"name": "Idle", "clip": "idle_clip", "length": 1.0,
     "transitions": [
       {"to": "Run", "duration": 0.25, "conditions": [{"parameter": "Run", "mode": "true"}]},
       {"to": "Fly", "conditions": [{"parameter": "fly"}]},
       {"to": "Strong", "conditions": [{"parameter": "power", "mode": "greater", "value": 0.5}]},
       {"to": "Level2", "conditions": [{"parameter": "level", "mode": "equals", "value": 2}]}
     ]},
    {"name": "Run", "clip": "run", "length": 0.5,
     "transitions": [
       {"to": "Idle", "conditions": [{"parameter": "Run", "mode": "false"}]},
       {"to": "Attack", "conditions": [{"parameter": "attack"}]}
     ]},
    {"name": "Fly", "clip": "fly",
     "transitions": [
       {"to": "Fly2", "conditions": [{"parameter": "fly"}]},
       {"to": "Run", "conditions": [{"parameter": "resetRun"}]}
     ]},
    {"name": "Fly2", "clip": "fly"},
    {"name": "Attack", "clip": "slash", "loop": false, "length": 0.5,
     "transitions": [{"to": "Run", "exitTime": 1.0}]},
    {"name": "Strong", "clip": "strong",
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "power", "mode": "less", "value": 0.2}]}]},
    {"name": "Level2", "clip": "level2", "speed": 2.0,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "level", "mode": "notEquals", "value": 2}]}]},
    {"name": "Die", "clip": "die", "loop": false, "length": 2.0}
  ],
  "anyState": [
    {"to": "Die", "conditions": [{"parameter": "Die", "mode": "true"}]}
  ]
})";

// Each test gets a fixture of its own, and with it a new world and an empty log, so log counts
// start from zero.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { content.write("Animators/Test", kController); }

    // The figure stays in the world after the test moves on to another, so a test that spawns in a
    // loop keeps stepping the earlier ones as well.
    Animator* spawn(const std::string& controller = "Animators/Test") {
        Entity* e = content.world().createEntity("Figure");
        auto* a = e->addComponent<Animator>();
        a->setController(controller);
        return a;
    }

    test::ScratchWorld content;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithParameterDefaults) {
    Animator* a = spawn();
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_EQ(a->currentClipName(), "idle_clip");  // the clip, not the state name
    // Nothing plays at index 1: the answer is an empty name, and the empty log below shows that
    // asking is no fault.
    EXPECT_EQ(a->currentClipName(1), "");
    EXPECT_FALSE(a->getBool("Run"));
    EXPECT_FLOAT_EQ(a->getFloat("power"), 0.25f);
    EXPECT_EQ(a->getInteger("level"), 1);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_TRUE(content.logs.empty());
}

TEST_F(AnimatorTest, ControllerSetAfterAddingTheComponentIsStillUsed) {
    Entity* e = content.world().createEntity("Late");
    auto* a = e->addComponent<Animator>();  // Awake runs before the field is set
    a->setController("Animators/Test");
    a->setBool("Run", true);
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Run");
    // Waking up without a controller is not a fault, so it must leave no line.
    EXPECT_TRUE(content.logs.empty());
}

TEST_F(AnimatorTest, ANewControllerPathResetsStateAndParametersTheSamePathKeepsThem) {
    // The same content under a second path, so the reset below can only come from the path having
    // changed.
    content.write("Animators/Other", kController);
    Animator* a = spawn();
    a->setBool("Run", true);
    content.steps(1, kDt);
    a->setController("Animators/Test");  // unchanged: keeps playing
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_TRUE(a->getBool("Run"));
    a->setController("Animators/Other");
    EXPECT_EQ(a->controller(), "Animators/Other");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->getBool("Run"));
}

TEST_F(AnimatorTest, BoolConditionsSwitchOnTheNextAnimationStepBothWays) {
    Animator* a = spawn();
    a->setBool("Run", true);
    EXPECT_EQ(a->currentStateName(), "Idle");  // nothing moves before the frame's animation step
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(a->currentClipName(), "run");
    content.steps(2, kDt);  // the 0.25 s blend ends
    // Set only now because a running blend holds transitions back: one step after the switch to
    // Run, this would not yet have led to Idle.
    a->setBool("Run", false);
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedWhenItsTransitionFires) {
    Animator* a = spawn();
    a->setTrigger("fly");
    content.steps(1, kDt);
    ASSERT_EQ(a->currentStateName(), "Fly");
    // Fly is entered without a blend, so nothing but the used-up trigger keeps it from going on to
    // Fly2 in these steps.
    content.steps(3, kDt);
    EXPECT_EQ(a->currentStateName(), "Fly") << "the same trigger must not fire Fly -> Fly2 as well";
    a->setTrigger("fly");
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Fly2");
}

TEST_F(AnimatorTest, UnusedTriggerWaitsForAStateThatUsesItUnlessReset) {
    Animator* a = spawn();
    a->setTrigger("resetRun");  // Idle has no transition on it
    content.steps(3, kDt);
    a->setTrigger("fly");
    // resetRun is already set when Fly is entered, yet this step takes one transition only; Fly is
    // left in the next one.
    content.steps(1, kDt);
    ASSERT_EQ(a->currentStateName(), "Fly");
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Run");

    Animator* b = spawn();
    b->setTrigger("resetRun");
    b->resetTrigger("resetRun");
    b->setTrigger("fly");
    // The first step enters Fly, and the other two give a resetRun that was still set the time to
    // lead on to Run.
    content.steps(3, kDt);
    EXPECT_EQ(b->currentStateName(), "Fly");
}

TEST_F(AnimatorTest, AnyStateTransitionReachesDieFromEveryStateAndDoesNotRestartIt) {
    for (const char* start : {"Idle", "Run", "Fly", "Attack", "Patrol"}) {
        SCOPED_TRACE(start);
        Animator* a = spawn();
        a->play(start);
        // From Run two transitions hold in the coming step: its own to Idle, as the parameter Run
        // is false, and the any-state one. Die has to win.
        a->setBool("Die", true);
        content.steps(1, kDt);
        ASSERT_EQ(a->currentStateName(), "Die");
        content.steps(4, kDt);
        EXPECT_EQ(a->currentStateName(), "Die");
        // The step that enters a state leaves it at time 0, so the four later ones count: 0.5 s of
        // a 2 s clip is 0.25. Die is still true throughout, and entering the state anew would put
        // the time back to 0.
        EXPECT_FLOAT_EQ(a->normalizedTime(), 4 * kDt / 2.0f);  // kept playing since it was entered
    }
}

TEST_F(AnimatorTest, ExitTimeOnANonLoopingClipReturnsWhenTheClipEnds) {
    Animator* a = spawn();
    a->play("Run");
    // Without this the first transition of Run, back to Idle, would hold and come before the one
    // to Attack.
    a->setBool("Run", true);
    a->setTrigger("attack");
    content.steps(1, kDt);
    ASSERT_EQ(a->currentStateName(), "Attack");
    EXPECT_EQ(a->currentClipName(), "slash");
    content.steps(3, kDt);  // 0.375 s of a 0.5 s clip
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_FLOAT_EQ(a->poseTime(), 0.375f);
    content.steps(1, kDt);  // 0.5 s: normalized time 1
    EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(AnimatorTest, FractionalExitTimeOnALoopWaitsForTheNextPass) {
    Animator* a = spawn();
    a->play("Patrol");
    content.steps(5, kDt);  // 0.625: the 0.5 point passed with Hide false
    // The condition counts only in a step that passes the exit point. Six more steps lead from
    // 0.625 to 1.375, short of the next pass at 1.5, so Hide changes nothing until the step after
    // them.
    a->setBool("Hide", true);
    content.steps(6, kDt);  // 1.375
    EXPECT_EQ(a->currentStateName(), "Patrol");
    EXPECT_FLOAT_EQ(a->poseTime(), 0.375f);  // wrapped into the second loop
    content.steps(1, kDt);  // 1.5 passes the exit point again
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, NumericConditions) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // Each row works on a new animator in Idle and gets a single step. Rows about leaving a state
    // go there with play() first, which needs no condition to hold.
    const std::vector<Case> cases = {
        {"float above the threshold", [](Animator& a) { a.setFloat("power", 0.6f); }, "Strong"},
        {"float equal to the threshold is not greater", [](Animator& a) { a.setFloat("power", 0.5f); }, "Idle"},
        {"float back below the lower threshold",
         [](Animator& a) {
             a.play("Strong");
             a.setFloat("power", 0.1f);
         },
         "Idle"},
        {"float between the thresholds stays",
         [](Animator& a) {
             a.play("Strong");
             // Too low to enter Strong (above 0.5) but not low enough to leave it (below 0.2).
             a.setFloat("power", 0.3f);
         },
         "Strong"},
        {"int equal", [](Animator& a) { a.setInteger("level", 2); }, "Level2"},
        {"int not equal", [](Animator& a) { a.setInteger("level", 3); }, "Idle"},
        {"int leaves by notEquals",
         [](Animator& a) {
             a.play("Level2");
             a.setInteger("level", 5);
         },
         "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Animator* a = spawn();
        c.set(*a);
        content.steps(1, kDt);
        EXPECT_EQ(a->currentStateName(), c.expected);
    }
}

TEST_F(AnimatorTest, PlayJumpsByNameAndUnknownNamesLogOnce) {
    Animator* a = spawn();
    a->play("Run");
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
    // Run is already the current state: playing it again still moves its time, to the normalized
    // time given.
    a->play("Run", 0.5f);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(a->poseTime(), 0.25f);  // half of the 0.5 s clip

    a->play("Nope");
    a->play("Nope");
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(content.logsContaining("no state 'Nope'"), 1);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTimeAndZeroFreezesIt) {
    Animator* a = spawn();
    a->setSpeed(2.0f);
    content.steps(2, kDt);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);  // 0.25 s x 2 on a 1 s clip

    // At its default of 1 the parameter would meet the notEquals condition of Level2 and send the
    // animator back to Idle in the first step.
    a->setInteger("level", 2);
    a->play("Level2");  // state speed 2 on top
    // 0.125 s x 2 for the animator x 2 for the state is 0.5 s, and a state that gives no length
    // counts as 1 s long.
    content.steps(1, kDt);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);

    a->setSpeed(0.0f);
    a->play("Attack");
    // 1.25 s in all, well beyond the 0.5 s clip, had time been running.
    content.steps(10, kDt);
    EXPECT_EQ(a->currentStateName(), "Attack") << "a frozen clip never reaches its exit time";
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, BlendReportsThePreviousStateAndHoldsTransitionsUntilItEnds) {
    Animator* a = spawn();
    content.steps(2, kDt);  // Idle at 0.25
    a->setBool("Run", true);
    // Idle first plays on to 0.375 and then hands over, so the blend starts at weight 0 with Run
    // at time 0.
    content.steps(1, kDt);
    ASSERT_EQ(a->currentStateName(), "Run");
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->previousStateName(), "Idle");
    EXPECT_EQ(a->previousClipName(), "idle_clip");
    EXPECT_FLOAT_EQ(a->blendWeight(), 0.0f);
    EXPECT_FLOAT_EQ(a->previousPoseTime(), 0.375f);

    a->setBool("Run", false);  // would go back at once without the blend
    // Both states play on during the blend: Idle from 0.375 to 0.5, Run from 0 to 0.125. The
    // weight is the part of the blend that has passed, 0.125 of 0.25 s.
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_FLOAT_EQ(a->blendWeight(), 0.5f);
    EXPECT_FLOAT_EQ(a->previousPoseTime(), 0.5f);
    EXPECT_FLOAT_EQ(a->poseTime(), 0.125f);

    content.steps(1, kDt);  // blend over, and the held condition fires in the same step
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->isInTransition());
    // Run -> Idle has no duration, so there is no new blend and Idle has its full weight at once.
    EXPECT_FLOAT_EQ(a->blendWeight(), 1.0f);
}

TEST_F(AnimatorTest, WrongNamesAndKindsLogOncePerNameAndChangeNothing) {
    Animator* a = spawn();
    Animator* b = spawn();
    a->setBool("Nope", true);
    a->setBool("Nope", false);
    // Asked of the other animator, which uses the same controller: the name has been reported by
    // then, and the count below stays at 1.
    b->getBool("Nope");
    a->setFloat("Other", 1.0f);
    a->setTrigger("Run");  // a bool, not a trigger
    a->setTrigger("Run");
    EXPECT_EQ(content.logsContaining("no parameter 'Nope'"), 1);
    EXPECT_EQ(content.logsContaining("no parameter 'Other'"), 1);
    EXPECT_EQ(content.logsContaining("'Run'"), 1);
    EXPECT_FALSE(a->getBool("Nope"));
    // A refused setTrigger must not switch the bool on either, or the step below would lead to
    // Run.
    EXPECT_FALSE(a->getBool("Run"));
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParametersArePerAnimatorWhileTheControllerIsShared) {
    Animator* a = spawn();
    Animator* b = spawn();
    // Both hold the same object, so nothing that changes while one animator plays may be stored in
    // the controller data.
    EXPECT_EQ(a->controllerData(), b->controllerData());
    a->setBool("Run", true);
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_EQ(b->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, OnlyActiveEnabledAnimatorsAdvance) {
    Animator* off = spawn();
    off->setEnabled(false);
    Animator* hidden = spawn();
    hidden->entity().setActive(false);
    // The control: it gets the same two steps as the disabled component and the inactive entity,
    // and alone moves on.
    Animator* on = spawn();
    content.steps(2, kDt);
    EXPECT_FLOAT_EQ(on->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(off->normalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(hidden->normalizedTime(), 0.0f);
}

// The system keeps awake animators' playback in reused slots: state must follow its animator
// through pauses, deaths of others and newcomers taking their place.
TEST_F(AnimatorTest, AnimatorsComingAndGoingKeepTheirOwnPlayback) {
    Animator* paused = spawn();
    Entity* dying = &spawn()->entity();
    Animator* running = spawn();
    running->setSpeed(2.0f);
    content.steps(1, kDt);
    paused->setEnabled(false);
    // Created between the other two, so its going leaves a gap in the middle rather than at the
    // end.
    content.world().destroy(dying);
    content.steps(2, kDt);
    Animator* newcomer = spawn();
    paused->setEnabled(true);
    // Set on the newcomer alone; the paused animator, back in the same step, must stay in Idle.
    newcomer->setBool("Run", true);
    content.steps(1, kDt);
    EXPECT_FLOAT_EQ(paused->normalizedTime(), 0.25f) << "two steps lost while disabled";
    // Four steps of 0.25 s on a 1 s loop. The result is 1 and not 0, since normalizedTime counts
    // on over the loops while poseTime wraps.
    EXPECT_FLOAT_EQ(running->normalizedTime(), 1.0f);
    EXPECT_EQ(newcomer->currentStateName(), "Run");
    EXPECT_EQ(paused->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, MissingControllerLogsOnceAndAnswersSafely) {
    Animator* a = spawn("Animators/Missing");
    Animator* b = spawn("Animators/Missing");
    a->setBool("Run", true);
    a->setTrigger("fly");
    // Playing a state of a controller that is not there adds no further line with its path, as the
    // count of 2 below shows.
    b->play("Run");
    content.steps(2, kDt);
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_EQ(a->currentClipName(), "");
    EXPECT_FALSE(a->getBool("Run"));
    EXPECT_FLOAT_EQ(a->poseTime(), 0.0f);
    EXPECT_EQ(content.logsContaining("Animators/Missing"), 2);  // cannot be loaded + parameters ignored
}

TEST_F(AnimatorTest, FaultyControllerEntriesAreLoggedAndLeftOut) {
    // Each faulty entry has one fault of its own: an unknown type, an unknown target, a numeric
    // mode on a bool, an unknown parameter, neither condition nor exit time, and a negative
    // length. The last transition of A is sound.
    content.write("Animators/Broken", R"({
      "parameters": [{"name": "Run", "type": "bool"}, {"name": "x", "type": "colour"}],
      "states": [
        {"name": "A", "transitions": [
          {"to": "Nowhere", "conditions": [{"parameter": "Run"}]},
          {"to": "B", "conditions": [{"parameter": "Run", "mode": "greater", "value": 1}]},
          {"to": "B", "conditions": [{"parameter": "Ghost"}]},
          {"to": "B"},
          {"to": "B", "conditions": [{"parameter": "Run"}]}
        ]},
        {"name": "B", "length": -1}
      ]
    })");
    Animator* a = spawn("Animators/Broken");
    ASSERT_NE(a->controllerData(), nullptr);
    // A fault costs only the entry it is in: four of the five transitions go, while state A and
    // the sound one stay.
    EXPECT_EQ(a->controllerData()->states()[0].transitions.size(), 1u);
    EXPECT_FALSE(a->hasParameter("x"));
    // A piece of text for each fault, found in exactly one line, so no fault is passed over or
    // reported twice.
    for (const char* fault : {"'x'", "Nowhere", "mode does not fit", "Ghost", "needs conditions or an exit time",
                              "\"length\""}) {
        EXPECT_EQ(content.logsContaining(fault), 1) << fault;
    }
    for (const auto& line : content.logs) EXPECT_NE(line.find("Broken.json"), std::string::npos) << line;
    a->setBool("Run", true);
    content.steps(1, kDt);
    EXPECT_EQ(a->currentStateName(), "B");
    // The refused length of -1 gives way to 1 s, and state B itself is kept.
    EXPECT_FLOAT_EQ(a->currentClipLength(), 1.0f);
}

TEST_F(AnimatorTest, FieldsBindFromSceneJson) {
    std::vector<std::string> errors;
    Entity* e = SceneLoader::build(
        content.world(), "inline",
        nlohmann::json::parse(R"({"name": "Loaded", "components": [
            {"type": "Animator", "controller": "Animators/Test", "speed": 0.5}]})"),
        nullptr, errors);
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* a = e->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    content.steps(2, kDt);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // 0.25 s at the speed of 0.5 from the JSON; had that field not been bound, this would read
    // 0.25.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.125f);
}

}  // namespace
}  // namespace eng
