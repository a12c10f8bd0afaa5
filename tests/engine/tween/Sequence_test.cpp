/*
 * Runs tweens, pauses and callbacks placed on a shared timeline and checks both the positions and
 * the order in which callbacks fire. A sequence is built before its first frame, then the world
 * steps it, and it takes over control of the tweens added to it. The tests follow that control
 * through loops, kills, destroyed targets and refused additions. Callbacks made by note() write
 * their names into the events list, which serves as the record of order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/TweenTestSupport.h"

namespace eng {
namespace {

using tween_test::TweenWorldTest;

class SequenceTest : public TweenWorldTest {
protected:
    std::vector<std::string> events;
    std::function<void()> note(const std::string& what) {
        // The text is copied into the callback, since the argument is gone by the time the
        // callback runs.
        return [this, what] { events.push_back(what); };
    }
    float y() const { return box->transform().position().y; }
};

TEST_F(SequenceTest, AppendedItemsRunOneAfterAnotherInOrder) {
    Sequence s = tween::sequence()
                     .append(tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear).onComplete(note("x done")))
                     .appendCallback(note("callback"))
                     .append(tween::moveY(box, 4.0f, 0.5f).ease(Ease::Linear).onComplete(note("y done")))
                     .onComplete(note("sequence done"));
    // The callback takes no time, so the length is 0.5 + 0 + 0.5.
    EXPECT_FLOAT_EQ(s.duration(), 1.0f);
    frames(15);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    EXPECT_EQ(y(), 0.0f);  // the second tween has not started
    EXPECT_TRUE(events.empty());
    // Frame 45 is 0.75 s: the first tween has ended, the callback at 0.5 s has fired and the
    // second tween is half done.
    frames(30);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_NEAR(y(), 2.0f, 1e-3f);
    EXPECT_EQ(events, (std::vector<std::string>{"x done", "callback"}));
    frames(15);
    EXPECT_EQ(y(), 4.0f);
    // The last item reports its own completion before the sequence reports its own.
    EXPECT_EQ(events, (std::vector<std::string>{"x done", "callback", "y done", "sequence done"}));
    EXPECT_FALSE(s.active());
}

TEST_F(SequenceTest, EachTweenReadsItsStartWhenTheSequenceReachesIt) {
    // The relative tween has to start from 10, where the first one ends, to reach 15. Reading its
    // start at creation would give 0 + 5.
    tween::sequence()
        .append(tween::moveX(box, 10.0f, 0.5f))
        .append(tween::moveX(box, 5.0f, 0.5f).relative());
    frames(60);
    EXPECT_EQ(x(), 15.0f);
}

TEST_F(SequenceTest, JoinInsertAndIntervalPlaceItemsInTime) {
    // The join starts with the first move at 0, the interval stretches the end from 0.5 to 0.75,
    // and the pause callback sits there. The insertions use absolute times; the scale runs from
    // 0.5 to 0.75 and so adds no length.
    Sequence s = tween::sequence()
                     .append(tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear))
                     .join(tween::moveY(box, 10.0f, 0.5f).ease(Ease::Linear))
                     .appendInterval(0.25f)
                     .appendCallback(note("after the pause"))
                     .insertCallback(0.25f, note("a quarter in"))
                     .insert(0.5f, tween::scaleTo(box, 2.0f, 0.25f));
    EXPECT_FLOAT_EQ(s.duration(), 0.75f);
    // Frame 14 is 0.233 s, just short of the callback at 0.25 s, and frame 15 reaches it.
    frames(14);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a quarter in"}));
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    EXPECT_NEAR(y(), 5.0f, 1e-3f);  // joined: both run at once
    frames(30);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(events, (std::vector<std::string>{"a quarter in", "after the pause"}));
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartAndCompleteOnce) {
    int completions = 0;
    tween::sequence()
        .append(tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear))
        .appendCallback(note("cycle end"))
        .loops(2)
        .onComplete([&] { ++completions; });
    // 45 frames are one 30-frame cycle plus half of the next, so x is back at 5 and the cycle
    // callback has fired once.
    frames(45);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    EXPECT_EQ(events.size(), 1u);
    frames(15);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndEndOnTheStart) {
    tween::sequence()
        .append(tween::moveX(box, 10.0f, 0.5f).ease(Ease::Linear))
        .append(tween::moveY(box, 10.0f, 0.5f).ease(Ease::Linear))
        .loops(2, LoopType::Yoyo);
    // The way out takes 60 frames. The way back undoes the items in reverse, so y falls first
    // while x stays at 10.
    frames(75);  // a quarter into the way back: the second tween is halfway back
    EXPECT_EQ(x(), 10.0f);
    EXPECT_NEAR(y(), 5.0f, 1e-3f);
    frames(45);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(SequenceTest, KillingTheTargetKillsTheSequenceThatAnimatesIt) {
    Sequence s = tween::sequence()
                     .appendInterval(0.2f)
                     .append(tween::moveX(box, 10.0f, 0.5f))
                     .onComplete(note("done"));
    // The box counts as tweened even though the sequence is still in its opening pause.
    EXPECT_TRUE(tween::isTweening(box));
    frames(20);
    float stopped = x();
    // The result counts the sequence as one. The 20 frames before it cover the 0.2 s pause and
    // part of the move, so x stops midway.
    EXPECT_EQ(tween::kill(box), 1);
    frames(60);
    EXPECT_EQ(x(), stopped);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(tween::isTweening(box));
}

TEST_F(SequenceTest, KillWithCompletingRunsTheRestInOrder) {
    Sequence s = tween::sequence()
                     .append(tween::moveX(box, 10.0f, 0.5f).onComplete(note("x done")))
                     .appendCallback(note("callback"))
                     .append(tween::moveY(box, 4.0f, 0.5f).onComplete(note("y done")))
                     .onComplete(note("sequence done"));
    frames(10);
    // The first tween is under way and the second has not begun; completing must bring both to
    // their ends and fire the outstanding callbacks in timeline order.
    s.kill(true);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(y(), 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"x done", "callback", "y done", "sequence done"}));
    frames(60);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SequenceTest, DestroyedTargetEndsTheWholeSequenceSilently) {
    Entity* other = world.createEntity("other");
    tween::sequence()
        .append(tween::moveX(box, 10.0f, 0.5f))
        .append(tween::moveX(other, 10.0f, 0.5f))
        .appendCallback(note("callback"))
        .onComplete(note("done"));
    frames(10);
    // The box goes while its own tween is running, so the item for the other entity must never
    // start, though its target is alive.
    world.destroy(box);
    frames(90);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(other->transform().position().x, 0.0f);
    EXPECT_FALSE(tween::isTweening(other));
}

TEST_F(SequenceTest, TweensInASequenceBelongToIt) {
    Tween inner = tween::moveX(box, 10.0f, 0.5f);
    Sequence s = tween::sequence().append(inner);
    // Once appended, the inner handle stays active until the sequence has finished with it.
    EXPECT_TRUE(inner.active());
    inner.kill();  // refused: the sequence controls it
    EXPECT_FALSE(logLines.empty());
    frames(30);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_FALSE(inner.active());
    EXPECT_FALSE(s.active());
}

TEST_F(SequenceTest, StartedSequencesAndPlayingTweensCannotBeAdded) {
    Tween playing = tween::moveY(box, 1.0f, 1.0f);
    Sequence s = tween::sequence().append(tween::moveX(box, 10.0f, 0.5f));
    // One frame starts the sequence, and after that its timeline is closed to additions.
    frames(1);
    s.append(tween::wait(1.0f));
    tween::sequence().append(playing);
    // One message for each refusal: the late append and the tween that was already playing.
    // Neither may be disturbed, so the duration stays 0.5 and the playing tween carries on.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);
    EXPECT_TRUE(playing.active());
}

}  // namespace
}  // namespace eng
