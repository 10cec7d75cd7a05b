// The game manager: start-up, saved progress, scene changes, and the owned-item lists merged
// with the shipped catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/SceneDocument.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SmoothSliderFill.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameManager.h"
#include "game/core/ItemDataManager.h"
#include "game/core/SplashScreen.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"
#include "tests/engine/StoreLock.h"

using namespace game;

namespace {

// Tests advance the world in steps of this length, so times are checked to within a frame or two
// rather than exactly.
constexpr double FRAME = 1.0 / 60;

// Member order and the absence of spaces matter here: the first-run test compares the stored text
// with this one character for character. In these catalogues typeItem 1 marks a skin, 2 a pet and
// 0 a web.
const std::string SKINS =
    R"({"data":[{"id":0,"name":"Hero","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":1},)"
    R"({"id":1,"name":"Zelkor","unlocked":false,"price":500,"numAds":0,"numAdsWatched":0,"typeItem":1},)"
    R"({"id":2,"name":"Noel","unlocked":false,"price":0,"numAds":3,"numAdsWatched":0,"typeItem":1}]})";
const std::string PETS =
    R"({"data":[{"id":0,"name":"Puppy","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":2},)"
    R"({"id":1,"name":"Owl","unlocked":false,"price":600,"numAds":2,"numAdsWatched":0,"typeItem":2}]})";
const std::string WEBS =
    R"({"data":[{"id":0,"name":"Classic","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":0},)"
    R"({"id":1,"name":"Fire","unlocked":false,"price":400,"numAds":0,"numAdsWatched":0,"typeItem":0}]})";

// Writes one record with its members in the same order as the saved form, so lists built from it
// can be compared as text with what the manager stores. The name goes in unescaped, so it must
// hold no quote or backslash.
std::string Item(int id, const std::string& name, bool unlocked, int price, int numAds, int watched,
                 int type) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","unlocked":)" +
           (unlocked ? "true" : "false") + R"(,"price":)" + std::to_string(price) +
           R"(,"numAds":)" + std::to_string(numAds) + R"(,"numAdsWatched":)" +
           std::to_string(watched) + R"(,"typeItem":)" + std::to_string(type) + "}";
}
std::string List(const std::vector<std::string>& items) {
    std::string s = R"({"data":[)";
    // The comma goes before each item except the first, so one item gives no comma and an empty
    // vector gives an empty "data" array.
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s + "]}";
}

std::shared_ptr<const engine::TextAsset> Text(const std::string& text) {
    return std::make_shared<engine::TextAsset>(text);
}

// The run-long managers as the "Splash" scene holds them, on a kept-alive object, plus the
// loading screen; the catalogues are texts made here, the store lives in memory.
class CoreFixture : public ::testing::Test {
protected:
    // The asset folder is found from this source file's own path: two levels up from tests/game,
    // then into assets.
    CoreFixture() {
        engine::AssetStore::Global().SetRoot(
            (std::filesystem::path(__FILE__).parent_path() / "../../assets")
                .lexically_normal()
                .string());
        Fresh();
    }
    // The world goes first, while the store is still installed. The global pointer is then cleared
    // before the store member it points to is destroyed.
    ~CoreFixture() override {
        world_.reset();
        engine::Prefs::Install(nullptr);
    }
    // A new run: an empty store and a new world (only one world may exist at a time).
    void Fresh() {
        // Everything made in the earlier world is gone after this call, so references to managers,
        // sliders or objects must be fetched again. Scenes have to be registered again too, since
        // they belong to the world.
        built.clear();
        // Assigning a new world directly would construct it before the old one is destroyed,
        // leaving two alive for a moment; hence the separate reset.
        world_.reset();
        store = engine::PrefsStore::Open("");
        // The installed pointer refers to the member itself, so values that a test sets on the
        // store are the ones the managers read.
        engine::Prefs::Install(&store);
        world_ = std::make_unique<engine::World>();
    }
    engine::World& world() { return *world_; }

    // Hangs the catalogue, ads, analytics and game manager under one kept-alive root, so they all
    // outlast scene changes. The catalogue is given its texts before the game manager is added,
    // because loading progress depends on it. The returned reference holds until the next Fresh.
    GameManager& MakeManagers(const std::string& skins = SKINS, const std::string& pets = PETS,
                              const std::string& webs = WEBS) {
        engine::GameObject& root = world().CreateObject("Managers");
        world().MarkKeepAlive(root);
        auto& catalogue =
            world().CreateObject("ItemData", &root.transform()).AddComponent<ItemDataManager>();
        catalogue.skinData = Text(skins);
        catalogue.petData = Text(pets);
        catalogue.wetData = Text(webs);
        world().CreateObject("Ads", &root.transform()).AddComponent<AdManager>();
        world().CreateObject("Analytics", &root.transform()).AddComponent<FireBaseManager>();
        return world().CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
    }
    // Loads progress the way start-up does, without running the start-up timeline.
    GameManager& Loaded(const std::string& skins = SKINS, const std::string& pets = PETS,
                        const std::string& webs = WEBS) {
        // Stored values must be set before this helper is called, since progress is read here and
        // not on a later frame.
        GameManager& gm = MakeManagers(skins, pets, webs);
        gm.LoadProgress();
        return gm;
    }
    engine::Slider& MakeLoadingScreen() {
        engine::GameObject& screen = world().CreateObject("Loading");
        world().MarkKeepAlive(screen);  // kept so the bar can be read after the level opens
        auto& slider =
            world().CreateObject("Bar", &screen.transform()).AddComponent<engine::Slider>();
        // The splash component only points at the slider; the bar object is a child of the same
        // screen and so lives as long as it does.
        screen.AddComponent<SplashScreen>().sliderLoading = &slider;
        return slider;
    }
    // Registers scenes that note the game time at which they were built.
    void RegisterScenes(std::initializer_list<const char*> names) {
        // Each callback keeps its own copy of the name and notes the build in the fixture's list,
        // so one scene built twice leaves two entries.
        for (const char* name : names)
            world().scenes().RegisterCodeScene(name,
                                               [this, n = std::string(name)](engine::World& w) {
                                                   built.push_back({n, w.time().timeExact()});
                                                   w.CreateObject(n + "Thing");
                                               });
    }
    // Adding 1/60 many times leaves small rounding errors; the 1e-9 margin stops a target such as
    // 4.0 from costing one extra frame. The loop ends only when game time reaches the target.
    void RunUntil(double gameTime) {
        while (world().time().timeExact() + 1e-9 < gameTime) world().Tick(FRAME);
    }
    // Entries are kept in build order, so this gives the first time the scene was built since the
    // last Fresh, or nothing if it was not built.
    std::optional<double> BuiltAt(const std::string& name) const {
        for (const auto& b : built)
            if (b.first == name) return b.second;
        return std::nullopt;
    }

    // Declared before the world so that it is destroyed after it: members are torn down in reverse
    // order.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    std::unique_ptr<engine::World> world_;
    std::vector<std::pair<std::string, double>> built;
};

// --- start-up ------------------------------------------------------------------------------------

using GameManagerStartUp = CoreFixture;

TEST_F(GameManagerStartUp, FirstRunStartsAtLevelOneWithTheDefaultItemsAndWritesOnlyTheLists) {
    RegisterScenes({"Level1"});
    MakeLoadingScreen();
    GameManager& gm = MakeManagers();
    // Start-up opens the level about 3.5 s in, so 4.0 s leaves room for it to finish.
    RunUntil(4.0);

    ASSERT_TRUE(BuiltAt("Level1"));
    EXPECT_EQ(gm.currentLevel, 1);
    EXPECT_EQ(gm.currentRound, 0);
    EXPECT_EQ(gm.currentMoney, 0);
    EXPECT_EQ(gm.processBonus, 0);
    // With no CurrentMoneyLevel key stored, 200 is the starting reward; later tests count on the
    // same default.
    EXPECT_EQ(gm.currentMoneyPerLevel, 200);
    ASSERT_FALSE(gm.listSkin.data.empty());
    // These compare pointers: the equipped item must be the very record held in the list, not an
    // equal copy, so that a change to one shows in the other.
    EXPECT_EQ(gm.currentSkin, gm.listSkin.data[0]);
    EXPECT_EQ(gm.currentPet, gm.listPet.data[0]);
    EXPECT_EQ(gm.currentWet, gm.listWet.data[0]);
    // The catalogue texts are already in the saved form, so a first run stores them verbatim.
    EXPECT_EQ(store.GetString("ListSkins"), SKINS);
    EXPECT_EQ(store.GetString("ListPets"), PETS);
    EXPECT_EQ(store.GetString("ListWet"), WEBS);
    for (const char* key :
         {"Money", "Bonus", "Level", "Round", "CurrentMoneyLevel", "Pet", "Skin", "Wet"})
        EXPECT_FALSE(store.HasKey(key)) << key << " is written only by the next SaveInfo";
    EXPECT_EQ(world().time().targetFrameRate(), 120);
}

// The bar takes five steps of 0.1, one each tenth of a second, then waits 3 s and takes a last
// step of 0.2: 0.5 + 0.2 = 0.7. It starts from 0 here, so it does not reach 1.
TEST_F(GameManagerStartUp, TheBarGainsSevenTenthsAndTheLevelOpensAfterThreeAndAHalfSeconds) {
    RegisterScenes({"Level1"});
    engine::Slider& bar = MakeLoadingScreen();
    MakeManagers();
    world().Tick(FRAME);  // the manager starts in this frame
    // Measured after the first tick, because the routine's waits count from the frame in which the
    // manager starts.
    const double start = world().time().timeExact();
    struct Step {
        double after;  // seconds after start-up began
        float bar;
    };
    // Samples fall halfway between steps, for example at 0.15 s between those at 0.1 and 0.2, so a
    // step landing a frame early or late does not change the expected value.
    const Step steps[] = {{0.05, 0.0f}, {0.15, 0.1f}, {0.25, 0.2f}, {0.35, 0.3f},
                          {0.45, 0.4f}, {0.55, 0.5f}, {3.45, 0.5f}, {3.55, 0.7f}};
    for (const Step& s : steps) {
        RunUntil(start + s.after);
        EXPECT_NEAR(bar.value(), s.bar, 1e-4) << s.after << " s after start";
    }
    ASSERT_TRUE(BuiltAt("Level1"));
    EXPECT_NEAR(*BuiltAt("Level1") - start, 3.5, 2 * FRAME);
}

// What the player sees of the stepped bar (its SmoothSliderFill, as the Splash scene has it):
// never backwards, never past the step the routine sets next, still moving through the long
// wait, and full when the level opens.
TEST_F(GameManagerStartUp, TheShownBarMovesSteadilyToFullWithoutPassingTheNextStep) {
    RegisterScenes({"Level1"});
    engine::Slider& bar = MakeLoadingScreen();
    // Starting at 0.3 makes the steps end at full: 0.3 + 0.5 = 0.8 during the wait, then 0.8 + 0.2
    // = 1.0.
    bar.SetValue(0.3f);  // where the boot scene's bar left off
    auto& shown = bar.gameObject().AddComponent<engine::SmoothSliderFill>();
    MakeManagers();
    struct Sample {
        double time;
        float value, shown;
    };
    std::vector<Sample> samples;
    // The 5 s limit ends the loop if the level never opens; the assertion after it then reports
    // the failure.
    while (!BuiltAt("Level1") && world().time().timeExact() < 5.0) {
        world().Tick(FRAME);
        // Recorded after each tick, so the last sample is the frame in which the level was built.
        samples.push_back({world().time().timeExact(), bar.value(), shown.displayedValue()});
    }
    ASSERT_TRUE(BuiltAt("Level1"));
    EXPECT_FLOAT_EQ(samples.back().value, 1.0f);
    EXPECT_FLOAT_EQ(samples.back().shown, 1.0f) << "not full as the level opens";
    // Found by walking backwards, since a step is known only once it has happened. With values
    // 0.3, 0.3, 0.4 the change seen at the second sample sets the next step to 0.4, and the first
    // sample keeps it.
    float nextStep = samples.back().value;  // what the routine sets after each frame
    // Tests before decrementing, so the unsigned index goes down to 0 and stops without wrapping.
    for (std::size_t i = samples.size(); i-- > 0;) {
        const Sample& s = samples[i];
        if (i + 1 < samples.size() && samples[i + 1].value != s.value)
            nextStep = samples[i + 1].value;
        if (i > 0) {
            EXPECT_GE(s.shown, samples[i - 1].shown) << "backwards at " << s.time;
        }
        // After the last step the value equals the next step, so there is no limit left to check
        // and the shown bar may be full.
        if (s.value < nextStep) {
            EXPECT_LT(s.shown, nextStep) << "past the next step at " << s.time;
        }
    }
    // The long wait (0.8 until the last step): every frame moves, and it ends near full.
    const Sample* lastOfWait = nullptr;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        // Keeps only frames inside the wait: the value must be unchanged since the frame before
        // and near 0.8, with a tolerance because 0.8 is a sum of floats.
        if (s.value != samples[i - 1].value || std::abs(s.value - 0.8f) > 1e-4f) continue;
        if (s.time > samples[i - 1].time + 0.5) continue;
        EXPECT_GT(s.shown, samples[i - 1].shown) << "stalled at " << s.time;
        // Points into the vector, which is safe to keep because nothing is added to it after
        // sampling.
        lastOfWait = &s;
    }
    ASSERT_NE(lastOfWait, nullptr);
    // The real value is still 0.8 here, so the shown bar has run ahead of it, towards the coming
    // step at 1.0.
    EXPECT_GT(lastOfWait->shown, 0.95f);
}

TEST_F(GameManagerStartUp, OnlyAPositiveMuteSilencesTheGame) {
    struct Case {
        std::optional<int> mute;
        float volume;
    };
    // Absent, zero and negative all leave the sound on; any value above zero turns it off, not
    // only 1.
    const Case cases[] = {{1, 0.0f}, {2, 0.0f}, {0, 1.0f}, {std::nullopt, 1.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        // Each case needs its own world and store: the setting is read at start-up, and an earlier
        // case's value or volume must not carry over.
        Fresh();
        if (c.mute) store.SetInt("Mute", *c.mute);
        RegisterScenes({"Level1"});
        world().Service<engine::Audio>().SetVolume(0.5f);  // so "left at 1" is really set
        MakeManagers();
        RunUntil(4.0);
        ASSERT_TRUE(BuiltAt("Level1"));
        EXPECT_EQ(world().Service<engine::Audio>().volume(), c.volume)
            << "Mute = " << (c.mute ? std::to_string(*c.mute) : "absent");
    }
}

TEST_F(GameManagerStartUp, ALaterManagerRemovesItsOwnObject) {
    GameManager& first = MakeManagers();
    engine::GameObject& other = world().CreateObject("Other");
    // A checked reference is needed because the object is expected to be destroyed during the
    // tick; it then tests as false, where a plain reference would dangle.
    engine::Ref<engine::GameObject> otherRef(&other);
    other.AddComponent<GameManager>();
    // Both managers first run in this tick; the one added earlier stays the instance, and the
    // other takes its whole object with it, not just the component.
    world().Tick(FRAME);
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_FALSE(otherRef);
}

TEST_F(GameManagerStartUp, WithoutACatalogueNoProgressIsLoadedAndTheLogSaysSo) {
    // Without loaded progress the current level stays at 0, so the scene opened after start-up is
    // "Level0".
    RegisterScenes({"Level0"});
    // A stored level other than 0 makes a wrong read visible: had it been loaded, currentLevel
    // would be 5.
    store.SetInt("Level", 5);
    engine::LogCapture log;
    engine::GameObject& root = world().CreateObject("Managers");
    world().MarkKeepAlive(root);
    root.AddComponent<AdManager>();
    root.AddComponent<FireBaseManager>();
    GameManager& gm = root.AddComponent<GameManager>();
    RunUntil(4.0);

    EXPECT_TRUE(log.Contains("no ItemDataManager in the start-up scene; progress not loaded"))
        << log.text();
    EXPECT_EQ(gm.currentLevel, 0) << "the saved level is not read";
    EXPECT_TRUE(gm.listSkin.data.empty());
    EXPECT_FALSE(store.HasKey("ListSkins"));
    EXPECT_TRUE(BuiltAt("Level0")) << "the level still opens, as the unloaded progress names it";
    // Returns false when there is no catalogue, so a caller can tell that nothing was loaded.
    EXPECT_FALSE(gm.LoadProgress());
}

// --- scene changes -------------------------------------------------------------------------------

using GameManagerSceneChange = CoreFixture;

TEST_F(GameManagerSceneChange, ADelayedChangeWaitsInGameTimeAndRestoresNormalSpeed) {
    for (float scale : {1.0f, 0.5f}) {
        Fresh();
        RegisterScenes({"Level1", "Level2", "Lose"});
        GameManager& gm = MakeManagers();
        RunUntil(4.0);  // start-up opens Level1
        ASSERT_EQ(world().scenes().activeSceneName(), "Level1");

        const double start = world().time().timeExact();
        // At half speed the 2 s of game time take about 240 ticks instead of 120, which shows that
        // the wait does not count real time.
        world().time().SetTimeScale(scale);
        gm.LoadScenenAsync(2.0f, "Lose");
        // The manager sits on a kept-alive object, so its pending change must survive this scene
        // switch and still open "Lose".
        world().scenes().LoadScene("Level2");  // the level that asked is left meanwhile
        // The limit of 600 ticks is 10 s at full speed and 5 s of game time at half speed, well
        // over the 2 s wait, and keeps a failure from looping forever.
        for (int i = 0; i < 600 && !BuiltAt("Lose"); ++i) world().Tick(FRAME);

        ASSERT_TRUE(BuiltAt("Lose")) << "time scale " << scale;
        EXPECT_NEAR(*BuiltAt("Lose") - start, 2.0, FRAME) << "time scale " << scale;
        // Matters for the 0.5 case: the slowed scale must not leak into the scene that opens.
        EXPECT_EQ(world().time().timeScale(), 1.0f) << "time scale " << scale;
        EXPECT_EQ(world().scenes().activeSceneName(), "Lose");
    }
}

TEST_F(GameManagerSceneChange, TheLevelSceneIsNamedAfterTheCurrentLevel) {
    RegisterScenes({"Level1", "Level7", "Level32"});
    GameManager& gm = MakeManagers();
    for (int level : {7, 32}) {
        gm.currentLevel = level;
        // Called with no arguments it uses "Level" plus the current level and needs no delay: one
        // tick is enough for the scene to be active.
        gm.LoadScenenAsync();
        world().Tick(FRAME);
        EXPECT_EQ(world().scenes().activeSceneName(), "Level" + std::to_string(level));
    }
}

// --- progress ------------------------------------------------------------------------------------

using GameManagerProgress = CoreFixture;

TEST_F(GameManagerProgress, PassingTheLastLevelStartsTheNextRound) {
    struct Case {
        int level, round, nextLevel, nextRound;
    };
    // Level 32 is the last. Level 31 still moves on to 32, while 32 or anything above it, such as
    // 40, goes back to level 1 and adds one to the round: level 32 in round 4 becomes level 1 in
    // round 5.
    const Case cases[] = {
        {1, 0, 2, 0}, {31, 0, 32, 0}, {32, 0, 1, 1}, {32, 4, 1, 5}, {40, 0, 1, 1}};
    GameManager& gm = Loaded();
    for (const Case& c : cases) {
        gm.currentLevel = c.level;
        gm.currentRound = c.round;
        gm.PassLevel();
        EXPECT_EQ(gm.currentLevel, c.nextLevel) << "from level " << c.level;
        EXPECT_EQ(gm.currentRound, c.nextRound) << "from level " << c.level;
        EXPECT_EQ(store.GetInt("Level"), c.nextLevel);
        EXPECT_EQ(store.GetInt("Round"), c.nextRound);
    }
}

TEST_F(GameManagerProgress, SavedScalarsComeBackOnTheNextRun) {
    // Every value differs from its default, so a key that was not read, or was read into the wrong
    // field, shows up.
    store.SetInt("Money", 1234);
    store.SetInt("Bonus", 60);
    store.SetInt("Level", 45);  // above 32: used as it is until the next pass
    store.SetInt("Round", 3);
    store.SetInt("CurrentMoneyLevel", 350);
    store.SetInt("Skin", 2);
    store.SetInt("Pet", 1);
    store.SetInt("Wet", 1);
    GameManager& gm = Loaded();
    EXPECT_EQ(gm.currentMoney, 1234);
    EXPECT_EQ(gm.processBonus, 60);
    EXPECT_EQ(gm.currentLevel, 45);
    EXPECT_EQ(gm.currentRound, 3);
    EXPECT_EQ(gm.currentMoneyPerLevel, 350);
    // In these catalogues each id equals the record's position, so stored id 2 must give the
    // record at index 2.
    EXPECT_EQ(gm.currentSkin, gm.listSkin.data[2]);
    EXPECT_EQ(gm.currentPet, gm.listPet.data[1]);
    EXPECT_EQ(gm.currentWet, gm.listWet.data[1]);
}

TEST_F(GameManagerProgress, MoneyMayGoBelowZeroAndTheBonusStaysInMemory) {
    GameManager& gm = Loaded();
    // Each call adds to the balance and stores it at once: 0 + 100 - 250 = -150, with no floor at
    // zero.
    gm.GetMoney(100);
    gm.GetMoney(-250);
    EXPECT_EQ(gm.currentMoney, -150);
    EXPECT_EQ(store.GetInt("Money"), -150);
    gm.GetProcessBonus(30);
    gm.GetProcessBonus(30);
    EXPECT_EQ(gm.processBonus, 60);
    // Unlike money, the bonus only grows in memory; its key appears once SaveInfo writes it.
    EXPECT_FALSE(store.HasKey("Bonus"));
    gm.SaveInfo();
    EXPECT_EQ(store.GetInt("Bonus"), 60);
}

// Stored numbers a player or a damaged disk changed sit at the ends of int: sums on them stop
// there instead of wrapping round to the other end.
TEST_F(GameManagerProgress, StoredValuesAtTheEndsOfIntNeverWrap) {
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    store.SetInt("Money", MAX - 47);
    store.SetInt("Bonus", MAX);
    store.SetInt("Level", MAX);
    store.SetInt("Round", MAX);
    // The catalogue asks for 0 ads, and 0 less the lowest int is 2147483648, one more than int can
    // hold, so the result is held at the maximum.
    store.SetString("ListPets", List({Item(0, "Puppy", true, 0, 0, MIN, 2)}));
    GameManager& gm = Loaded();
    EXPECT_EQ(gm.listPet.data[0]->numAds, MAX) << "the catalogue's 0 less the watched ads";

    // Pays the default level reward of 200: MAX - 47 + 200 would pass the end by 153, so the
    // balance stops at MAX.
    gm.PayLevelReward();
    EXPECT_EQ(gm.currentMoney, MAX);
    EXPECT_EQ(gm.processBonus, MAX);
    // Five times the level reward, 1000 here; it does not depend on the balance, which is already
    // at its limit.
    EXPECT_EQ(gm.AdReward(), 5 * 200);
    gm.PassLevel();
    EXPECT_EQ(gm.currentLevel, 1);
    EXPECT_EQ(gm.currentRound, MAX);
    // MAX plus MIN is -1, still within range; the second call would go below MIN and is held
    // there.
    gm.GetMoney(MIN);
    gm.GetMoney(MIN);
    EXPECT_EQ(gm.currentMoney, MIN);
    EXPECT_EQ(store.GetInt("Money"), MIN);
}

TEST_F(GameManagerProgress, AnEquippedIdWithNoRecordIsEmptyAndSavedAsZero) {
    // None of these ids is in its list (three skins, two pets, two webs), so each lookup finds
    // nothing and the slot stays null.
    store.SetInt("Skin", 7);
    store.SetInt("Pet", 9);
    store.SetInt("Wet", 5);
    GameManager& gm = Loaded();
    EXPECT_EQ(gm.currentSkin, nullptr);
    EXPECT_EQ(gm.currentPet, nullptr);
    EXPECT_EQ(gm.currentWet, nullptr);
    EXPECT_EQ(gm.GetSkinData(7), nullptr);
    gm.SaveInfo();
    // The fallback of -1 separates a stored 0 from a missing key. Saving has to cope with empty
    // slots, and writing 0 means the next run looks up id 0.
    EXPECT_EQ(store.GetInt("Skin", -1), 0);
    EXPECT_EQ(store.GetInt("Pet", -1), 0);
    EXPECT_EQ(store.GetInt("Wet", -1), 0);
}

TEST_F(GameManagerProgress, AnEquippedRecordTakesTheSlotOfItsKindAndIsStoredWithSaveInfo) {
    using Slot = std::shared_ptr<ItemData> GameManager::*;
    struct Case {
        const char* kind;
        std::shared_ptr<ItemData> (GameManager::*lookup)(int) const;
        // A pointer to member lets one loop check all three slots through the same code.
        Slot slot;
        const char* key;
    };
    const Slot slots[] = {&GameManager::currentSkin, &GameManager::currentPet,
                          &GameManager::currentWet};
    const Case cases[] = {{"skin", &GameManager::GetSkinData, &GameManager::currentSkin, "Skin"},
                          {"pet", &GameManager::GetPetData, &GameManager::currentPet, "Pet"},
                          {"web", &GameManager::GetWetData, &GameManager::currentWet, "Wet"}};
    for (const Case& c : cases) {
        Fresh();
        GameManager& gm = Loaded();
        // Id 1 is used because id 0 is already equipped by default, so the change can be seen.
        const std::shared_ptr<ItemData> item = (gm.*c.lookup)(1);
        ASSERT_NE(item, nullptr) << c.kind;
        gm.Equip(item);
        // Compares two truths: the slot must hold this record exactly when it is the slot of the
        // item's kind, so a record put into a second slot fails too.
        for (Slot slot : slots)
            EXPECT_EQ(gm.*slot == item, slot == c.slot) << c.kind << ": only its own slot";
        EXPECT_FALSE(store.HasKey(c.key)) << c.kind << ": equipping stores nothing by itself";
        gm.SaveInfo();
        EXPECT_EQ(store.GetInt(c.key, -1), 1) << c.kind;
    }
}

// Each change that must survive reaches the file, not only memory.
TEST_F(GameManagerProgress, EveryLastingChangeIsFlushedToTheFile) {
    // The random seed and the fixture's address go into the folder name to keep runs at the same
    // time from sharing a file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("snaprope_core_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    engine::PrefsStore disk = engine::PrefsStore::Open(file);
    // Replaces the fixture's in-memory store, so the managers made next read and write the file.
    engine::Prefs::Install(&disk);
    GameManager& gm = Loaded();
    // Opens the file afresh on each call, so a value that has reached only the live store's memory
    // is not seen.
    auto onDisk = [&] { return engine::PrefsStore::Open(file); };
    EXPECT_EQ(onDisk().GetString("ListSkins"), SKINS) << "LoadData writes the merged lists";

    gm.GetMoney(75);
    EXPECT_EQ(onDisk().GetInt("Money"), 75);
    gm.PassLevel();
    EXPECT_EQ(onDisk().GetInt("Level"), 2);
    // Edits the record directly, then saves: the save call writes out the list as it stands, so
    // changes to records need no setter.
    gm.listPet.data[1]->unlocked = true;
    gm.SavePet();
    // Relies on "unlocked" following "name" directly in the saved text.
    EXPECT_NE(onDisk().GetString("ListPets").find(R"("name":"Owl","unlocked":true)"),
              std::string::npos);
    gm.listWet.data[1]->numAdsWatched = 1;
    gm.SaveWet();
    EXPECT_NE(onDisk().GetString("ListWet").find(R"("numAdsWatched":1)"), std::string::npos);
    gm.processBonus = 100;
    // The draw itself sets the bonus to 0 and flushes it, with no SaveInfo call.
    ASSERT_NE(gm.GetRandomBonusReward(), nullptr);
    EXPECT_EQ(onDisk().GetInt("Bonus", -1), 0);

    // The file's store is a local variable, so the fixture's own must be installed again before it
    // goes out of scope.
    engine::Prefs::Install(&store);
    std::filesystem::remove_all(dir);
}

// A save file locked by another process at start: the manager loads defaults while the store
// plays on in memory. When a later save reads the file at last, the player's stored progress
// comes back to the manager and is never written over with the defaults.
TEST_F(GameManagerProgress, ProgressFromAFileUnreadableAtStartComesBackAndIsNotOverwritten) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("snaprope_locked_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    {
        // Lives in its own block so that it is closed, and its hold on the file ended, before the
        // lock is taken.
        engine::PrefsStore seed = engine::PrefsStore::Open(file);
        seed.SetInt("Money", 5000);
        seed.SetInt("Level", 7);
        // The catalogue has Owl locked; owned here, it tells the player's list apart from the
        // defaults.
        seed.SetString("ListPets", List({Item(0, "Puppy", true, 0, 0, 0, 2),
                                         Item(1, "Owl", true, 600, 2, 0, 2)}));
        ASSERT_TRUE(seed.Save());
    }
    // Must be held before the store is opened, so that the first read fails.
    sqlite3* lock = HoldExclusiveLock(file);
    engine::PrefsStore disk = engine::PrefsStore::Open(file);
    engine::Prefs::Install(&disk);
    GameManager& gm = Loaded();
    EXPECT_EQ(gm.currentMoney, 0) << "nothing of the file can be read yet";
    // Raises only the balance in memory; this 200 is dropped when the file's 5000 comes back.
    gm.GetMoney(200);  // cannot reach the file
    ReleaseLock(lock);

    // The defaults would go from level 1 to 2, yet the manager ends at the stored level 7: the
    // file's progress replaces what was in memory, including this pass.
    gm.PassLevel();  // this save reads the file at last
    EXPECT_EQ(gm.currentMoney, 5000);
    EXPECT_EQ(gm.currentLevel, 7);
    EXPECT_TRUE(gm.listPet.data[1]->unlocked) << "the owned pet comes back too";
    gm.GetMoney(100);
    gm.SaveInfo();
    engine::PrefsStore reread = engine::PrefsStore::Open(file);
    // 5000 + 100: later changes build on the recovered balance, and the earlier 200 is not added.
    EXPECT_EQ(reread.GetInt("Money"), 5100);
    EXPECT_EQ(reread.GetInt("Level"), 7);

    engine::Prefs::Install(&store);
    std::filesystem::remove_all(dir);
}

// --- the saved lists and the catalogue ----------------------------------------------------------

using ItemDataMerge = CoreFixture;

TEST_F(ItemDataMerge, OwnershipFollowsThePlayerAndPricesFollowTheCatalogue) {
    struct Case {
        const char* what;
        std::string catalogue;
        // Put in the store before loading, as the player's list from an earlier run.
        std::string saved;
        // Expected both in memory and in the store, as exact text.
        std::string merged;
    };
    // The ads still needed come from the catalogue less the saved watched count: 3 - 1 = 2 and 1 -
    // 3 = -2, whatever number was saved before. For damaged counts, 3 - MIN is held at MAX and -5
    // - MAX at MIN. In the last case the missing typeItem becomes 0 although the catalogue says 1.
    // MIN is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {"two records added to the catalogue are appended",
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", false, 500, 3, 0, 1),
               Item(2, "Noel", false, 0, 2, 0, 1), Item(3, "Ninja", false, 900, 0, 0, 1)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 500, 2, 1, 1)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 500, 2, 1, 1),
               Item(2, "Noel", false, 0, 2, 0, 1), Item(3, "Ninja", false, 900, 0, 0, 1)})},
        {"ads still needed are the catalogue's less those watched, even below zero",
         List({Item(0, "Hero", true, 0, 3, 0, 1), Item(1, "Zelkor", false, 0, 1, 0, 1)}),
         List({Item(0, "Hero", true, 0, 9, 1, 1), Item(1, "Zelkor", false, 0, 9, 3, 1)}),
         List({Item(0, "Hero", true, 0, 2, 1, 1), Item(1, "Zelkor", false, 0, -2, 3, 1)})},
        {"a new price applies; id, name, ownership and kind stay as saved (paired by position)",
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(5, "Renamed", false, 750, 0, 0, 2)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 500, 0, 0, 1)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 750, 0, 0, 1)})},
        {"a saved list longer than the catalogue keeps its extra records",
         List({Item(0, "Hero", true, 0, 0, 0, 1)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 500, 4, 2, 1)}),
         List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", true, 500, 4, 2, 1)})},
        {"a damaged count of watched ads holds the ads still needed at the int range",
         List({Item(0, "Hero", true, 0, 3, 0, 1), Item(1, "Zelkor", false, 0, -5, 0, 1)}),
         List({Item(0, "Hero", true, 0, 0, -2147483647 - 1, 1),
               Item(1, "Zelkor", false, 0, 0, 2147483647, 1)}),
         List({Item(0, "Hero", true, 0, 2147483647, -2147483647 - 1, 1),
               Item(1, "Zelkor", false, 0, -2147483647 - 1, 2147483647, 1)})},
        {"saved members the game no longer knows are dropped, missing ones default",
         List({Item(0, "Hero", true, 0, 0, 0, 1)}),
         R"({"data":[{"id":0,"name":"Hero","unlocked":true,"legacy":7}]})",
         List({Item(0, "Hero", true, 0, 0, 0, 0)})},
    };
    for (const Case& c : cases) {
        Fresh();
        store.SetString("ListSkins", c.saved);
        GameManager& gm = Loaded(c.catalogue);
        // The list in memory and the stored text must agree, which shows that the merge is written
        // back during loading.
        EXPECT_EQ(ToJson(gm.listSkin), c.merged) << c.what;
        EXPECT_EQ(store.GetString("ListSkins"), c.merged) << c.what;
    }
}

TEST_F(ItemDataMerge, AppendedRecordsAreTheCatalogueRecordsThemselves) {
    store.SetString("ListPets", List({Item(0, "Puppy", true, 0, 0, 0, 2)}));
    GameManager& gm = Loaded();
    const ItemDataManager& catalogue = *ItemDataManager::Instance();
    ASSERT_EQ(gm.listPet.data.size(), 2u);
    // Index 0 was in the saved list, so it was read into an object of its own; only the price and
    // ad count are taken from the catalogue.
    EXPECT_NE(gm.listPet.data[0], catalogue.listPet.data[0])
        << "a saved record stays the player's own";
    // Index 1 was missing from the saved list and is added as the same shared object, so unlocking
    // it through one list also changes the other.
    EXPECT_EQ(gm.listPet.data[1], catalogue.listPet.data[1]);
    for (std::size_t i = 0; i < catalogue.listSkin.data.size(); ++i)
        EXPECT_EQ(gm.listSkin.data[i], catalogue.listSkin.data[i]) << "first run shares skin " << i;
}

TEST_F(ItemDataMerge, AnUnreadableSavedListIsKeptAsideAndTheCatalogueUsed) {
    // Four ways to fail: text cut off midway, an id of the wrong type, "data" as an object instead
    // of an array, and a number too large for a double.
    const char* texts[] = {"{\"data\":[{\"id\":0,", R"({"data":[{"id":"zero"}]})", R"({"data":{}})",
                           R"({"data":[{"price":1e999}]})"};
    for (const char* bad : texts) {
        Fresh();
        store.SetString("ListSkins", bad);
        // Made anew for each case, so a message from an earlier text cannot satisfy the check.
        engine::LogCapture log;
        GameManager& gm = Loaded();
        // The original text is kept unchanged under a second key, because the normal key is then
        // overwritten with the catalogue's list.
        EXPECT_EQ(store.GetString("ListSkins.unreadable"), bad);
        EXPECT_TRUE(log.Contains("'ListSkins' cannot be read")) << log.text();
        EXPECT_EQ(store.GetString("ListSkins"), SKINS) << bad;
        ASSERT_FALSE(gm.listSkin.data.empty());
        EXPECT_EQ(gm.currentSkin, gm.listSkin.data[0]);
    }
}

// --- lookups and the bonus draw ------------------------------------------------------------------

using ItemDataLookup = CoreFixture;

// Every sprite gets the atlas name as its texture name, which lets a test see which atlas a sprite
// came from even when sprite names repeat.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& name,
                                           std::initializer_list<const char*> sprites) {
    auto atlas = std::make_shared<engine::SpriteAtlas>(name);
    for (const char* s : sprites)
        atlas->Add(std::make_shared<engine::Sprite>(s, name, engine::Rect{}));
    return atlas;
}

TEST_F(ItemDataLookup, SpritesComeFromTheAtlasOfTheirKind) {
    GameManager& gm = Loaded();
    gm.wetsSpriteAtlas = Atlas("webs", {"0", "1"});
    gm.SkinsSpriteAtlas = Atlas("skins", {"0", "1", "2"});
    gm.petSpriteAtlas = Atlas("pets", {"0", "1"});
    struct Case {
        int type;
        const char* atlas;  // nullptr: none
    };
    // Values 3 and -1 lie outside the known kinds and must give no sprite rather than fall back to
    // one of the atlases.
    const Case cases[] = {{0, "webs"}, {1, "skins"}, {2, "pets"}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        auto sprite = gm.GetSprite("1", static_cast<TypeItemShop>(c.type));
        if (!c.atlas) {
            EXPECT_EQ(sprite, nullptr) << "type " << c.type;
            continue;
        }
        ASSERT_NE(sprite, nullptr) << "type " << c.type;
        EXPECT_EQ(sprite->textureName(), c.atlas);
    }
    // The atlas exists but holds no sprite called "9", so the result is null.
    EXPECT_EQ(gm.GetSprite("9", TypeItemShop::Skin), nullptr);
}

TEST_F(ItemDataLookup, ARecordsSpriteDependsOnWhichListHoldsThatVeryRecord) {
    GameManager& gm = Loaded();
    gm.wetsSpriteAtlas = Atlas("webs", {"1"});
    gm.SkinsSpriteAtlas = Atlas("skins", {"1"});
    gm.petSpriteAtlas = Atlas("pets", {"1"});
    // Skin 1, pet 1 and web 1 share the id; only the record tells them apart.
    EXPECT_EQ(gm.GetSprite(gm.listSkin.data[1])->textureName(), "skins");
    EXPECT_EQ(gm.GetSprite(gm.listPet.data[1])->textureName(), "pets");
    EXPECT_EQ(gm.GetSprite(gm.listWet.data[1])->textureName(), "webs");
    // Copies every field of pet 1 into a new object. Nothing in the values differs, so the null
    // result shows that the lookup goes by identity; a copied record has no sprite.
    auto lookalike = std::make_shared<ItemData>(*gm.listPet.data[1]);
    EXPECT_EQ(gm.GetSprite(lookalike), nullptr);
    // A null record is accepted and gives a null sprite, so an empty slot can be passed straight
    // in.
    EXPECT_EQ(gm.GetSprite(std::shared_ptr<ItemData>()), nullptr);
}

TEST_F(ItemDataLookup, HatsAreFoundByTheirRootObjectsName) {
    GameManager& gm = Loaded();
    // Builds a prefab of two objects, the child tied to the root by the root's id, so that root
    // and child names can be chosen separately.
    auto hat = [](const std::string& rootName, const std::string& childName) {
        auto doc = std::make_shared<engine::SceneDocument>();
        engine::ObjectSpec root;
        root.id = "hat";
        root.name = rootName;
        engine::ObjectSpec child;
        child.id = "brim";
        child.name = childName;
        child.parent = "hat";
        doc->objects = {root, child};
        return std::make_shared<engine::Prefab>(doc);
    };
    auto cap = hat("Cap", "4");  // a child named like an id does not count
    auto crown = hat("4", "Jewel");
    // The null entry comes first to prove that empty places in the list are skipped. Cap stands
    // before crown, so a search that also looked at children would return the wrong hat for 4.
    gm.listHatsPrefabs = {nullptr, cap, crown, hat("12", "Feather")};
    EXPECT_EQ(gm.GetHat(4), crown);
    EXPECT_EQ(gm.GetHat(12), gm.listHatsPrefabs[3]);
    EXPECT_EQ(gm.GetHat(5), nullptr);
}

using ItemDataBonus = CoreFixture;

TEST_F(ItemDataBonus, WithEverySkinOwnedThereIsNoDraw) {
    GameManager& gm = Loaded();
    // Changes only the records in memory, which is what the draw looks at.
    for (auto& skin : gm.listSkin.data) skin->unlocked = true;
    gm.processBonus = 120;
    // A marker value: if the draw touched the name before finding that nothing is locked, it would
    // be lost.
    gm.currentItemBonus = "Earlier";
    EXPECT_EQ(gm.GetRandomBonusReward(), nullptr);
    EXPECT_EQ(gm.processBonus, 120);
    EXPECT_EQ(gm.currentItemBonus, "Earlier");
    EXPECT_FALSE(store.HasKey("Bonus"));
}

TEST_F(ItemDataBonus, TheDrawIsAUniformPickAmongLockedSkinsOnly) {
    const std::string skins =
        List({Item(0, "Hero", true, 0, 0, 0, 1), Item(1, "Zelkor", false, 500, 0, 0, 1),
              Item(2, "Owned", true, 900, 0, 0, 1), Item(3, "Noel", false, 0, 3, 0, 1),
              Item(4, "Ninja", false, 0, 4, 0, 1)});
    GameManager& gm = Loaded(skins);
    // In list order, since the drawn number is an index into the locked skins as they appear;
    // owned ones in between, like id 2, do not count.
    const std::vector<std::string> locked = {"Zelkor", "Noel", "Ninja"};
    std::set<std::string> drawn;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // Seeded right before the draw, so the draw takes the generator's first number.
        engine::Random::Global().Seed(seed);
        engine::Random expected(seed);
        // A second generator with the same seed foretells the draw. The upper end must be
        // exclusive, as the number indexes three names: 0, 1 or 2.
        const auto pick = static_cast<std::size_t>(expected.Range(0, 3));
        // Filled again on each pass because the draw empties it.
        gm.processBonus = 100;
        std::shared_ptr<ItemData> reward = gm.GetRandomBonusReward();
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->name, locked[pick]) << "seed " << seed;
        EXPECT_EQ(reward, gm.GetSkinData(reward->id))
            << "the record itself, to unlock after the ad";
        // Drawing does not grant the skin, so all three stay locked and every seed chooses from
        // the same set.
        EXPECT_FALSE(reward->unlocked);
        EXPECT_EQ(gm.currentItemBonus, reward->name);
        EXPECT_EQ(gm.processBonus, 0);
        EXPECT_EQ(store.GetInt("Bonus", -1), 0);
        drawn.insert(reward->name);
    }
    // Over the 60 seeds each locked skin must turn up at least once, and nothing else.
    EXPECT_EQ(drawn, std::set<std::string>(locked.begin(), locked.end()));
}

}  // namespace
