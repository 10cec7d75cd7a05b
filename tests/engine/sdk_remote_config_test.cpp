// The remote-configuration stand-in: its settings, the results of a fetch for each status,
// activation, typed reads, and delivery only from a later advance of its clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/sdk/RemoteConfig.h"

using engine::RemoteConfig;
using nlohmann::json;

namespace {

// The service under test is one process-wide object, so a Reset runs on both sides of every test.
// Without it, settings, active values or a callback holding references to a finished test's locals
// would carry over into the next one.
class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() { config().Reset(); }
    ~RemoteConfigTest() override { config().Reset(); }
    static RemoteConfig& config() { return RemoteConfig::Global(); }
    // ASSERT_TRUE returns from this helper alone. A refused setting marks the test as failed and
    // prints the error text, but the calling test body still runs on.
    void Configure(const json& settings) {
        std::string error;
        ASSERT_TRUE(config().Configure(settings, error)) << error;
    }
};

TEST_F(RemoteConfigTest, BadSettingsAreRefusedWithTheKeyNamedAndChangeNothing) {
    struct Case {
        const char* settings;
        // A piece of text that must occur somewhere in the error message, not the whole message.
        const char* named;
    };
    // Each row breaks one rule. A bad entry inside the values object must be reported under its
    // own key, a reason is refused beside the status success, and a misspelled key is an error
    // rather than being ignored.
    const Case cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"available": "yes"})", "'available'"},
        {R"({"status": "ok"})", "'status'"},
        {R"({"status": 1})", "'status'"},
        {R"({"status": "failure", "reason": "slow"})", "'reason'"},
        {R"({"status": "success", "reason": "error"})", "'reason'"},
        {R"({"latency": -1})", "'latency'"},
        {R"({"latency": "1"})", "'latency'"},
        {R"({"values": [1]})", "'values'"},
        {R"({"values": {"CAP_SHOW_AD": [45]}})", "'CAP_SHOW_AD'"},
        {R"({"values": {"AOA_OPEN": null}})", "'AOA_OPEN'"},
        {R"({"statsu": "success"})", "'statsu'"},
    };
    // Good settings go in first so that any change made by a refused call would show at the end.
    // Losing them would lose k, and falling back to the default latency would hold the fetch back
    // at Advance(0.0).
    Configure(json{{"latency", 0.0}, {"values", {{"k", 7}}}});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(config().Configure(json::parse(c.settings), error)) << c.settings;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.settings << " -> " << error;
    }
    // The good settings are still the ones in use.
    std::optional<RemoteConfig::TaskResult> result;
    config().FetchAsync(0, [&](RemoteConfig::TaskResult r) { result = r; });
    // Both requests are queued before the single advance below. Reading k as 7 afterwards requires
    // the fetch to finish ahead of the activation within that same advance.
    config().ActivateAsync(nullptr);
    config().Advance(0.0);
    EXPECT_EQ(result, RemoteConfig::TaskResult::Completed);
    EXPECT_EQ(config().GetDouble("k"), 7.0);
}

TEST_F(RemoteConfigTest, DefaultsAreAvailableAndSuccessfulWithNoValuesAfterASmallLatency) {
    std::optional<RemoteConfig::DependencyStatus> deps;
    std::optional<RemoteConfig::TaskResult> fetched;
    config().CheckAndFixDependenciesAsync([&](RemoteConfig::DependencyStatus s) { deps = s; });
    config().FetchAsync(0, [&](RemoteConfig::TaskResult r) { fetched = r; });
    EXPECT_FALSE(deps) << "results never arrive inside the asking call";
    // The dependency check is delivered by now but the fetch is not, and a further 0.06 s brings
    // it. Together the two advances place the default latency above 0.05 s and at or below 0.11 s.
    config().Advance(0.05);
    EXPECT_EQ(deps, RemoteConfig::DependencyStatus::Available);
    EXPECT_FALSE(fetched) << "the fetch takes its latency";
    config().Advance(0.06);
    EXPECT_EQ(fetched, RemoteConfig::TaskResult::Completed);
    EXPECT_EQ(config().info().lastFetchStatus, RemoteConfig::LastFetchStatus::Success);
    EXPECT_FALSE(config().HasValue("AOA_OPEN"));
}

TEST_F(RemoteConfigTest, UnavailableSdkFailsTheDependencyCheck) {
    Configure(json{{"available", false}});
    std::optional<RemoteConfig::DependencyStatus> deps;
    config().CheckAndFixDependenciesAsync([&](RemoteConfig::DependencyStatus s) { deps = s; });
    // An advance of zero length is enough, because the dependency check waits for the next advance
    // and not for the fetch latency.
    config().Advance(0.0);
    EXPECT_EQ(deps, RemoteConfig::DependencyStatus::UnavailableOther);
}

TEST_F(RemoteConfigTest, EachStatusEndsTheFetchItsOwnWayAndOnlySuccessBringsValues) {
    using R = RemoteConfig;
    struct Case {
        json settings;
        R::TaskResult task;
        R::LastFetchStatus status;
        R::FetchFailureReason reason;
        const char* event;
        // Whether the configured values can be read once the fetch has been followed by an
        // activation.
        bool valuesActive;
    };
    const json values = {{"CAP_SHOW_AD", 45}, {"AOA_OPEN", false}};
    // The task result alone does not tell whether values arrived: a pending fetch also ends as
    // Completed. A canceled one is recorded as a Failure with reason Unknown, and a failure given
    // without a reason counts as Error.
    const Case cases[] = {
        {{{"status", "success"}},
         R::TaskResult::Completed,
         R::LastFetchStatus::Success,
         R::FetchFailureReason::None,
         "success",
         true},
        {{{"status", "failure"}},
         R::TaskResult::Faulted,
         R::LastFetchStatus::Failure,
         R::FetchFailureReason::Error,
         "failure",
         false},
        {{{"status", "failure"}, {"reason", "throttled"}},
         R::TaskResult::Faulted,
         R::LastFetchStatus::Failure,
         R::FetchFailureReason::Throttled,
         "failure",
         false},
        {{{"status", "failure"}, {"reason", "error"}},
         R::TaskResult::Faulted,
         R::LastFetchStatus::Failure,
         R::FetchFailureReason::Error,
         "failure",
         false},
        {{{"status", "pending"}},
         R::TaskResult::Completed,
         R::LastFetchStatus::Pending,
         R::FetchFailureReason::None,
         "pending",
         false},
        {{{"status", "canceled"}},
         R::TaskResult::Canceled,
         R::LastFetchStatus::Failure,
         R::FetchFailureReason::Unknown,
         "canceled",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        // The rows share one service, so each starts from a clean one. This sets the clock back to
        // 0, which the fetch time of 1.5 below relies on, and removes the values that the success
        // row made active.
        config().Reset();
        json settings = c.settings;
        // Failing rows are given the values too, so their absence after activation comes from the
        // status and not from empty settings.
        settings["values"] = values;
        settings["latency"] = 0.5;
        Configure(settings);
        std::vector<std::string> events;
        config().SetEventListener([&](const std::string& s) { events.push_back(s); });
        std::optional<R::TaskResult> task;
        config().Advance(1.0);  // the fetch time is the service's clock when it ends
        config().FetchAsync(0, [&](R::TaskResult r) { task = r; });
        config().Advance(0.5);
        // An empty optional never equals a value, so this also fails when no result came. It stops
        // the test there, since the fetch info below would then describe no finished fetch.
        ASSERT_EQ(task, c.task);
        EXPECT_EQ(config().info().lastFetchStatus, c.status);
        EXPECT_EQ(config().info().lastFetchFailureReason, c.reason);
        // The clock stood at 1.0 when the fetch was asked for and the latency adds 0.5. A stamp
        // taken at the time of asking would read 1.0. Failed and canceled fetches are stamped as
        // well.
        EXPECT_DOUBLE_EQ(config().info().fetchTime, 1.5);
        if (c.reason == R::FetchFailureReason::Throttled) {
            EXPECT_GT(config().info().throttledEndTime, 1.5);
        }
        EXPECT_FALSE(config().HasValue("CAP_SHOW_AD")) << "nothing is active before activation";

        config().ActivateAsync(nullptr);
        config().Advance(0.0);
        EXPECT_EQ(config().HasValue("CAP_SHOW_AD"), c.valuesActive);
        // The activated event is expected in every row, even where the activation had no values to
        // bring in.
        EXPECT_EQ(events, (std::vector<std::string>{c.event, "activated"}));
    }
}

TEST_F(RemoteConfigTest, ActivationReportsWhetherAnythingChanged) {
    Configure(json{{"latency", 0}, {"values", {{"CAP_SHOW_AD", 30}}}});
    std::vector<bool> changed;
    // One full round at zero latency. The first advance completes the fetch before the activation
    // is asked for, and the second delivers the activation's answer.
    auto activate = [&] {
        config().FetchAsync(0, nullptr);
        config().Advance(0);
        config().ActivateAsync([&](bool c) { changed.push_back(c); });
        config().Advance(0);
    };
    activate();
    activate();  // the same values again
    Configure(json{{"latency", 0}, {"values", {{"CAP_SHOW_AD", 60}}}});
    activate();
    config().ActivateAsync([&](bool c) { changed.push_back(c); });  // nothing new fetched
    config().Advance(0);
    // In order: 30 replaces nothing, so true; 30 again is no change, so false; 60 replaces 30, so
    // true; the last activation has no new fetch behind it, so false.
    EXPECT_EQ(changed, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(config().GetDouble("CAP_SHOW_AD"), 60.0);
}

TEST_F(RemoteConfigTest, ValuesReadAsEachKind) {
    struct Case {
        const char* key;
        bool asBool;
        double asDouble;
        const char* asText;
    };
    Configure(json{{"latency", 0},
                   {"values",
                    {{"t", true},
                     {"f", false},
                     {"n", 45.5},
                     {"zero", 0},
                     {"sTrue", "TRUE"},
                     {"sOne", "1"},
                     {"sNum", "12.5"},
                     {"sWord", "maybe"}}}});
    config().FetchAsync(0, nullptr);
    config().Advance(0);
    config().ActivateAsync(nullptr);
    config().Advance(0);
    // Text and numbers convert by different rules. The number 45.5 is true because it is not zero,
    // while the text 12.5 reads as a number but not as true. The text TRUE is true in any case yet
    // gives 0 as a number. A missing key gives false, 0 and empty text.
    const Case cases[] = {
        {"t", true, 1.0, "true"},      {"f", false, 0.0, "false"},     {"n", true, 45.5, "45.5"},
        {"zero", false, 0.0, "0"},     {"sTrue", true, 0.0, "TRUE"},   {"sOne", true, 1.0, "1"},
        {"sNum", false, 12.5, "12.5"}, {"sWord", false, 0.0, "maybe"}, {"missing", false, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(config().GetBool(c.key), c.asBool);
        EXPECT_DOUBLE_EQ(config().GetDouble(c.key), c.asDouble);
        EXPECT_EQ(config().GetString(c.key), c.asText);
    }
}

TEST_F(RemoteConfigTest, WorkAskedForInsideACallbackWaitsForTheNextAdvance) {
    Configure(json{{"latency", 0}, {"values", {{"AOA_OPEN", false}}}});
    bool activated = false;
    // The callback runs in the middle of an advance. What it queues is left for the next one even
    // at zero latency, so a callback that keeps asking for more work cannot keep a single advance
    // going for ever.
    config().FetchAsync(0, [&](RemoteConfig::TaskResult) {
        config().ActivateAsync([&](bool) { activated = true; });
    });
    config().Advance(0);
    EXPECT_FALSE(activated);
    config().Advance(0);
    EXPECT_TRUE(activated);
}

TEST_F(RemoteConfigTest, ResetDropsPendingResultsValuesAndTheListener) {
    Configure(json{{"latency", 0}, {"values", {{"k", 1}}}});
    config().FetchAsync(0, nullptr);
    config().Advance(0);
    config().ActivateAsync(nullptr);
    config().Advance(0);
    // One counter serves both the listener and the fetch callback, so a final count of zero shows
    // that neither ran.
    int calls = 0;
    config().SetEventListener([&](const std::string&) { ++calls; });
    config().FetchAsync(0, [&](RemoteConfig::TaskResult) { ++calls; });
    config().Reset();
    config().Advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(config().HasValue("k"));
    // The clock starts again from zero at the Reset and still moves with each advance.
    EXPECT_EQ(config().now(), 10.0);
}

TEST_F(RemoteConfigTest, TheDriverDeliversResultsInTheFramesOfItsWorld) {
    Configure(json{{"latency", 0.05}});
    int frameOfResult = 0;
    // Shared with the callback by reference, so the callback records the number of the tick during
    // which it runs.
    int frame = 0;
    {
        engine::World world;
        // This call is what ties the service to the world's ticks; the test itself never calls
        // Advance.
        world.Service<engine::RemoteConfigDriver>();
        config().FetchAsync(0, [&](RemoteConfig::TaskResult) { frameOfResult = frame; });
        for (frame = 1; frame <= 5; ++frame) world.Tick(0.02);
    }
    EXPECT_EQ(frameOfResult, 3);  // 0.06 s of unscaled time is the first to reach 0.05
    // With the world gone nothing advances the service any more.
    bool late = false;
    // This request is still pending when the test ends. The fixture's closing Reset drops it, so
    // no later test can deliver it into a local that is gone.
    config().FetchAsync(0, [&](RemoteConfig::TaskResult) { late = true; });
    engine::World other;
    other.Tick(0.5);
    EXPECT_FALSE(late);
}

}  // namespace
