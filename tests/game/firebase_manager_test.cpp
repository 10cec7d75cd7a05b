// The analytics front: every tracking operation's event and parameter, the remote values
// after each way a fetch can end, and the count of play days across dates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/time/DeviceClock.h"
#include "game/GameComponents.h"
#include "game/services/FireBaseManager.h"

using namespace game;
using nlohmann::json;

namespace {

// Seconds per tick; the default start of one second is 50 ticks.
constexpr double DT = 0.02;

// The process-wide services cleaned per test; the store in memory.
class FireBaseTest : public ::testing::Test {
protected:
    FireBaseTest() {
        // A fixture is built for every test, but component types are registered once per process;
        // the static's initializer runs only the first time.
        static const bool registered = [] {
            engine::RegisterEngineComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::RemoteConfig::Global().Reset();
        engine::AnalyticsSink::Global().Clear();
        // Property changes are copied into the fixture in the order they arrive, so tests can
        // check repeats as well as values.
        engine::AnalyticsSink::Global().SetPropertyListener(
            [this](const std::string& name, const std::string& value) {
                properties.emplace_back(name, value);
            });
        // Noon on the 5th: tests that leave the clock alone expect 5 as the last day played.
        EXPECT_TRUE(engine::DeviceClock::StartAt({2024, 3, 5, 12, 0, 0}));
    }
    ~FireBaseTest() override {
        // The listener holds this fixture's address and the sink outlives it, so it must be
        // removed before `properties` is destroyed.
        engine::AnalyticsSink::Global().SetPropertyListener(nullptr);
        engine::RemoteConfig::Global().Reset();
        engine::Prefs::Install(nullptr);
    }

    void Configure(const json& settings) {
        std::string error;
        // A fatal check here only leaves this helper; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(engine::RemoteConfig::Global().Configure(settings, error)) << error;
    }
    static void Run(engine::World& world, double seconds) {
        const long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) world.Tick(DT);
    }

    engine::PrefsStore store = engine::PrefsStore::Open("");
    std::vector<std::pair<std::string, std::string>> properties;
};

// One game start: a world with the front, started and run until the service has answered.
struct Start {
    engine::World world;
    // Owned by the world above, so it is good only as long as that world lives and the front is
    // not destroyed.
    FireBaseManager* fb;
    // With `init` false the front is neither initialised nor ticked and `seconds` has no effect,
    // so a test can set fields first and call `InitFireBase` itself.
    explicit Start(double seconds = 1.0, bool init = true) {
        fb = &world.CreateObject("Managers").AddComponent<FireBaseManager>();
        if (!init) return;
        fb->InitFireBase();
        for (long i = 0; i < std::lround(seconds / DT); ++i) world.Tick(DT);
    }
};

// Ad operations receive their type as a number: 0 is Interstitial, 1 is Reward, 2 is Banner. The
// others pass their text through unchanged. The front is never initialised here, so tracking must
// not depend on the remote service.
TEST_F(FireBaseTest, EveryTrackingOperationSendsItsEventWithOneNamedParameter) {
    struct Case {
        const char* op;
        engine::OperationArg arg;
        const char* event;
        const char* param;
        const char* value;
    };
    const Case cases[] = {
        {"TrackingLevelWin", std::string("7"), "Level_Win", "Level", "7"},
        {"TrackingLevelLose", std::string("12"), "Level_Lose", "Level", "12"},
        {"TrackingAdsShow", 0.0, "Show_Ads", "Ads_Type", "Interstitial"},
        {"TrackingAdsShow", 1.0, "Show_Ads", "Ads_Type", "Reward"},
        {"TrackingAdsNotShow", 1.0, "Not_Show_Ads", "Ads_Type", "Reward"},
        {"TrackingAdsNotShow", 0.0, "Not_Show_Ads", "Ads_Type", "Interstitial"},
        {"TrackingAdsFail", 2.0, "Load_Ads_Fail", "Ads_Type", "Banner"},
        {"TrackingRewardShowFail", 1.0, "Show_Reward_Ads_Fail", "Ads_Type", "Reward"},
        {"TrackingAdsClick", 2.0, "Click_Ads", "Ads_Type", "Banner"},
        {"TrackingClickNext", std::string("3"), "Click_Next", "Level", "3"},
        {"TrackingIAPClick", std::string("no_ads"), "IAP_Click", "Package", "no_ads"},
        {"TrackingIAPBought", std::string("coins_1"), "IAP_Bought", "Package", "coins_1"},
    };
    Start run(0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " -> " + c.value);
        // Emptied for each row, so that exactly one logged event proves the operation sent nothing
        // extra.
        engine::AnalyticsSink::Global().Clear();
        // Looked up by name and by the number of arguments, here one.
        const engine::Operation* op = run.fb->type().FindOperation(c.op, 1);
        ASSERT_NE(op, nullptr) << "declared by name";
        std::string error;
        // The argument is passed as a view of length one over the row's own value, with no copy.
        ASSERT_TRUE(op->Invoke(*run.fb, {&c.arg, 1}, error)) << error;
        const auto& logged = engine::AnalyticsSink::Global().logged();
        // Fatal, because the checks below read the first entry.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, c.event);
        EXPECT_EQ(logged[0].second, (engine::AnalyticsSink::Params{{c.param, c.value}}));
    }
}

// Only a fetch that ends in success may change the two fields; every other ending leaves them at
// true and 0. The log line tells those endings apart, since their field values are the same.
TEST_F(FireBaseTest, RemoteValuesApplyOnlyAfterASuccessfulFetchIsActivated) {
    struct Case {
        const char* name;
        json settings;
        bool aoaOpen;
        double capShowAd;
        const char* logLine;
    };
    // Both values differ from what the front starts with. The failing rows carry them too, so
    // unchanged fields there show that the values were held back and not that there were none.
    const json tuned = {{"AOA_OPEN", false}, {"CAP_SHOW_AD", 45}};
    const Case cases[] = {
        {"success", {{"values", tuned}}, false, 45.0, "Remote data loaded and ready"},
        {"success as texts",
         {{"values", {{"AOA_OPEN", "false"}, {"CAP_SHOW_AD", "30"}}}},
         false,
         30.0,
         "Fetch completed successfully!"},
        // No in-app defaults: keys the service leaves out read as false and 0.
        {"success without the keys",
         {{"values", json::object()}},
         false,
         0.0,
         "Remote data loaded and ready"},
        {"throttled",
         {{"status", "failure"}, {"reason", "throttled"}, {"values", tuned}},
         true,
         0.0,
         "Fetch throttled until "},
        {"error",
         {{"status", "failure"}, {"reason", "error"}, {"values", tuned}},
         true,
         0.0,
         "Fetch failed for unknown reason"},
        {"pending",
         {{"status", "pending"}, {"values", tuned}},
         true,
         0.0,
         "Latest Fetch call still pending."},
        {"canceled", {{"status", "canceled"}, {"values", tuned}}, true, 0.0, "Fetch canceled."},
        {"unavailable",
         {{"available", false}, {"values", tuned}},
         true,
         0.0,
         "could not resolve all dependencies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset first, then configured: the other way round would wipe the row's settings.
        engine::RemoteConfig::Global().Reset();
        Configure(c.settings);
        // Made before the front starts, so it holds this row's messages only.
        engine::LogCapture log;
        Start run(0.0, false);
        EXPECT_TRUE(run.fb->AOA_OPEN);
        EXPECT_EQ(run.fb->CAP_SHOW_AD, 0.0);
        run.fb->InitFireBase();
        // Two or three ticks, too few for the fetch to have ended, so the fields must still hold
        // their starting values.
        Run(run.world, 0.05);
        EXPECT_TRUE(run.fb->AOA_OPEN) << "nothing applies before the fetch ends";
        Run(run.world, 1.0);
        EXPECT_EQ(run.fb->AOA_OPEN, c.aoaOpen);
        EXPECT_EQ(run.fb->CAP_SHOW_AD, c.capShowAd);
        EXPECT_TRUE(log.Contains(c.logLine)) << log.text();
        // Another 250 ticks, ample time for a second attempt to show itself.
        Run(run.world, 5.0);
        EXPECT_EQ(run.fb->CAP_SHOW_AD, c.capShowAd) << "nothing is retried";
    }
}

TEST_F(FireBaseTest, AFailedFetchKeepsTheValuesTheSceneStored) {
    Configure({{"status", "failure"}, {"reason", "throttled"}});
    Start run(0.0, false);
    // Set to values the front does not start with, so a failed fetch that put the defaults back
    // would be noticed.
    run.fb->AOA_OPEN = false;
    run.fb->CAP_SHOW_AD = 20.0;
    run.fb->InitFireBase();
    Run(run.world, 1.0);
    EXPECT_FALSE(run.fb->AOA_OPEN);
    EXPECT_EQ(run.fb->CAP_SHOW_AD, 20.0);
}

// One failed check must stop everything behind it: no fetch event, no stored day count and no day
// property. The latency of 0 rules out an answer that is merely still on its way.
TEST_F(FireBaseTest, TheDependencyCheckGatesFetchAndDayCount) {
    Configure({{"available", false}, {"latency", 0}});
    std::vector<std::string> events;
    engine::RemoteConfig::Global().SetEventListener(
        [&](const std::string& s) { events.push_back(s); });
    Start run;
    EXPECT_TRUE(events.empty()) << "no fetch";
    EXPECT_FALSE(engine::Prefs::HasKey("DayPlay"));
    EXPECT_TRUE(properties.empty());
}

// Only the number of the day is compared with the stored one. From 5 to 12 March adds one day
// however long the gap, while 5 March to 5 April adds none because both are the 5th.
TEST_F(FireBaseTest, PlayDaysCountDistinctDaysOfTheMonth) {
    struct Case {
        const char* name;
        std::vector<engine::LocalDateTime> starts;
        int dayPlay;
        int lastPlayed;
    };
    const Case cases[] = {
        {"first start", {{2024, 3, 5, 12, 0, 0}}, 1, 5},
        {"twice the same day", {{2024, 3, 5, 9, 0, 0}, {2024, 3, 5, 21, 0, 0}}, 1, 5},
        {"next day", {{2024, 3, 5, 12, 0, 0}, {2024, 3, 6, 12, 0, 0}}, 2, 6},
        {"a week later", {{2024, 3, 5, 12, 0, 0}, {2024, 3, 12, 12, 0, 0}}, 2, 12},
        {"same day number a month later", {{2024, 3, 5, 12, 0, 0}, {2024, 4, 5, 12, 0, 0}}, 1, 5},
        {"three days, one repeated",
         {{2024, 3, 5, 12, 0, 0},
          {2024, 3, 6, 8, 0, 0},
          {2024, 3, 6, 20, 0, 0},
          {2024, 3, 7, 12, 0, 0}},
         3,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins as a fresh install; within a row the stored values stay, as they would
        // between two launches.
        engine::Prefs::DeleteAll();
        properties.clear();
        for (const engine::LocalDateTime& date : c.starts) {
            // Moved before the front starts, because the day is read during that start.
            ASSERT_TRUE(engine::DeviceClock::StartAt(date));
            engine::RemoteConfig::Global().Reset();
            // Leaving the loop body destroys this world and its front, so the next start is not
            // taken for a second front and removed.
            Start run;
        }
        EXPECT_EQ(engine::Prefs::GetInt("DayPlay"), c.dayPlay);
        EXPECT_EQ(engine::Prefs::GetInt("LastPlayed"), c.lastPlayed);
        ASSERT_FALSE(properties.empty());
        // The last property sent must match the stored count, whatever was sent before it.
        EXPECT_EQ(properties.back(),
                  (std::pair<std::string, std::string>{"DayPlay", std::to_string(c.dayPlay)}));
    }
}

// The exact list is compared, so sending the property once or three times fails even though the
// value would be right.
TEST_F(FireBaseTest, TheFirstStartSetsTheDayPropertyToOneTwice) {
    Start run;
    using Property = std::pair<std::string, std::string>;
    EXPECT_EQ(properties, (std::vector<Property>{{"DayPlay", "1"}, {"DayPlay", "1"}}));
}

// With no last day stored, today counts as new: 4 + 1 = 5. The other 5 is the date, the 5th of
// March, and not the count.
TEST_F(FireBaseTest, AStoredCountWithoutALastDayCountsToday) {
    engine::Prefs::SetInt("DayPlay", 4);
    Start run;
    EXPECT_EQ(engine::Prefs::GetInt("DayPlay"), 5);
    EXPECT_EQ(engine::Prefs::GetInt("LastPlayed"), 5);
}

TEST_F(FireBaseTest, ResultsAfterTheFrontIsGoneAreDropped) {
    // Half a second of latency leaves room to destroy the front after 0.1 seconds, while the fetch
    // is still open.
    Configure({{"latency", 0.5}, {"values", {{"CAP_SHOW_AD", 45}}}});
    engine::World world;
    auto& fb = world.CreateObject("Managers").AddComponent<FireBaseManager>();
    fb.InitFireBase();
    Run(world, 0.1);
    world.Destroy(fb.gameObject());
    Run(world, 1.0);  // the fetch ends with no front to hear it
    // A destroyed front must also clear the shared instance, or later callers would reach a dead
    // object.
    EXPECT_EQ(FireBaseManager::Instance(), nullptr);
}

// The first front stays the shared instance. The later one takes its whole object with it, not
// just the component, and is gone after one tick.
TEST_F(FireBaseTest, ASecondFrontRemovesItsOwnObject) {
    engine::World world;
    auto& first = world.CreateObject("First").AddComponent<FireBaseManager>();
    world.CreateObject("Second").AddComponent<FireBaseManager>();
    world.Tick(DT);
    EXPECT_EQ(FireBaseManager::Instance(), &first);
    EXPECT_EQ(world.Find("Second"), nullptr);
}

// A resolver for reading plain scene values (no references involved).
struct NoRefs : engine::FieldResolver {
    // Each lookup finds nothing, which is enough for a number or a truth value, as neither names
    // another object.
    engine::GameObject* FindObject(std::string_view) const override { return nullptr; }
    engine::Component* FindComponent(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view, std::type_index,
                                          std::string&) const override {
        return nullptr;
    }
};

TEST_F(FireBaseTest, TheRemoteFieldsAreSceneDataInTheirOrder) {
    Start run(0, false);
    const auto& fields = run.fb->type().fields();
    // Fatal, since the checks below take the fields by position.
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "AOA_OPEN");
    EXPECT_EQ(fields[1].name, "CAP_SHOW_AD");
    // `read` returns an empty text on success and a message on failure, so the empty string here
    // means the number was accepted.
    EXPECT_EQ(fields[1].read(*run.fb, engine::Json(12.25), NoRefs{}), "");
    EXPECT_EQ(run.fb->CAP_SHOW_AD, 12.25);
    // Stricter than the remote values, where the text "30" is accepted as a number.
    EXPECT_NE(fields[1].read(*run.fb, engine::Json("45"), NoRefs{}), "") << "a number only";
    // No fetch has run in this test, so the field still holds the true it starts with.
    EXPECT_EQ(fields[0].write(*run.fb), engine::Json(true));
}

}  // namespace
