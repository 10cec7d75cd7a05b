// The lifecycle rules game code relies on: when hooks run, and when they must not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/Recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;

namespace {

// The exact lists below hold one FixedUpdate per component for each Tick, so they need this to
// equal the world's fixed step of 0.02 s.
constexpr double FRAME = 1.0 / 50.0;  // one fixed step per frame

// gtest builds a new fixture for each test, so each starts with an empty world and journal.
// Recorders append "label:Hook" lines as hooks run, and a test clears the journal just before the
// frame it wants to look at.
struct Lifecycle : testing::Test {
    Journal journal;  // declared first: outlives the world's teardown hooks
    World world;
    // The object and its component share one label, so world.Find and the journal prefixes name
    // the same thing. On a visible object, Awake and OnEnable have already run when this returns.
    Recorder& Make(const std::string& label, engine::Transform* parent = nullptr) {
        return world.CreateObject(label, parent).AddComponent<Recorder>(journal, label);
    }
};

TEST_F(Lifecycle, FirstFrameRunsStartBeforeFixedUpdateUpdateAndLateUpdate) {
    Make("a");
    EXPECT_THAT(journal.lines, ElementsAre("a:Awake", "a:OnEnable"));
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsOnTheNextFrame) {
    Recorder& spawner = Make("spawner");
    world.Tick(FRAME);
    // Creating the child inside an Update puts its Awake and OnEnable in the middle of the
    // spawner's frame. The hook clears itself, or the second Tick would create another child.
    spawner.onUpdate = [&](Recorder& self) {
        Make("child");
        self.onUpdate = nullptr;
    };
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("spawner:FixedUpdate", "spawner:Update", "child:Awake",
                                           "child:OnEnable", "spawner:LateUpdate"));
    journal.Clear();
    world.Tick(FRAME);
    // Each phase runs over both objects before the next phase begins, in creation order within a
    // phase.
    EXPECT_THAT(journal.lines, ElementsAre("child:Start", "spawner:FixedUpdate",
                                           "child:FixedUpdate", "spawner:Update", "child:Update",
                                           "spawner:LateUpdate", "child:LateUpdate"));
}

TEST_F(Lifecycle, EveryStartOfALoadedTreeRunsBeforeAnyUpdate) {
    GameObject& root = world.CreateDormantObject("root");
    root.AddComponent<Recorder>(journal, "root");
    GameObject& child = world.CreateDormantObject("child", &root.transform());
    child.AddComponent<Recorder>(journal, "child");
    EXPECT_TRUE(journal.lines.empty()) << "a dormant tree gets no hooks";
    EXPECT_EQ(world.Find("root"), nullptr) << "a dormant tree is invisible to searches";
    world.BringToLife(root);
    world.Tick(FRAME);
    EXPECT_THAT(journal.Only("Start"), ElementsAre("root:Start", "child:Start"));
    // FixedUpdate is the earliest of the per-frame update hooks and the root is first in line, so
    // its position marks the start of all updating.
    const auto firstUpdate =
        std::find(journal.lines.begin(), journal.lines.end(), "root:FixedUpdate");
    const auto lastStart = std::find(journal.lines.begin(), journal.lines.end(), "child:Start");
    EXPECT_LT(lastStart, firstUpdate);
}

TEST_F(Lifecycle, HiddenObjectsGetNoHooksAndAwakeOnlyWhenFirstShown) {
    GameObject& parent = world.CreateObject("parent");
    // Hidden before the child is made, so the child's Awake is held back until the parent is first
    // shown.
    parent.SetActive(false);
    Make("child", &parent.transform());
    EXPECT_TRUE(journal.lines.empty()) << "a hidden object's components are not created yet";
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_TRUE(journal.lines.empty());

    parent.SetActive(true);
    EXPECT_THAT(journal.lines, ElementsAre("child:Awake", "child:OnEnable"));
    world.Tick(FRAME);
    EXPECT_TRUE(journal.Has("child:Start"));

    journal.Clear();
    // Only the parent is switched off; the child loses its hooks because it counts as hidden while
    // an ancestor is.
    parent.SetActive(false);
    EXPECT_THAT(journal.lines, ElementsAre("child:OnDisable"));
    EXPECT_FALSE(world.Find("child")) << "hidden objects are not found by name";
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_TRUE(journal.lines.empty());

    parent.SetActive(true);
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("child:OnEnable", "child:FixedUpdate", "child:Update",
                                           "child:LateUpdate"))
        << "Start and Awake run once only";
}

TEST_F(Lifecycle, DisabledComponentSkipsFrameHooksButComesBack) {
    Recorder& a = Make("a");
    a.SetEnabled(false);
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable"))
        << "Awake runs even while disabled; Start waits for the first enabled frame";
    journal.Clear();
    a.SetEnabled(true);
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines,
                ElementsAre("a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(Lifecycle, ComponentDestroyedInAFrameGetsNoFurtherHooksThatFrame) {
    Recorder& killer = Make("killer");
    Recorder& victim = Make("victim");
    Ref<Recorder> victimRef(&victim);
    Ref<GameObject> victimObject(&victim.gameObject());
    world.Tick(FRAME);
    // The killer was created first, so its Update comes before the victim's in the same frame. The
    // victim has already had FixedUpdate, loses Update and LateUpdate, and gets its two teardown
    // hooks once the frame's other hooks are done.
    killer.onUpdate = [&](Recorder&) { world.Destroy(victim.gameObject()); };
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines,
                ElementsAre("killer:FixedUpdate", "victim:FixedUpdate", "killer:Update",
                            "killer:LateUpdate", "victim:OnDisable", "victim:OnDestroy"));
    EXPECT_TRUE(victimRef.IsNone());
    EXPECT_TRUE(victimObject.IsNone());
    EXPECT_EQ(world.Find("victim"), nullptr);
}

TEST_F(Lifecycle, HandleReadsTheTargetUntilTheEndOfTheFrame) {
    Recorder& a = Make("a");
    Ref<Recorder> ref(&a);
    // Destroy only marks the object; the removal, and with it the clearing of handles, comes at
    // the end of the next Tick.
    world.Destroy(a.gameObject());
    EXPECT_EQ(ref.Get(), &a) << "destruction is deferred";
    world.Tick(FRAME);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildrenFirst) {
    Recorder& parent = Make("parent");
    Recorder& child = Make("child", &parent.transform());
    Make("grandchild", &child.transform());
    Ref<GameObject> grandchild(world.Find("grandchild"));
    world.Destroy(parent.gameObject());
    world.Tick(FRAME);
    EXPECT_THAT(journal.Only("OnDestroy"),
                ElementsAre("grandchild:OnDestroy", "child:OnDestroy", "parent:OnDestroy"));
    EXPECT_TRUE(grandchild.IsNone());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
    Recorder& a = Make("a");
    Recorder& b = a.gameObject().AddComponent<Recorder>(journal, "b");
    world.Tick(FRAME);
    // Passing the component rather than its object lets the object live on with one component
    // fewer. In the next Tick b misses the frame hooks and gets only OnDisable and OnDestroy at
    // the end.
    world.Destroy(b);
    EXPECT_EQ(a.gameObject().GetComponent<Recorder>(), &a);
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.lines, ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate",
                                           "b:OnDisable", "b:OnDestroy"));
    EXPECT_EQ(a.gameObject().componentCount(), 1u);
}

TEST_F(Lifecycle, HidingDuringUpdateStopsLaterHooksAtOnce) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    world.Tick(FRAME);
    a.onUpdate = [&](Recorder& self) {
        // b follows a in creation order, so its Update is still to come when it is hidden here,
        // and the world must notice that before calling it.
        b.gameObject().SetActive(false);
        self.onUpdate = nullptr;
    };
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.Only("Update"), ElementsAre("a:Update"));
    EXPECT_THAT(journal.Only("LateUpdate"), ElementsAre("a:LateUpdate"));
}

TEST_F(Lifecycle, InstancingCopiesTheTreeAndRepointsInnerReferences) {
    struct Linker : engine::Component {
        Ref<GameObject> inner;
        Ref<GameObject> outer;
        Ref<Linker> self;
        // The copy starts with the same targets as the original. remap then swaps a target inside
        // the template for its counterpart in the copy and leaves others alone, so a Ref not
        // passed to it here would not be repointed.
        void RemapRefs(const engine::RefRemap& remap) override {
            remap(inner);
            remap(outer);
            remap(self);
        }
    };
    GameObject& outside = world.CreateObject("outside");
    GameObject& tmpl = world.CreateDormantObject("enemy");
    GameObject& hand = world.CreateDormantObject("hand", &tmpl.transform());
    hand.transform().SetLocalPosition({1, 2, 3});
    auto& link = tmpl.AddComponent<Linker>();
    link.inner = &hand;
    link.outer = &outside;
    link.self = &link;
    tmpl.AddComponent<Recorder>(journal, "enemy");

    GameObject& copy = world.Instantiate(tmpl);
    auto* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_EQ(copied->inner.Get(), &copy.transform().GetChild(0)->gameObject());
    EXPECT_EQ(copied->outer.Get(), &outside) << "references outside the template stay";
    EXPECT_EQ(copied->self.Get(), copied);
    EXPECT_EQ(link.inner.Get(), &hand) << "the template is untouched";
    EXPECT_EQ(copy.transform().GetChild(0)->localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_THAT(journal.lines, ElementsAre("enemy:Awake", "enemy:OnEnable"))
        << "the copy comes alive at once; the template never does";
    // Two objects now bear this name, and the search returns the copy because the template is
    // dormant.
    EXPECT_EQ(world.Find("enemy"), &copy);
}

TEST_F(Lifecycle, SearchesSkipHiddenAndDestroyedObjects) {
    Recorder& a = Make("a");
    Recorder& b = Make("b", &a.transform());
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &a);
    EXPECT_EQ(a.gameObject().GetComponentInChildren<Recorder>(), &a);
    EXPECT_EQ(b.gameObject().GetComponentInParent<Recorder>(), &b);
    // This destroys the component, not its object, so b stays alive beneath it. No Tick follows,
    // which shows that searches skip a marked component before it is removed.
    world.Destroy(a);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), &b);
    EXPECT_EQ(b.gameObject().GetComponentInParent<Recorder>(), &b);
    b.gameObject().SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(/*includeHidden=*/true), &b);
    // a's own recorder is destroyed and b is hidden, so nothing is left to find; includeHidden
    // brings back b but not the destroyed one.
    EXPECT_EQ(a.gameObject().GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.gameObject().GetComponentInChildren<Recorder>(/*includeHidden=*/true), &b);
}

TEST_F(Lifecycle, FindWithTagSkipsHiddenAndDestroyedObjects) {
    GameObject& gone = world.CreateObject("gone");
    GameObject& hidden = world.CreateObject("hidden");
    GameObject& shown = world.CreateObject("shown");
    // All three share the tag and the one that should be found was created last, so a search that
    // took the first match in creation order would return the wrong object.
    for (GameObject* o : {&gone, &hidden, &shown}) o->SetTag("Player");
    world.Destroy(gone);
    hidden.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), &shown);
    EXPECT_EQ(world.FindWithTag("Untagged"), nullptr);
}

TEST_F(Lifecycle, SceneChangeKeepsKeepAliveRootsAndTheirChildren) {
    Recorder& manager = Make("manager");
    Make("managerChild", &manager.transform());
    world.MarkKeepAlive(manager.gameObject());
    Make("levelThing");
    GameObject& tmpl = world.CreateDormantObject("template");
    world.DestroySceneObjects();
    world.Tick(FRAME);
    EXPECT_NE(world.Find("manager"), nullptr);
    EXPECT_NE(world.Find("managerChild"), nullptr);
    EXPECT_EQ(world.Find("levelThing"), nullptr);
    EXPECT_EQ(world.objectCount(), 3u) << "templates survive too";
    (void)tmpl;
}

TEST(LifecycleTeardown, WorldTeardownRunsDisableAndDestroyHooks) {
    Journal journal;
    {
        // The world lives in an inner scope so that its teardown runs before the checks, while the
        // journal outside is still there to write to.
        World world;
        world.CreateObject("a").AddComponent<Recorder>(journal, "a");
        world.CreateDormantObject("template").AddComponent<Recorder>(journal, "template");
        journal.Clear();
    }
    EXPECT_THAT(journal.lines, ElementsAre("a:OnDisable", "a:OnDestroy"))
        << "a template that never came alive gets no hooks";
}

TEST_F(Lifecycle, ParentingUnderADescendantIsRefused) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b", &a.transform());
    std::string message;
    // The handler writes to the local message through a reference, so the previous one must go
    // back before this test returns.
    auto previous = engine::SetAssertHandler(
        [&](const char*, const std::string& m, const char*, int) { message = m; });
    // b is already a child of a, so this would make a loop. The assert reports it, and both
    // parents stay as they were.
    a.transform().SetParent(&b.transform());
    engine::SetAssertHandler(previous);
    EXPECT_NE(message.find("descendant"), std::string::npos);
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

}  // namespace
