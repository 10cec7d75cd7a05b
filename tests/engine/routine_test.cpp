// Timed routines: when they run, when they resume, and when they stop for good.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// Steps a World by hand, a 60th of a second per Tick, and reads how far its coroutine routines got
// from the strings they append to a shared log. The fixture owns that log and a component whose
// routines write to it through a pointer. A typical test starts a routine, ticks, and checks which
// entries were added. Starting a routine can already log something before the first tick, so tests
// count that entry or clear the log.
constexpr double FRAME = 1.0 / 60.0;

struct Script : Component {
    std::vector<std::string>* log = nullptr;
    Routine Steps() {
        WaitForSeconds tick{0.1f};  // one wait object, reused
        log->push_back("a");
        co_await tick;
        log->push_back("b");
        co_await tick;
        log->push_back("c");
        co_await NextFrame{};
        log->push_back("d");
    }
    Routine Forever() {
        for (;;) {
            log->push_back("tick");
            co_await NextFrame{};
        }
    }
};

struct RoutineTest : testing::Test {
    // The order of these members matters: Make() runs while script is initialised and uses log and
    // world, so both come first. On teardown the world goes before the log its components point
    // to.
    std::vector<std::string> log;
    World world;
    Script& script = Make();
    Script& Make() {
        auto& s = world.CreateObject("scripted").AddComponent<Script>();
        s.log = &log;
        return s;
    }
    int TicksUntil(std::size_t entries) {
        int frames = 0;
        // The cap keeps a routine that never logs from hanging the test: the result is then 1000
        // and the comparison fails.
        while (log.size() < entries && frames < 1000) {
            world.Tick(FRAME);
            ++frames;
        }
        return frames;
    }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenFollowsGameTime) {
    script.StartRoutine(script.Steps());
    EXPECT_THAT(log, ElementsAre("a")) << "runs inside StartRoutine up to the first wait";
    // Read as a double, 0.1f is slightly more than 0.1, so six frames of 1/60 fall just short of
    // it in exact arithmetic. The wait must still end on the sixth, not the seventh.
    EXPECT_EQ(TicksUntil(2), 6) << "0.1 s at 60 fps is six frames";
    EXPECT_EQ(TicksUntil(3), 6) << "the reused wait starts afresh";
    EXPECT_EQ(TicksUntil(4), 1);
    EXPECT_EQ(world.routines().count(), 0u) << "a finished routine is let go";
}

TEST_F(RoutineTest, WaitsStretchWithTheTimeScale) {
    world.time().SetTimeScale(0.5f);
    script.StartRoutine(script.Steps());
    // Each frame now counts for 1/120 s of game time, so 0.1 s takes 12 frames.
    EXPECT_EQ(TicksUntil(2), 12);
    world.time().SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) world.Tick(FRAME);
    EXPECT_EQ(log.size(), 2u) << "no game time passes at time scale 0";
}

TEST_F(RoutineTest, ResumesAfterUpdateAndBeforeLateUpdate) {
    struct Order : Component {
        std::vector<std::string>* log;
        void Update() override { log->push_back("update"); }
        void LateUpdate() override { log->push_back("late"); }
        Routine Wait() {
            co_await NextFrame{};
            log->push_back("routine");
        }
    };
    auto& o = world.CreateObject().AddComponent<Order>();
    o.log = &log;
    world.Tick(FRAME);
    o.StartRoutine(o.Wait());
    log.clear();
    world.Tick(FRAME);
    EXPECT_THAT(log, ElementsAre("update", "routine", "late"));
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
    bool ready = false;
    struct Waiter : Component {
        Routine Run(bool* flag, std::vector<std::string>* log) {
            auto ready = [flag] { return *flag; };
            co_await WaitUntil{ready};
            log->push_back("ready");
        }
    };
    auto& w = world.CreateObject().AddComponent<Waiter>();
    w.StartRoutine(w.Run(&ready, &log));
    for (int i = 0; i < 5; ++i) world.Tick(FRAME);
    EXPECT_TRUE(log.empty());
    ready = true;
    world.Tick(FRAME);
    EXPECT_THAT(log, ElementsAre("ready"));
}

TEST_F(RoutineTest, ARoutineStoppedWhileWaitingOnAPredicateLetsItGoOnce) {
    struct Waiter : Component {
        Routine Run(std::shared_ptr<int> token) {
            // The token stays 0, so this predicate never holds and the routine can end only by
            // being stopped. The capture adds an owner that lives as long as the suspended
            // routine.
            auto ready = [token] { return *token > 0; };
            co_await WaitUntil{ready};
        }
    };
    auto token = std::make_shared<int>(0);
    auto& w = world.CreateObject().AddComponent<Waiter>();
    w.StartRoutine(w.Run(token));
    world.Tick(FRAME);
    EXPECT_GT(token.use_count(), 1);
    world.Destroy(w.gameObject());
    world.Tick(FRAME);
    // Back to the test's own pointer: a leaked predicate would leave the count above 1, and
    // releasing it twice would take off one owner too many.
    EXPECT_EQ(token.use_count(), 1) << "the predicate and what it holds are released, once";
}

TEST_F(RoutineTest, StopsForGoodWhenHiddenOrDestroyedButNotWhenDisabled) {
    script.StartRoutine(script.Forever());
    world.Tick(FRAME);
    script.SetEnabled(false);
    world.Tick(FRAME);
    // One entry from StartRoutine and one from each of the two ticks.
    EXPECT_EQ(log.size(), 3u) << "a disabled component's routines go on";

    script.gameObject().SetActive(false);
    // No tick passes between hiding and showing, so the stop must take effect although no frame
    // ever sees the object hidden.
    script.gameObject().SetActive(true);
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_EQ(log.size(), 3u) << "hiding stopped it; showing does not resume it";

    Script& other = Make();
    other.StartRoutine(other.Forever());
    const std::size_t before = log.size();
    world.Destroy(other.gameObject());
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_EQ(log.size(), before);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, StopOneRoutineOrAllOfAComponent) {
    const RoutineId first = script.StartRoutine(script.Forever());
    script.StartRoutine(script.Forever());
    EXPECT_TRUE(world.routines().IsRunning(first));
    script.StopRoutine(first);
    EXPECT_FALSE(world.routines().IsRunning(first));
    log.clear();
    world.Tick(FRAME);
    EXPECT_EQ(log.size(), 1u);
    script.StopAllRoutines();
    world.Tick(FRAME);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndStartOthers) {
    struct SelfStopper : Component {
        std::vector<std::string>* log;
        Routine Child() {
            log->push_back("child");
            co_await NextFrame{};
            log->push_back("child again");
        }
        Routine Parent() {
            co_await NextFrame{};
            StartRoutine(Child());
            StopAllRoutines();             // stops itself and the child just started
            log->push_back("after stop");  // still runs: a body ends at its next wait
            co_await NextFrame{};
            log->push_back("never");
        }
    };
    auto& s = world.CreateObject().AddComponent<SelfStopper>();
    s.log = &log;
    s.StartRoutine(s.Parent());
    // The first tick runs the parent on to its next wait, with the child logging from inside
    // StartRoutine. The other three would bring out the later entries if either routine had
    // survived.
    for (int i = 0; i < 4; ++i) world.Tick(FRAME);
    EXPECT_THAT(log, ElementsAre("child", "after stop"));
}

TEST_F(RoutineTest, StartingOnAHiddenObjectIsRefusedWithALogLine) {
    LogCapture capture;
    script.gameObject().SetActive(false);
    EXPECT_FALSE(script.StartRoutine(script.Steps()));
    // Calling Steps() only creates the routine; its body doesn't run until it is started, or the
    // log would hold its first entry.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains("scripted"));
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALogLineNotTheGame) {
    struct Thrower : Component {
        Routine Run() {
            co_await NextFrame{};
            throw std::runtime_error("boom");
        }
    };
    LogCapture capture;
    auto& t = world.CreateObject("thrower").AddComponent<Thrower>();
    t.StartRoutine(t.Run());
    // The throw happens in this tick and must not come out of it; the next tick shows that the
    // world runs on.
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_TRUE(capture.Contains("thrower"));
    EXPECT_EQ(world.routines().count(), 0u);
}

}  // namespace
