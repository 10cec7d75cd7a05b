// The small menu widgets: the rate-me popup and the rate and policy buttons, the sound
// toggle, and the two level pickers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/content/EngineComponents.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/GameComponents.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/ui/MenuWidgets.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using gametest::Must;

namespace {

// Drives the menu widgets headlessly: MenuRig sets up a world with an in-memory preference store
// and a kept-alive GameManager, and a Build helper fills the "Menu" scene with one widget and the
// objects it refers to. A test opens that scene, which starts the widget, then invokes one of its
// operations by name through Call, as a wired button would. Results are read back from state that
// outlives the widget: Prefs, the opened addresses, the audio volume, the active scene and the
// GameManager's level and round. Time moves in fixed steps of DT seconds, so delays are counted in
// ticks.
constexpr double DT = 0.02;

// Builds the path from this source file's own location, so it does not depend on the working
// directory when the compiler was given an absolute path. The ".." parts are folded as text,
// without touching the disk.
std::string SourceAssets() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../assets")
        .lexically_normal()
        .string();
}

// One run: an in-memory store, the shipped build settings, the game manager kept alive and
// every level scene registered (each with a marker), so a load shows by name.
struct MenuRig {
    // Declared before the world, so it is destroyed after it; Prefs holds a plain pointer to it
    // between the constructor and the destructor.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    engine::Ref<GameManager> gameRef;
    std::function<void(engine::World&)> menu;  // what the "Menu" scene holds on its next load

    MenuRig() {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::SetOpenAddressHeadless(true);
        engine::ClearOpenedAddresses();
        engine::AssetStore::Global().SetRoot(SourceAssets());
        std::string error;
        // The constants are static and stay loaded for the whole process, so later rigs skip this.
        // It throws because a constructor cannot use gtest's ASSERT macros.
        if (!Constant::IsLoaded() && !Constant::Load(error)) throw std::runtime_error(error);
        engine::GameObject& managers = world.CreateObject("Managers");
        // Without this mark the manager would go away with the first scene load, and the level and
        // round that a test sets before Open would be lost.
        world.MarkKeepAlive(managers);
        gameRef = &managers.AddComponent<GameManager>();
        // The manager has to start before its routines can be stopped, so this tick comes before
        // StopAllRoutines.
        world.Tick(DT);
        game().StopAllRoutines();  // its start-up sequence belongs to the Splash scene
        for (int n = 1; n <= 32; ++n)
            world.scenes().RegisterCodeScene("Level" + std::to_string(n),
                                             [](engine::World& w) { w.CreateObject("Marker"); });
        // The lambda reads the menu field when the scene loads, not now, so one registration
        // serves each later Open. It captures this, so the rig must stay where it was built, and
        // menu must be set before "Menu" is loaded.
        world.scenes().RegisterCodeScene("Menu", [this](engine::World& w) { menu(w); });
    }
    ~MenuRig() {
        // The list of opened addresses and the installed store are global, so both are reset here
        // to keep one rig's results out of the next.
        engine::ClearOpenedAddresses();
        engine::Prefs::Install(nullptr);
    }

    // Opens a scene built by `build`; it has started when this returns.
    void Open(std::function<void(engine::World&)> build) {
        // The builder is kept after Open returns and would run again on another load of "Menu", so
        // whatever it captures by reference has to live that long.
        menu = std::move(build);
        world.scenes().LoadScene("Menu");
        // Two ticks cover both the scene load and the start of the objects it builds.
        world.Tick(DT);
        world.Tick(DT);
    }
    void Run(double seconds) {
        // Rounds to whole ticks, since a quotient such as 0.44 / 0.02 may land just under 22 and
        // truncation would then drop a tick.
        for (long i = 0, n = std::lround(seconds / DT); i < n; ++i) world.Tick(DT);
    }
    // Looks the operation up by name and argument count, then invokes it on the component. A
    // failed ASSERT here returns from Call alone, so the calling test carries on.
    template <class... Args>
    void Call(engine::Component& c, const std::string& op, Args... args) {
        // The extra empty argument keeps the array from having zero length when args is empty; the
        // count passed to Invoke leaves it out.
        const engine::OperationArg list[] = {engine::OperationArg(args)..., engine::OperationArg()};
        std::string error;
        ASSERT_TRUE(Must(c.type().FindOperation(op, sizeof...(Args)), op)
                        .Invoke(c, {list, sizeof...(Args)}, error))
            << error;
    }
    // The scenes built here hold one component of the type asked for. Call it again after another
    // Open, because the load builds new objects.
    template <class T>
    T& Find() {
        return Must(world.FindObjectOfType<T>(true), "component");
    }
    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    std::string scene() { return world.scenes().activeSceneName(); }
    float volume() { return world.Service<engine::Audio>().volume(); }
};

// --- rating ---------------------------------------------------------------------------------

void BuildPopup(engine::World& w, unsigned shownBefore) {
    // Bit i of shownBefore lights star i+1, so 0b10000 starts with the fifth star alone lit. The
    // popup is its own root, and the stars and images are its children, so closing the root hides
    // them all.
    auto& popup = w.CreateObject("popup").AddComponent<RatingPopup>();
    popup.root = &popup.gameObject();
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& star =
            w.CreateObject("star" + std::to_string(i + 1), &popup.transform());
        star.SetActive((shownBefore >> i) & 1u);
        // Pushed in order, so stars[i] is the star with id i+1.
        popup.stars.push_back(&star);
    }
    popup.imageRateMe = &w.CreateObject("rateMe", &popup.transform()).AddComponent<engine::Image>();
    auto& thank = w.CreateObject("thank", &popup.transform()).AddComponent<engine::Image>();
    // Starts disabled so that the test can see the click turn it on.
    thank.SetEnabled(false);
    popup.imageThank = &thank;
}

// A click on star n lights stars 1 to n and leaves the later ones alone: id 2 on 0b10000 gives
// 0b10011. Each case gets a new rig, so "Rated" and the opened addresses start empty.
TEST(MenuRating, StarsLightUpThankStoreRatedAndOnlyFourOrMoreOpenTheStore) {
    struct Case {
        int id;
        unsigned shownBefore;  // bit i: star i+1 already lit
        unsigned shownAfter;
        bool opensStore;
    };
    const Case cases[] = {
        {1, 0b00000, 0b00001, false}, {3, 0b00000, 0b00111, false},
        {2, 0b10000, 0b10011, false},  // later stars keep their state
        {4, 0b00000, 0b01111, true},  {5, 0b00000, 0b11111, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MenuRig rig;
        rig.Open([&](engine::World& w) { BuildPopup(w, c.shownBefore); });
        RatingPopup& popup = rig.Find<RatingPopup>();
        rig.Call(popup, "OnClickStar", static_cast<double>(c.id));

        // Packs the stars back into a mask with the same bit order as BuildPopup, so one
        // comparison checks all five.
        unsigned shown = 0;
        for (int i = 0; i < 5; ++i)
            if (Must(popup.stars[static_cast<std::size_t>(i)].Get(), "star").activeSelf())
                shown |= 1u << i;
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(engine::Prefs::GetString("Rated"), "Rated");
        EXPECT_FALSE(Must(popup.imageRateMe.Get(), "imageRateMe").enabled());
        EXPECT_TRUE(Must(popup.imageThank.Get(), "imageThank").enabled());
        // Comparing whole lists also catches a store page opened twice, or one opened for three
        // stars or fewer.
        const std::vector<std::string> store{Constant::STORE_URL};
        EXPECT_EQ(engine::OpenedAddresses(), c.opensStore ? store : std::vector<std::string>{});

        engine::GameObject& root = Must(popup.root.Get(), "root");
        // 22 ticks reach 0.44 s and 5 more reach 0.54 s, so the checks sit on both sides of the
        // half second, a few ticks away from it.
        rig.Run(0.44);
        EXPECT_TRUE(root.activeSelf()) << "still open just before half a second";
        rig.Run(0.1);
        EXPECT_FALSE(root.activeSelf());
    }
}

TEST(MenuRating, TheButtonsOpenTheirAddressesAndOnlyRatingStoresRated) {
    struct Case {
        const char* name;
        // Hides the component's type so that both buttons share one loop. The lambdas spell out
        // their return type because a deduced one would drop the reference.
        std::function<engine::Component&(engine::GameObject&)> add;
        // A reference and not a copy: the table is built before the rig, whose constructor may be
        // what loads the constants. The check for an empty address therefore comes after the rig.
        const std::string& address;
        bool rated;
    };
    const Case cases[] = {
        {"rate",
         [](engine::GameObject& o) -> engine::Component& { return o.AddComponent<RateButton>(); },
         Constant::STORE_URL, true},
        {"policy",
         [](engine::GameObject& o) -> engine::Component& { return o.AddComponent<PolicyButton>(); },
         Constant::PRIVACY_URL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        ASSERT_FALSE(c.address.empty());
        // Filled in by the builder while Open ticks, and valid until the next scene load.
        engine::Component* button = nullptr;
        rig.Open([&](engine::World& w) { button = &c.add(w.CreateObject("button")); });
        rig.Call(*button, "OnClick");
        EXPECT_EQ(engine::OpenedAddresses(), std::vector<std::string>{c.address});
        // Checks that the key is absent, not just empty, after the policy button.
        EXPECT_EQ(engine::Prefs::HasKey("Rated"), c.rated);
        if (c.rated) {
            EXPECT_EQ(engine::Prefs::GetString("Rated"), "Rated");
        }
    }
}

// --- sound ------------------------------------------------------------------------------------

ToogleSound& BuildSound(engine::World& w, int* notified) {
    auto& sound = w.CreateObject("sound").AddComponent<ToogleSound>();
    auto& toggle = w.CreateObject("toggleOff").AddComponent<engine::Toggle>();
    // Counts each firing of the toggle. It is the one listener added here, so flipping the toggle
    // does not reach OnToogleChange by itself; the tests invoke that through Call.
    toggle.onValueChanged().AddListener([notified](bool) { ++*notified; });
    sound.toggleOff = &toggle;
    return sound;
}

// The toggle means "sound off", so a missing key or 0 leaves it clear, while 1 and also 2 tick it.
// The count must stay 0: setting the initial state is not a user's change.
TEST(MenuSound, TheToggleStartsFromTheStoredSettingWithoutFiringIt) {
    struct Case {
        int mute;  // -1: no key
        bool toggleOffOn;
    };
    const Case cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mute);
        MenuRig rig;
        // Must come before Open, since the widget reads the stored value when it starts.
        if (c.mute >= 0) engine::Prefs::SetInt("Mute", c.mute);
        int notified = 0;
        rig.Open([&](engine::World& w) { BuildSound(w, &notified); });
        EXPECT_EQ(Must(rig.Find<ToogleSound>().toggleOff.Get(), "toggleOff").isOn(), c.toggleOffOn);
        EXPECT_EQ(notified, 0);
        EXPECT_EQ(rig.volume(), 1.0f) << "the start-up routine owns the volume at start";
    }
}

// The operation's argument is "sound on", the opposite of both Mute and the toggle: false gives
// volume 0, Mute 1 and a ticked toggle at the next start.
TEST(MenuSound, AChangeSetsTheVolumeAndStoresMuteAndTheNextStartShowsIt) {
    struct Case {
        bool soundOn;
        float volume;
        int mute;
    };
    const Case cases[] = {{false, 0.0f, 1}, {true, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOn);
        MenuRig rig;
        engine::Prefs::SetInt("Mute", c.soundOn ? 1 : 0);  // from the other setting
        int notified = 0;
        rig.Open([&](engine::World& w) { BuildSound(w, &notified); });
        rig.Call(rig.Find<ToogleSound>(), "OnToogleChange", c.soundOn);
        EXPECT_EQ(rig.volume(), c.volume);
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt("Mute", -1), c.mute);

        // Builds a new widget and toggle, so the state checked next can only have come from the
        // stored key.
        rig.Open([&](engine::World& w) { BuildSound(w, &notified); });  // the menu again
        EXPECT_EQ(Must(rig.Find<ToogleSound>().toggleOff.Get(), "toggleOff").isOn(), !c.soundOn);
    }
}

// --- level pickers ------------------------------------------------------------------------------

SelectLevel& BuildSelect(engine::World& w) {
    auto& picker = w.CreateObject("select").AddComponent<SelectLevel>();
    auto& level = w.CreateObject("level").AddComponent<engine::Dropdown>();
    auto& loop = w.CreateObject("loop").AddComponent<engine::Dropdown>();
    // The placeholders are set before the picker starts, because it appends its entries to
    // whatever options are there. They take index 0, which makes option n stand for level or round
    // n.
    level.SetOptions({"Pick a level"});
    loop.SetOptions({"Pick a round"});
    picker.dropdownLevel = &level;
    picker.dropdownLoop = &loop;
    return picker;
}

TEST(MenuPickers, SelectLevelAppendsSixLevelsAndSixRoundsAfterThePlaceholder) {
    MenuRig rig;
    rig.Open([](engine::World& w) { BuildSelect(w); });
    SelectLevel& picker = rig.Find<SelectLevel>();
    EXPECT_EQ(Must(picker.dropdownLevel.Get(), "level").options(),
              (std::vector<std::string>{"Pick a level", "Level 1", "Level 2", "Level 3", "Level 4",
                                        "Level 5", "Level 6"}));
    EXPECT_EQ(Must(picker.dropdownLoop.Get(), "loop").options(),
              (std::vector<std::string>{"Pick a round", "Round 1", "Round 2", "Round 3", "Round 4",
                                        "Round 5", "Round 6"}));
}

// A level's index is its number, while rounds are stored from zero: round index 2 sets
// currentRound to 1 and loads Level9, the scene of the unchanged level. Index 0 on SelectLevel is
// the placeholder and changes nothing.
TEST(MenuPickers, EachPickLoadsItsLevelSceneWithoutStoringProgress) {
    struct Case {
        const char* name;
        bool dropDownLevel;  // else SelectLevel
        const char* op;
        int index;
        int level;  // currentLevel after
        int round;  // currentRound after
        const char* scene;
    };
    // Before each pick: level 9, round 4, in the "Menu" scene.
    const Case cases[] = {
        {"select level 3", false, "OnDropDownLevelSelect", 3, 3, 4, "Level3"},
        {"select level placeholder", false, "OnDropDownLevelSelect", 0, 9, 4, "Menu"},
        {"select round 2", false, "OnDropDownLoopSelect", 2, 9, 1, "Level9"},
        {"select round placeholder", false, "OnDropDownLoopSelect", 0, 9, 4, "Menu"},
        {"drop-down level 32", true, "OnClickOpLevel", 32, 32, 4, "Level32"},
        {"drop-down level 1", true, "OnClickOpLevel", 1, 1, 4, "Level1"},
        // Rounds share the level's scene: no "Level_" scene ships.
        {"drop-down round 3", true, "OnClickOpRound", 3, 9, 2, "Level9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        // No case picks level 9 or stores round 4, so a value that a pick changed cannot be
        // mistaken for the starting one.
        rig.game().currentLevel = 9;
        rig.game().currentRound = 4;
        rig.Open([&](engine::World& w) {
            if (c.dropDownLevel) {
                auto& picker = w.CreateObject("dropdown").AddComponent<DropDownLevel>();
                picker.mDropdownLevel = &w.CreateObject("level").AddComponent<engine::Dropdown>();
                picker.mDropdownRound = &w.CreateObject("round").AddComponent<engine::Dropdown>();
            } else {
                BuildSelect(w);
            }
        });
        // Both branches are cast to the base type because the conditional operator needs a common
        // type for two unrelated components.
        engine::Component& picker = c.dropDownLevel
                                        ? static_cast<engine::Component&>(rig.Find<DropDownLevel>())
                                        : static_cast<engine::Component&>(rig.Find<SelectLevel>());
        rig.Call(picker, c.op, static_cast<double>(c.index));
        // The load takes effect on a tick. For the placeholder cases the same tick shows that no
        // load was waiting.
        rig.world.Tick(DT);
        EXPECT_EQ(rig.scene(), c.scene);
        EXPECT_EQ(rig.game().currentLevel, c.level);
        EXPECT_EQ(rig.game().currentRound, c.round);
        // The pick changes the manager's fields in memory alone; neither progress key may appear
        // in the store.
        EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_LEVEL));
        EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_ROUND));
    }
}

// The blank entry takes index 0, so 32 levels make 33 options and index 32 is "Level 32", matching
// the index that OnClickOpLevel takes.
TEST(MenuPickers, DropDownLevelListsABlankThenEveryLevelAndLeavesRoundsToTheScene) {
    MenuRig rig;
    rig.Open([](engine::World& w) {
        auto& picker = w.CreateObject("dropdown").AddComponent<DropDownLevel>();
        picker.mDropdownLevel = &w.CreateObject("level").AddComponent<engine::Dropdown>();
        auto& round = w.CreateObject("round").AddComponent<engine::Dropdown>();
        // Set before the picker starts, so the last check would show if its start replaced or
        // extended the rounds.
        round.SetOptions({"Round 1", "Round 2"});
        picker.mDropdownRound = &round;
    });
    DropDownLevel& picker = rig.Find<DropDownLevel>();
    const auto& levels = Must(picker.mDropdownLevel.Get(), "level").options();
    ASSERT_EQ(levels.size(), 33u);
    EXPECT_EQ(levels.front(), " ");
    EXPECT_EQ(levels[1], "Level 1");
    EXPECT_EQ(levels[32], "Level 32");
    EXPECT_EQ(Must(picker.mDropdownRound.Get(), "round").options(),
              (std::vector<std::string>{"Round 1", "Round 2"}));
}

}  // namespace
