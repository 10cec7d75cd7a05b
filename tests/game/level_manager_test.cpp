// The level manager on small level scenes written as scene text: counting reports against
// targets, the target cells, win and loss with their delays and reports, the death view,
// play start, and the scene data of conditions and mission items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/MissionItem.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"
#include "game/ui/GUIManager.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using gametest::Must;

namespace {

// Length of one simulated frame in seconds. Waits in the cases are multiples of it, placed on
// either side of an expected moment: a 2 s delay is bracketed by 1.9 s (95 frames) and 2.04 s (102
// frames), so neither check depends on the exact frame of the change.
constexpr double DT = 0.02;

// The object a case needs; a missing one fails the case instead of crashing the binary.
// A mission kind that notes when play start activates it, and what the start event saw.
std::vector<std::string> g_journal;
// It writes to the file-wide journal, which the LevelRig constructor clears, so a case has to
// build its rig before it records anything there.
class JournalItem : public MissionItem {
public:
    // The kind gets its own name and then the declarations shared by mission items, so scene text
    // can say "JournalItem" and still use keys such as nameItem or fixPos. Without the second call
    // those fields would be unknown to the scene reader.
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("JournalItem");
        DeclareMissionItem(t);
    }
    void ActiveItem() override { g_journal.push_back("active " + gameObject().name()); }
};

// One run of the game: an in-memory store, the run-long managers kept alive, and the level
// scene built from scene text with the screen controller, death-view rig and the case's own
// objects and manager fields.
struct LevelRig {
    // Declared before the world because members are destroyed in reverse order: the world goes
    // first and the store outlives it.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    // Set at the end of the constructor. The manager outlives scene changes, so a case can still
    // read level and round through it after the Win or Lose scene has replaced the level.
    engine::Ref<GameManager> gameRef;

    // The arguments are the progress the run-long managers start with. They also decide the name
    // of the scene LoadLevel registers, so a rig made with 4 plays in "Level4" and reports level
    // "4".
    explicit LevelRig(int level = 1, int round = 0) {
        // A function-local static runs its initializer once per process, so the types are
        // registered by the first rig and not again by the later ones. JournalItem has to be among
        // them before a scene text can name it.
        static const bool registered = [] {
            engine::RegisterEngineComponents();
            RegisterGameComponents();
            engine::ComponentRegistry::Get<JournalItem>();
            return true;
        }();
        (void)registered;
        engine::Log::SetQuiet(true);
        // Installed before the managers are made further down, so preferences used from then on go
        // to this rig's own store and no progress carries over from another case.
        engine::Prefs::Install(&store);
        // The analytics sink is global and outlives the rig. Without this, events logged by an
        // earlier case would show up in Reported and break the exact comparisons.
        engine::AnalyticsSink::Global().Clear();
        g_journal.clear();
        // One object each is enough for the result scenes, because the cases look just at which
        // scene name is active.
        world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        gameRef = &gametest::MakeRunLongManagers(world, level, round);
    }
    // The body runs before the members are destroyed, so the global preferences let go of the
    // store's address while the store still exists.
    ~LevelRig() { engine::Prefs::Install(nullptr); }

    // Builds a whole level from two fragments and leaves it one frame into its life, with play not
    // yet started. The objects fragment is spliced into the middle of an array, so its last entry
    // must end with a comma. The managerFields fragment closes a field list, so it must not end
    // with one.
    void LoadLevel(const std::string& objects, const std::string& managerFields) {
        // The start states matter to the death-view cases: hand and ingame are shown, objectDie
        // and losePanel hidden, and each of them is expected to flip. The camera starts about 13
        // units from camDie, so a move in progress is easy to tell from a finished one.
        const std::string text = R"({"version": 1, "objects": [
            {"id": "gui", "components": [{"type": "GUIManager", "fields": {
                "titleGame": "title", "ingame": "ingame", "losePanel": "losePanel", "playButton": "play"}}]},
            {"id": "title", "components": [{"type": "Text"}]},
            {"id": "ingame"},
            {"id": "losePanel", "shown": false},
            {"id": "play"},
            {"id": "camera", "position": [0, 5, -10]},
            {"id": "camDie", "position": [1, 2, 3], "euler": [30, 90, 0]},
            {"id": "hand"},
            {"id": "objectDie", "shown": false},
            )" + objects + R"(
            {"id": "level", "components": [{"type": "LevelManager", "fields": {
                "levelCamera": "camera", "pointCamDie": "camDie", "hand": "hand", "objectDie": "objectDie",
                )" + managerFields +
                                 R"(}}]}
        ]})";
        // Taken from the current level at the time of the call. Loading twice without a win in
        // between therefore registers and loads the same name again, which replaces the running
        // level with a fresh copy.
        const std::string name = "Level" + std::to_string(game().currentLevel);
        // The text is captured by value because the registered builder stays with the world after
        // this function has returned. Parse and build errors are turned into test failures here,
        // since otherwise a typo in a fragment would surface later as a puzzling lookup failure.
        world.scenes().RegisterCodeScene(name, [text](engine::World& w) {
            std::vector<std::string> errors;
            auto doc = engine::ParseSceneDocument(text, "scenes/Test.json", errors);
            std::vector<engine::Ref<engine::GameObject>> roots;
            if (doc) engine::BuildDocument(w, *doc, nullptr, roots, errors);
            for (const std::string& e : errors) ADD_FAILURE() << e;
        });
        world.scenes().LoadScene(name);
        world.Tick(DT);  // the scene comes in at the end of this frame
        world.Tick(DT);  // and starts in this one
    }

    // Rounds to the nearest frame instead of truncating: a quotient such as 0.14 / 0.02 may come
    // out slightly below 7 in floating point, and truncation would then lose a frame.
    void Run(double seconds) {
        const long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) world.Tick(DT);
    }

    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    // Looked up on each call instead of being stored, so after a second LoadLevel it gives the new
    // level's manager. A reference kept from before the reload would point at a destroyed object.
    LevelManager& level() { return Must(LevelManager::Instance(), "LevelManager"); }
    engine::GameObject& Object(const std::string& name) { return Must(world.Find(name), name); }
    // The lookup by base type also finds derived kinds, which is how the scene-data case reaches
    // its JournalItem through this same method.
    MissionItem& Item(const std::string& name) {
        return Must(Object(name).GetComponent<MissionItem>(), name);
    }
    engine::Text& Label(const std::string& name) {
        return Must(Object(name).GetComponent<engine::Text>(), name);
    }
    // Reads the object's own shown flag, not whether its parents are shown, and skips objects that
    // are being destroyed. An object that does not exist counts as not shown, so a misspelt name
    // makes an EXPECT_FALSE pass.
    bool Shown(const std::string& name) {
        engine::GameObject* o = nullptr;
        world.ForEachObject([&](engine::GameObject& g) {
            if (!o && g.name() == name && !g.isDestroying()) o = &g;
        });
        return o && o->activeSelf();
    }
    std::string scene() { return world.scenes().activeSceneName(); }

    // The analytics events of one name, each with its level parameter.
    static std::vector<std::string> Reported(const std::string& event) {
        std::vector<std::string> levels;
        // The result keeps the order of logging, and its size tells how often the event was sent.
        // The first parameter is taken as the level and has to hold a string, or std::get throws;
        // an event without parameters still counts, as an empty entry.
        for (const auto& [name, params] : engine::AnalyticsSink::Global().logged())
            if (name == event)
                levels.push_back(params.empty() ? ""
                                                : std::get<std::string>(params.front().second));
        return levels;
    }
};

// Three coconuts to grab, each with its cell; a rock that is no target.
const std::string COCONUTS = R"(
    {"id": "c1", "components": [{"type": "MissionItem", "fields": {"nameItem": "Coconut", "timeFinish": TIME}}]},
    {"id": "c2", "components": [{"type": "MissionItem", "fields": {"nameItem": "Coconut", "timeFinish": TIME}}]},
    {"id": "c3", "components": [{"type": "MissionItem", "fields": {"nameItem": "Coconut", "timeFinish": TIME}}]},
    {"id": "rock", "components": [{"type": "MissionItem", "fields": {"nameItem": "Rock"}}]},
    {"id": "cellLabel", "components": [{"type": "Text"}]},
    {"id": "cellCheck", "shown": false},
    {"id": "cell", "components": [{"type": "ItemUIState", "fields": {"lblNum": "cellLabel", "checkedObject": "cellCheck"}}]},
)";
// One target and one cell, matched by their position in the two lists. The target needs as many
// coconuts as it lists, so it reaches zero and runs out of items on the same report, c3.
const std::string COCONUT_CONDITION = R"(
    "listItemUIState": ["cell"],
    "listCondition": [{"nameCondition": "Grab the coconuts", "listTargetItem": [
        {"id": 0, "nameItem": "Coconut", "numNeed": 3, "listItem": ["c1", "c2", "c3"]}]}])";

// TIME stands unquoted in the scene text, so the text is not valid JSON until this has put a
// number in its place. The search starts from the beginning after each replacement, so the new
// value must not itself contain TIME or the loop would not end.
std::string WithTime(std::string text, const std::string& time) {
    for (auto at = text.find("TIME"); at != std::string::npos; at = text.find("TIME"))
        text.replace(at, 4, time);
    return text;
}

// Follows one target from 3 to 0. The wait before the Win scene comes from the item that completed
// the target: 1.5 gives 1.5 s, while 0 and -1 both give 3 s.
TEST(LevelManagerMissions, ThreeOfAKindCountDownOnTheCellThenWinAfterTheLastItemsFinishTime) {
    struct Case {
        const char* timeFinish;
        double winDelay;
    };
    for (const Case c : {Case{"1.5", 1.5}, Case{"0", 3.0}, Case{"-1", 3.0}}) {
        SCOPED_TRACE(std::string("timeFinish ") + c.timeFinish);
        LevelRig rig;
        rig.LoadLevel(WithTime(COCONUTS, c.timeFinish), COCONUT_CONDITION);
        engine::Text& label = rig.Label("cellLabel");
        EXPECT_EQ(label.text(), "3") << "the cell starts with the target's count";
        rig.level().StartLevel();

        rig.level().MissionDone(&rig.Item("c1"));
        EXPECT_EQ(label.text(), "2");
        rig.level().MissionDone(&rig.Item("c2"));
        EXPECT_EQ(label.text(), "1");
        EXPECT_FALSE(rig.Shown("cellCheck"));
        EXPECT_EQ(rig.game().gameState, GameState::Running);

        rig.level().MissionDone(&rig.Item("c3"));
        // The count is hidden by switching the label off, and the check mark takes its place. The
        // met target and its cell also leave their lists, which is why both are expected to be
        // empty.
        EXPECT_FALSE(label.enabled()) << "a met target shows no count";
        EXPECT_TRUE(rig.Shown("cellCheck"));
        EXPECT_TRUE(rig.level().listItemUIState.empty());
        EXPECT_TRUE(rig.level().currentCondition->listTargetItem.empty());
        EXPECT_EQ(rig.game().gameState, GameState::GameOver);
        // Progress moves on and is saved inside the winning report, before the wait, so leaving
        // during the celebration does not lose the level. The event still carries "1", the level
        // that was played, although the current level is already 2.
        EXPECT_EQ(rig.game().currentLevel, 2) << "the level is passed at once";
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_LEVEL), 2) << "and saved";
        EXPECT_EQ(LevelRig::Reported("Level_Win"), std::vector<std::string>{"1"});

        // For a delay of 1.5 s this runs 70 frames to 1.4 s, where the level must still be active.
        // The next 7 frames reach 1.54 s, past the change.
        rig.Run(c.winDelay - 0.1);
        EXPECT_EQ(rig.scene(), "Level1");
        rig.Run(0.14);
        EXPECT_EQ(rig.scene(), "Win");
    }
}

// A hidden hero-side burst under a WinEffect: it plays only when the level is won, and runs
// its onWin bindings then (here: a burst elsewhere).
const std::string CONFETTI = R"(
    {"id": "confetti", "components": [{"type": "WinEffect", "fields": {"onWin": [{"target": "elsewhere", "component": "ParticleEmitter", "operation": "Play"}]}}, {"type": "ParticleEmitter", "fields": {"burstCount": 12, "lifetime": 1}}]},
    {"id": "elsewhere", "components": [{"type": "ParticleEmitter", "fields": {"burstCount": 3, "lifetime": 1}}]},
    {"id": "sparkle", "parent": "confetti", "components": [{"type": "ParticleEmitter", "fields": {"burstCount": 5, "lifetime": 1}}]},
)";

// The two runs differ in the last report alone: c3 completes the target, while the rock is no
// target and loses. Particles are counted straight after that report with no frame in between, so
// the bursts have to be emitted within the call itself.
TEST(LevelManagerMissions, TheWinPlaysTheWinEffectsBurstsAndALossDoesNot) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        LevelRig rig;
        rig.LoadLevel(WithTime(COCONUTS, "1") + CONFETTI, COCONUT_CONDITION);
        // Gives -1 for an object without an emitter, so a broken scene text cannot pass for an
        // emitter with no live particles.
        const auto live = [&](const char* name) {
            const auto* e = rig.Object(name).GetComponent<engine::ParticleEmitter>();
            return e ? e->system().liveCount() : -1;
        };
        rig.level().StartLevel();
        rig.level().MissionDone(&rig.Item("c1"));
        rig.level().MissionDone(&rig.Item("c2"));
        EXPECT_EQ(live("confetti"), 0);
        rig.level().MissionDone(&rig.Item(win ? "c3" : "rock"));
        EXPECT_EQ(live("confetti"), win ? 12 : 0);
        EXPECT_EQ(live("sparkle"), win ? 5 : 0) << "its children's emitters too";
        EXPECT_EQ(live("elsewhere"), win ? 3 : 0) << "through its onWin binding";
        // Half a second is inside both waits, 1 s for the win through c3's finish time and 2 s for
        // the loss.
        rig.Run(0.5);
        EXPECT_EQ(rig.scene(), "Level1") << "inside the wait before the result scene";
    }
}

// Both targets ask for "Man" and m3 is listed in both. The first needs 2, so m1 and m2 complete it
// and it leaves the list with m3 still unreported; m3 then counts for the second target.
TEST(LevelManagerMissions, TargetsOfTheSameNameAreMetInListOrder) {
    LevelRig rig;
    rig.LoadLevel(R"(
        {"id": "m1", "components": [{"type": "MissionItem", "fields": {"nameItem": "Man"}}]},
        {"id": "m2", "components": [{"type": "MissionItem", "fields": {"nameItem": "Man"}}]},
        {"id": "m3", "components": [{"type": "MissionItem", "fields": {"nameItem": "Man"}}]},
        {"id": "firstLabel", "components": [{"type": "Text"}]},
        {"id": "firstCheck", "shown": false},
        {"id": "first", "components": [{"type": "ItemUIState", "fields": {"lblNum": "firstLabel", "checkedObject": "firstCheck"}}]},
        {"id": "secondLabel", "components": [{"type": "Text"}]},
        {"id": "secondCheck", "shown": false},
        {"id": "second", "components": [{"type": "ItemUIState", "fields": {"lblNum": "secondLabel", "checkedObject": "secondCheck"}}]},
    )",
                  R"(
        "listItemUIState": ["first", "second"],
        "listCondition": [{"nameCondition": "Save them", "listTargetItem": [
            {"id": 0, "nameItem": "Man", "numNeed": 2, "listItem": ["m1", "m2", "m3"]},
            {"id": 1, "nameItem": "Man", "numNeed": 1, "listItem": ["m3"]}]}])");
    rig.level().StartLevel();
    // A reference to the live list, so targets that are removed later disappear from it without
    // another lookup.
    const auto& targets = rig.level().currentCondition->listTargetItem;

    rig.level().MissionDone(&rig.Item("m1"));
    rig.level().MissionDone(&rig.Item("m2"));
    // Asserted, not just expected, because the next lines index into the list and would read past
    // its end if it were empty.
    ASSERT_EQ(targets.size(), 1u) << "the first target is met and gone";
    EXPECT_EQ(targets[0].id, 1);
    EXPECT_EQ(targets[0].numNeed, 1) << "nothing counted against the second one yet";
    EXPECT_TRUE(rig.Shown("firstCheck"));
    EXPECT_FALSE(rig.Shown("secondCheck"));

    rig.level().MissionDone(&rig.Item("m3"));
    EXPECT_TRUE(targets.empty());
    EXPECT_TRUE(rig.Shown("secondCheck")) << "the second cell now sits where the first was";
    EXPECT_EQ(LevelRig::Reported("Level_Win").size(), 1u);
    EXPECT_TRUE(LevelRig::Reported("Level_Lose").empty());
}

// The target asks for 3 coconuts but lists one. Reporting it lowers the count to 2 and empties the
// item list, and a target with nothing left to report is dropped so the level can still be won.
// Its cell stays, showing 2, because the count never reached zero.
TEST(LevelManagerMissions, ATargetWhoseItemsRunOutIsMetButKeepsItsCell) {
    LevelRig rig;
    rig.LoadLevel(R"(
        {"id": "coconut", "components": [{"type": "MissionItem", "fields": {"nameItem": "Coconut"}}]},
        {"id": "banana", "components": [{"type": "MissionItem", "fields": {"nameItem": "Banana"}}]},
        {"id": "coconutLabel", "components": [{"type": "Text"}]},
        {"id": "coconutCell", "components": [{"type": "ItemUIState", "fields": {"lblNum": "coconutLabel"}}]},
        {"id": "bananaCell", "components": [{"type": "ItemUIState"}]},
    )",
                  R"(
        "listItemUIState": ["coconutCell", "bananaCell"],
        "listCondition": [{"nameCondition": "Fruit", "listTargetItem": [
            {"id": 0, "nameItem": "Coconut", "numNeed": 3, "listItem": ["coconut"]},
            {"id": 1, "nameItem": "Banana", "numNeed": 1, "listItem": ["banana"]}]}])");
    rig.level().StartLevel();

    rig.level().MissionDone(&rig.Item("coconut"));
    const auto& targets = rig.level().currentCondition->listTargetItem;
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].nameItem, "Banana");
    EXPECT_EQ(rig.level().listItemUIState.size(), 2u)
        << "the cell of a target still short of its count stays";
    EXPECT_EQ(rig.Label("coconutLabel").text(), "2");
    EXPECT_EQ(rig.game().gameState, GameState::Running);

    rig.level().MissionDone(&rig.Item("banana"));
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(LevelRig::Reported("Level_Win").size(), 1u);
}

// The rock belongs to no target, so reporting it is a loss even though c1 had counted. Level 4
// instead of the default shows that the report and the scene name follow the level being played.
TEST(LevelManagerMissions, AWrongObjectLosesOnceAndTheLoseSceneOpensTwoSecondsLater) {
    LevelRig rig(4);
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    rig.level().StartLevel();
    rig.level().MissionDone(&rig.Item("c1"));
    rig.level().MissionDone(&rig.Item("rock"));
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);

    // Everything after the loss is counted but decides nothing.
    rig.level().Lose();
    rig.level().MissionDone(&rig.Item("rock"));
    rig.level().MissionDone(&rig.Item("c2"));
    rig.level().MissionDone(&rig.Item("c3"));
    rig.level().CheckWinLose();
    // The late reports of c2 and c3 still counted down and emptied the target list, yet no win
    // follows: the first decision stands.
    EXPECT_TRUE(rig.level().currentCondition->listTargetItem.empty());
    EXPECT_EQ(LevelRig::Reported("Level_Lose"), std::vector<std::string>{"4"});
    EXPECT_TRUE(LevelRig::Reported("Level_Win").empty());
    EXPECT_EQ(rig.game().currentLevel, 4);

    // 95 frames bring the clock to 1.9 s and 7 more to 2.04 s, on either side of the 2 s wait. The
    // 4 s after that would reveal a second scene change queued by one of the later losses.
    rig.Run(1.9);
    EXPECT_EQ(rig.scene(), "Level4");
    rig.Run(0.14);
    EXPECT_EQ(rig.scene(), "Lose");
    rig.Run(4);
    EXPECT_EQ(rig.scene(), "Lose") << "one scene change, not one per loss";
}

// The condition lists no cells at all, so this also covers a target that is met with nothing on
// screen to update.
TEST(LevelManagerMissions, ACheckAfterAWinDecidesNothing) {
    LevelRig rig;
    rig.LoadLevel(WithTime(COCONUTS, "0"), R"(
        "listCondition": [{"nameCondition": "One", "listTargetItem": [
            {"id": 0, "nameItem": "Coconut", "numNeed": 1, "listItem": ["c1"]}]}])");
    rig.level().StartLevel();
    rig.level().MissionDone(&rig.Item("c1"));
    rig.level().CheckWinLose();
    // A caught hero turns a check into a loss while the level is still being decided. Setting the
    // flag after the win shows that the win is tested for first.
    rig.level().isCatched = true;
    rig.level().CheckWinLose();
    rig.level().Lose();
    EXPECT_EQ(LevelRig::Reported("Level_Win"), std::vector<std::string>{"1"});
    EXPECT_TRUE(LevelRig::Reported("Level_Lose").empty());
    EXPECT_EQ(rig.game().currentLevel, 2) << "passed once";
    rig.Run(3.1);
    EXPECT_EQ(rig.scene(), "Win");
}

// The flag is set from scene text, before play starts. It outranks a win: meeting the last target
// still loses. A bare check loses as well, although a target is open and nothing wrong was
// reported.
TEST(LevelManagerMissions, ACaughtHeroLosesEveryCheck) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; the rig is
        // passed in, since each case builds a new one.
        void (*act)(LevelRig&);
    };
    const Case cases[] = {
        {"the last target met", [](LevelRig& r) { r.level().MissionDone(&r.Item("c1")); }},
        {"a throw that hit nothing", [](LevelRig& r) { r.level().CheckWinLose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig rig;
        rig.LoadLevel(WithTime(COCONUTS, "0"), R"(
            "isCatched": true,
            "listCondition": [{"nameCondition": "One", "listTargetItem": [
                {"id": 0, "nameItem": "Coconut", "numNeed": 1, "listItem": ["c1"]}]}])");
        rig.level().StartLevel();
        c.act(rig);
        EXPECT_EQ(LevelRig::Reported("Level_Lose"), std::vector<std::string>{"1"});
        EXPECT_TRUE(LevelRig::Reported("Level_Win").empty());
        EXPECT_EQ(rig.game().currentLevel, 1);
        rig.Run(2.1);
        EXPECT_EQ(rig.scene(), "Lose");
    }
}

TEST(LevelManagerMissions, IgnoredReportsChangeNothing) {
    struct Case {
        const char* name;
        const char* item;
        bool dontCheck;
        bool beforeFirstFrame;
    };
    // Both settings of interest are paired with an item that would otherwise have an effect: c1
    // would lower the count, and the rock would lose the level.
    const Case cases[] = {
        {"a target marked dontCheckCondition", "c1", true, false},
        {"a stranger marked dontCheckCondition", "rock", true, false},
        {"a report before the condition is set", "rock", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig rig;
        // This case cannot use LoadLevel, whose second frame already sets the condition. It
        // registers its own scene and runs a single frame, so the report arrives between the scene
        // coming in and the manager's first frame.
        if (c.beforeFirstFrame) {
            // Reported once the scene is in, before its first frame has set the condition.
            rig.world.scenes().RegisterCodeScene("Level1", [](engine::World& w) {
                auto& level = w.CreateObject("level").AddComponent<LevelManager>();
                level.listCondition.push_back({"One", {{0, "Coconut", 1, {}}}});
                auto& rock = w.CreateObject("rock").AddComponent<MissionItem>();
                rock.nameItem = "Rock";
            });
            rig.world.scenes().LoadScene("Level1");
            rig.world.Tick(DT);
            rig.level().MissionDone(&rig.Item("rock"));
            EXPECT_EQ(rig.game().gameState, GameState::Start);
            // The first frame now sets the condition. Its one target is intact and no event was
            // logged, so the early report was dropped and not kept for later.
            rig.world.Tick(DT);
            EXPECT_EQ(rig.level().currentCondition->listTargetItem.size(), 1u);
        } else {
            rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
            rig.level().StartLevel();
            // Set on the live item after the start of play, so the manager has to read the flag
            // when the report comes in.
            rig.Item(c.item).dontCheckCondition = c.dontCheck;
            rig.level().MissionDone(&rig.Item(c.item));
            EXPECT_EQ(rig.level().currentCondition->listTargetItem[0].numNeed, 3);
            EXPECT_EQ(rig.level().currentCondition->listTargetItem[0].listItem.size(), 3u);
            EXPECT_EQ(rig.game().gameState, GameState::Running);
        }
        EXPECT_TRUE(engine::AnalyticsSink::Global().logged().empty());
    }
}

// --- the death view ----------------------------------------------------------------------------

const std::string DEADLY = R"(
    {"id": "c1", "components": [{"type": "MissionItem", "fields": {"nameItem": "Coconut"}}]},
    {"id": "knife", "components": [{"type": "MissionItem", "fields": {"nameItem": "Knife", "hasAnimDie": true}}]},
)";
const std::string ONE_COCONUT = R"(
    "listCondition": [{"nameCondition": "One", "listTargetItem": [
        {"id": 0, "nameItem": "Coconut", "numNeed": 1, "listItem": ["c1"]}]}])";

// Needs both conditions: the knife has hasAnimDie in the scene text and is marked as taken here.
// Counted from the report, the camera is still moving at 0.24 s, has arrived by 0.52 s, and the
// panel appears between 2.42 s and 2.56 s.
TEST(LevelManagerDeathView, ATakenDeadlyStrangerMovesTheCameraThenShowsTheLosePanelInPlace) {
    LevelRig rig(9);
    rig.LoadLevel(DEADLY, ONE_COCONUT);
    rig.level().StartLevel();
    MissionItem& knife = rig.Item("knife");
    knife.isTaked = true;
    rig.level().MissionDone(&knife);
    EXPECT_FALSE(rig.Shown("hand"));
    EXPECT_TRUE(rig.Shown("objectDie"));
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);

    engine::Transform& camera = rig.Object("camera").transform();
    const engine::Transform& point = rig.Object("camDie").transform();
    rig.Run(0.24);
    EXPECT_GT(glm::distance(camera.position(), point.position()), 0.1f) << "still on its way";
    rig.Run(0.28);
    EXPECT_LT(glm::distance(camera.position(), point.position()), 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product of two equal
    // rotations can be 1 or -1. The absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(camera.rotation(), point.rotation())), 0.9999f);

    rig.Run(1.9);
    EXPECT_FALSE(rig.Shown("losePanel"));
    EXPECT_TRUE(rig.Shown("ingame"));
    // The ad shows up here as a line in the captured log. Checking that it is absent first is what
    // proves it arrives together with the panel and not at the moment of death.
    EXPECT_FALSE(rig.log.Contains("medium rectangle"));
    rig.Run(0.14);
    EXPECT_TRUE(rig.Shown("losePanel"));
    EXPECT_FALSE(rig.Shown("ingame"));
    EXPECT_TRUE(rig.log.Contains("medium rectangle"))
        << "the medium rectangle comes with the panel";
    EXPECT_EQ(LevelRig::Reported("Level_Lose"), std::vector<std::string>{"9"});

    rig.Run(3);
    EXPECT_EQ(rig.scene(), "Level9") << "the lose panel offers the next step; no lose scene";
    EXPECT_EQ(rig.game().currentLevel, 9);
    EXPECT_EQ(LevelRig::Reported("Level_Lose").size(), 1u);
}

// The same knife as above, with isTaked left unset. hasAnimDie alone does not start the death
// view: the hand stays visible and the ordinary Lose scene opens after 2 s.
TEST(LevelManagerDeathView, AnUntakenDeadlyStrangerIsAPlainLoss) {
    LevelRig rig;
    rig.LoadLevel(DEADLY, ONE_COCONUT);
    rig.level().StartLevel();
    rig.level().MissionDone(&rig.Item("knife"));
    EXPECT_TRUE(rig.Shown("hand"));
    rig.Run(2.1);
    EXPECT_EQ(rig.scene(), "Lose");
}

TEST(LevelManagerDeathView, DestroyingTheManagerStopsTheCameraAndDropsTheLosePanel) {
    LevelRig rig;
    rig.LoadLevel(DEADLY, ONE_COCONUT);
    rig.level().StartLevel();
    rig.Item("knife").isTaked = true;
    rig.level().MissionDone(&rig.Item("knife"));
    // Ten frames into a move that is unfinished at 0.24 s, so the manager is destroyed while the
    // camera is on its way.
    rig.Run(0.2);
    engine::Transform& camera = rig.Object("camera").transform();
    rig.world.Destroy(rig.Object("level"));
    // One frame lets the destruction take effect before the position is sampled; a sample taken
    // earlier could still be followed by a last step of the move.
    rig.world.Tick(DT);
    const engine::Vec3 stopped = camera.position();
    // Longer than the roughly 2.5 s the panel takes to appear when the manager lives, so a delayed
    // call that survived would be caught.
    rig.Run(3);
    EXPECT_EQ(camera.position(), stopped) << "killed tweens stop where they are";
    // Shows that the camera stopped short of its goal. Without this check, a camera that had
    // simply arrived would also pass the comparison above.
    EXPECT_GT(glm::distance(stopped, rig.Object("camDie").transform().position()), 0.1f);
    EXPECT_FALSE(rig.Shown("losePanel"));
    // In the death view the loss is reported after the wait and not when the knife is reported, so
    // destroying the manager in between leaves no Level_Lose event.
    EXPECT_TRUE(LevelRig::Reported("Level_Lose").empty());
    EXPECT_EQ(LevelManager::Instance(), nullptr);
}

// --- the level's life --------------------------------------------------------------------------

TEST(LevelManagerFlow, TheFirstFrameSetsTheTitleClearsTheLevelBonusAndShowsTheBanner) {
    LevelRig rig;
    rig.game().gameState = GameState::GameOver;  // as the previous level left it
    // Both values are set before the level loads. They live on the game manager, which survives
    // scene changes, so the new level has to reset them itself.
    rig.game().bonusMoneyInLevel = 70;
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    EXPECT_EQ(rig.game().gameState, GameState::Start);
    EXPECT_EQ(rig.Label("title").text(), "Grab the coconuts");
    EXPECT_EQ(rig.game().bonusMoneyInLevel, 0);
    EXPECT_TRUE(rig.log.Contains("banner"));
}

TEST(LevelManagerFlow, ASecondManagerRemovesItself) {
    LevelRig rig;
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    LevelManager* first = LevelManager::Instance();
    engine::GameObject& extra = rig.world.CreateObject("extra");
    extra.AddComponent<LevelManager>();
    // The extra manager is gone within one frame, and its whole object with it, not just the
    // component. The first manager stays the instance.
    rig.world.Tick(DT);
    EXPECT_EQ(LevelManager::Instance(), first);
    EXPECT_EQ(rig.world.Find("extra"), nullptr);
}

// The list order c, a, b differs on purpose from the order a, b, c in the scene text, so
// activating items in scene order would fail.
TEST(LevelManagerFlow, StartLevelActivatesItemsInListOrderBeforeTheStartEvent) {
    LevelRig rig;
    rig.LoadLevel(R"(
        {"id": "a", "components": [{"type": "JournalItem", "fields": {"nameItem": "A"}}]},
        {"id": "b", "components": [{"type": "JournalItem", "fields": {"nameItem": "B"}}]},
        {"id": "c", "components": [{"type": "JournalItem", "fields": {"nameItem": "C"}}]},
    )",
                  R"(
        "listAllItem": ["c", "a", "b"],
        "listCondition": [{"nameCondition": "ABC", "listTargetItem": []}])");
    rig.level().OnStartLevel.Join([&] {
        // The entry records the state seen from inside the event: the game must already be Running
        // when listeners are called, and the items' own entries must come before it.
        g_journal.push_back(rig.game().gameState == GameState::Running ? "started, running"
                                                                       : "started");
    });
    rig.level().StartLevel();
    EXPECT_EQ(g_journal,
              (std::vector<std::string>{"active c", "active a", "active b", "started, running"}));
}

// The start event belongs to its level: a listener one level never let go of (a window, a
// walker) dies with that level and is not called when the next level starts.
TEST(LevelManagerFlow, AStartListenerOfOneLevelIsNeverCalledByTheNext) {
    LevelRig rig;
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    int calls = 0;
    rig.level().OnStartLevel.Join([&] { ++calls; });
    rig.level().StartLevel();
    // Proves that the listener was really joined. Otherwise the final comparison could not tell a
    // listener that was dropped from one that was never called.
    ASSERT_EQ(calls, 1);
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    rig.level().StartLevel();
    EXPECT_EQ(calls, 1);
}

// Level 32 closes the round, so the next one is level 1 of round 1. Both numbers are saved, while
// the event still names level 32.
TEST(LevelManagerFlow, WinningTheLastLevelOfARoundStartsTheNextRound) {
    LevelRig rig(32, 0);
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    rig.level().StartLevel();
    // Calls the win directly with a 2 s delay, bypassing the targets: no coconut has been
    // reported. The Win scene is expected 102 frames later, at 2.04 s.
    rig.level().Win(2);
    EXPECT_EQ(rig.game().currentLevel, 1);
    EXPECT_EQ(rig.game().currentRound, 1);
    EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_LEVEL), 1);
    EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_ROUND), 1);
    EXPECT_EQ(LevelRig::Reported("Level_Win"), std::vector<std::string>{"32"});
    rig.Run(2.04);
    EXPECT_EQ(rig.scene(), "Win");
}

// --- scene data --------------------------------------------------------------------------------

TEST(MissionItemSceneData, ConditionsAndItemsReadFromSceneTextAndBadMembersAreNamed) {
    struct Case {
        const char* name;
        const char* target;  // one entry of listTargetItem
        const char* error;   // empty: builds
    };
    // Each expected error is a fragment of the message, and the first bad case spells out the full
    // path from the outer field down to the member. A null in listItem is legal and has to keep
    // its place in the list.
    const Case cases[] = {
        {"a whole target",
         R"({"id": 7, "nameItem": "Coconut", "numNeed": 2, "listItem": ["coconut", null]})", ""},
        {"a wrong kind", R"({"nameItem": 3})",
         "field 'listCondition': [0]: member 'listTargetItem': [0]: member 'nameItem': expected a "
         "string"},
        {"a misspelt member", R"({"numNeeds": 1})", "unknown member 'numNeeds'"},
        {"an object that is no mission item", R"({"listItem": ["plain"]})",
         "member 'listItem': [0]: object 'plain' has no component"},
        {"not an object", R"(["Coconut"])", "member 'listTargetItem': [0]: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig rig;
        const std::string text = R"({"version": 1, "objects": [
            {"id": "plain"},
            {"id": "spot"},
            {"id": "coconut", "components": [{"type": "JournalItem", "fields": {
                "id": 4, "nameItem": "Coconut", "typeItem": 3, "canBroken": true, "hasAnimDie": true,
                "hasObjectOnMan": "plain", "dontCheckCondition": true, "isNeedRotate": true, "isTaked": false,
                "timeFinish": 1.5, "isFixPos": true, "fixPos": "spot", "fixPos_2": "plain"}}]},
            {"id": "level", "components": [{"type": "LevelManager", "fields": {
                "listCondition": [{"nameCondition": "Grab", "listTargetItem": [)" +
                                 std::string(c.target) + R"(]}]}}]}
        ]})";
        std::vector<std::string> errors;
        auto doc = engine::ParseSceneDocument(text, "scenes/Test.json", errors);
        ASSERT_TRUE(doc) << errors.front();
        std::vector<engine::Ref<engine::GameObject>> roots;
        const bool built = engine::BuildDocument(rig.world, *doc, nullptr, roots, errors);
        if (*c.error) {
            EXPECT_FALSE(built);
            // One bad member must give exactly one message, so a failure low in the nesting is not
            // reported again at each level above it.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            continue;
        }
        ASSERT_TRUE(built) << errors.front();
        // The document is built directly and not through a scene load, so the case brings the root
        // objects to life itself before it looks them up.
        for (auto& r : roots) rig.world.BringToLife(*r.Get());
        const auto& level = Must(rig.Object("level").GetComponent<LevelManager>(), "level");
        const MissionItemData& target = level.listCondition.at(0).listTargetItem.at(0);
        // The target's id is 7 and the item's is 4, so mixing up the two records would show.
        EXPECT_EQ(target.id, 7);
        EXPECT_EQ(target.numNeed, 2);
        ASSERT_EQ(target.listItem.size(), 2u);
        EXPECT_EQ(target.listItem[0].Get(), &rig.Item("coconut"));
        EXPECT_FALSE(target.listItem[1]);

        // A derived kind carries every field of the base under the same keys.
        const MissionItem& item = rig.Item("coconut");
        EXPECT_EQ(item.id, 4);
        // Scene text stores the kind as a number; 3 reads back as TypeItem::Hit. Reordering the
        // enum would therefore change the meaning of existing scene data.
        EXPECT_EQ(item.typeItem, TypeItem::Hit);
        EXPECT_TRUE(item.canBroken && item.hasAnimDie && item.dontCheckCondition &&
                    item.isNeedRotate && item.isFixPos);
        EXPECT_FLOAT_EQ(item.timeFinish, 1.5f);
        EXPECT_EQ(item.hasObjectOnMan.Get(), rig.world.Find("plain"));
        EXPECT_EQ(item.fixPos.Get(), rig.world.Find("spot"));
        EXPECT_EQ(item.fixPos_2.Get(), rig.world.Find("plain"));
        // And its overrides answer calls by name.
        Must(item.type().FindOperation("ActiveItem"), "ActiveItem")(rig.Item("coconut"));
        // A single entry shows that the call by name reached the override, and that building the
        // object and bringing it to life did not activate it.
        EXPECT_EQ(g_journal, std::vector<std::string>{"active coconut"});
    }
}

}  // namespace

// Covers the cell's feedback on a count drop, the growth and the sound. The audio source is added
// in code and handed to the cell, and the silent backend keeps a record of what was played.
TEST(LevelManagerCells, ACountDropPopsTheCellBackToRestAndTicksOnce) {
    LevelRig rig;
    rig.LoadLevel(WithTime(COCONUTS, "0"), COCONUT_CONDITION);
    engine::GameObject& cellObject = rig.Object("cell");
    ItemUIState& cell = Must(cellObject.GetComponent<ItemUIState>(), "ItemUIState");
    auto& tick =
        cellObject.AddComponent<engine::AudioSource>(engine::AudioClip::Make("tick", 0.06f));
    cell.tickSound = &tick;
    engine::SilentAudioBackend& audio =
        Must(rig.world.Service<engine::Audio>().silentBackend(), "silent audio");
    // Drops whatever was recorded while the level loaded, so the counts below start from zero.
    audio.Clear();
    rig.level().StartLevel();

    rig.level().MissionDone(&rig.Item("c1"));
    auto ticks = [&] {
        return std::count_if(audio.played().begin(), audio.played().end(),
                             [](const auto& p) { return p.clip == "tick"; });
    };
    EXPECT_EQ(ticks(), 1);
    float peak = 1.0f;
    // Twenty frames, or 0.4 s, cover a whole pop. The peak is collected frame by frame because the
    // growth is over by the time the loop ends.
    for (int i = 0; i < 20; ++i) {
        rig.world.Tick(DT);
        peak = std::max(peak, cellObject.transform().localScale().x);
    }
    EXPECT_GT(peak, 1.15f) << "the cell grew";
    // An exact comparison: the pop has to end on the rest scale itself, since a small remainder
    // would add up over repeated drops.
    EXPECT_EQ(cellObject.transform().localScale(), engine::Vec3(1.0f)) << "and came back to rest";
    EXPECT_EQ(ticks(), 1) << "one tick a drop";

    // A second drop while a pop runs starts again from rest rather than from the grown size.
    rig.level().MissionDone(&rig.Item("c2"));
    // Just one frame passes between the two drops, so the pop for c2 is still running when c3
    // starts the next one.
    rig.world.Tick(DT);
    // This report also meets the target, which takes the cell off the manager's list. The cell
    // must still tick a third time and settle back to rest.
    rig.level().MissionDone(&rig.Item("c3"));
    rig.Run(0.4);
    EXPECT_EQ(cellObject.transform().localScale(), engine::Vec3(1.0f));
    EXPECT_EQ(ticks(), 3);
}
