// Delayed calls by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// Checks when calls queued by operation name run, and what stops them. Each Bell operation writes
// its name and the current frame count into a log owned by the fixture, so an entry such as
// knock@3 checks order and timing at once. The tests queue calls with Invoke, advance the world
// with Run and compare the log.
constexpr double FRAME = 1.0 / 60.0;

struct Bell : Component {
    static void DeclareType(ComponentType& type) {
        type.SetName("Bell");
        type.AddOperation("Ring", &Bell::Ring);
        type.AddOperation("Knock", &Bell::Knock);
    }
    // Make sets this right after adding the component; Ring and Knock dereference it unchecked, so
    // it must be set before either runs.
    std::vector<std::string>* log = nullptr;
    void Ring() { log->push_back("ring@" + std::to_string(world().time().frameCount())); }
    void Knock() { log->push_back("knock@" + std::to_string(world().time().frameCount())); }
};

struct DelayedCallTest : testing::Test {
    std::vector<std::string> log;
    World world;
    // Must stay declared after log and world: members initialise in declaration order, and Make
    // uses both.
    Bell& bell = Make();
    Bell& Make() {
        auto& b = world.CreateObject("bell").AddComponent<Bell>();
        b.log = &log;
        return b;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Tick(FRAME);
    }
};

TEST_F(DelayedCallTest, RunsAfterItsDelayInGameTimeEarliestFirst) {
    bell.Invoke("Ring", 0.1f);    // due at frame 6
    bell.Invoke("Knock", 0.05f);  // due at frame 3
    bell.Invoke("Ring", 0.1f);    // the same name twice: two calls
    Run(10);
    EXPECT_THAT(log, ElementsAre("knock@3", "ring@6", "ring@6"));
}

TEST_F(DelayedCallTest, CancelOneNameOrAll) {
    bell.Invoke("Ring", 0.1f);
    bell.Invoke("Knock", 0.1f);
    EXPECT_TRUE(bell.IsInvoking("Ring"));
    bell.CancelInvoke("Ring");
    EXPECT_FALSE(bell.IsInvoking("Ring"));
    EXPECT_TRUE(bell.IsInvoking());
    Run(10);
    EXPECT_THAT(log, ElementsAre("knock@6"));
    bell.Invoke("Ring", 0.1f);
    bell.Invoke("Knock", 0.1f);
    bell.CancelInvoke();
    Run(10);
    // The log was not cleared, so its one entry is the earlier knock@6 and neither later call ran.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DelayedCallTest, HiddenObjectsStillGetThemDestroyedOnesDoNot) {
    bell.Invoke("Ring", 0.05f);
    bell.gameObject().SetActive(false);
    Bell& other = Make();
    other.Invoke("Knock", 0.05f);
    world.Destroy(other.gameObject());
    Run(5);
    EXPECT_THAT(log, ElementsAre("ring@3"));
    // Ring has run and Knock went with its destroyed object, so nothing may stay queued.
    EXPECT_EQ(world.delayedCalls().count(), 0u);
}

TEST_F(DelayedCallTest, ACallMadeFromADueCallWaitsForALaterPhase) {
    struct Chain : Component {
        static void DeclareType(ComponentType& type) { type.AddOperation("Again", &Chain::Again); }
        int calls = 0;
        void Again() {
            ++calls;
            Invoke("Again", 0.0f);
        }
    };
    auto& chain = world.CreateObject().AddComponent<Chain>();
    chain.Invoke("Again", 0.0f);
    Run(3);
    EXPECT_EQ(chain.calls, 3) << "one call a frame, not an endless loop inside one phase";
}

TEST_F(DelayedCallTest, CancellingAnotherDueCallFromInsideOneStopsIt) {
    struct Canceller : Component {
        static void DeclareType(ComponentType& type) {
            type.AddOperation("First", &Canceller::First);
            type.AddOperation("Second", &Canceller::Second);
        }
        std::vector<std::string>* log;
        void First() {
            log->push_back("first");
            CancelInvoke("Second");
        }
        void Second() { log->push_back("second"); }
    };
    auto& c = world.CreateObject().AddComponent<Canceller>();
    c.log = &log;
    // At 60 frames a second 0.02 s falls between frames 1 and 2, so both calls come due together
    // in frame 2. First was queued first and runs first, while Second is already due.
    c.Invoke("First", 0.02f);
    c.Invoke("Second", 0.02f);
    Run(3);
    EXPECT_THAT(log, ElementsAre("first"));
}

TEST_F(DelayedCallTest, AnUnknownNameIsLoggedWithTheTypeAndNothingRuns) {
    // Set up before the Invoke, so the message is caught whether it is logged at once or when the
    // call comes due.
    LogCapture capture;
    bell.Invoke("Rnig", 0.0f);
    Run(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains("Bell"));
    EXPECT_TRUE(capture.Contains("'Rnig'"));
}

}  // namespace
