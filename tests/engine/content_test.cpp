// Scene and prefab files: reading every kind of field (plain records too), prefab instances
// with overrides, and errors that name the file, the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"
#include "engine/content/SceneDocument.h"
#include "engine/content/SceneFiles.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/serial/JsonRecord.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gathers the field kinds these tests read: number, flag, text, object and component references, a
// list of references, an operation binding, an asset and a vector. JSON reaches a member only by
// the name given in DeclareType, so those strings must match the keys in the scene texts below.
// `opened` is not declared; it is a plain counter the tests read.
struct Door : Component {
    static void DeclareType(ComponentType& t) {
        t.SetName("Door");
        t.AddField("width", &Door::width);
        t.AddField("locked", &Door::locked);
        t.AddField("label", &Door::label);
        t.AddField("hinge", &Door::hinge);
        t.AddField("key", &Door::key);
        t.AddField("neighbours", &Door::neighbours);
        t.AddField("onOpen", &Door::onOpen);
        t.AddField("sign", &Door::sign);
        t.AddField("offset", &Door::offset);
        // Registered by name so that a binding in a scene, which holds only the text "Open", can
        // be tied to the method.
        t.AddOperation("Open", &Door::Open);
    }
    // The default is part of the tests: a prefab instance that overrides nothing must still show 1
    // here.
    float width = 1.0f;
    bool locked = false;
    std::string label;
    Ref<GameObject> hinge;
    // Writing `struct Key` inside the template argument also declares Key, which is defined only
    // further down.
    Ref<struct Key> key;
    std::vector<Ref<GameObject>> neighbours;
    OperationBinding onOpen;
    std::shared_ptr<const TextAsset> sign;
    Vec3 offset{0.0f};
    int opened = 0;
    void Open() { ++opened; }
};

struct Key : Component {
    static void DeclareType(ComponentType& t) {
        t.SetName("Key");
        t.AddField("teeth", &Key::teeth);
    }
    // Like Door's width, the default 3 shows whether an override reached this instance or leaked
    // from another one.
    int teeth = 3;
};

// A plain record as a field, declared the way saved records are.
struct Bolt {
    std::string name;
    // A reference held inside a record, not directly in the component, so copying an object has to
    // look into records to repoint it.
    Ref<GameObject> catchObject;
    std::vector<int> notches;
};
// The names listed are both the members and the JSON keys of a bolt, so renaming a member changes
// the scene format too.
JSON_RECORD(Bolt, name, catchObject, notches)

struct Lock : Component {
    // SetUp asks the registry for Door and Key only; a test whose scene names "Lock" has to ask
    // for this type itself first.
    static void DeclareType(ComponentType& t) {
        t.SetName("Lock");
        t.AddField("bolts", &Lock::bolts);
        t.AddField("spare", &Lock::spare);
    }
    std::vector<Bolt> bolts;
    // Stays empty unless the scene gives a value, which tells a record left out from one with
    // default members.
    std::optional<Bolt> spare;
};

// Gives each test a fresh world and a folder of its own files, with the process-wide asset store
// pointed at that folder. Tests either build a scene from text through Build or write files and
// load them through a scene source or the store.
struct ContentTest : testing::Test {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // get the same path, so each must leave nothing behind for the next.
    fs::path root = fs::temp_directory_path() / ("snaprope-content-" + std::to_string(::getpid()));
    World world;
    void SetUp() override {
        // The types are requested here by C++ type because the scene texts know them only as the
        // strings "Door" and "Key".
        ComponentRegistry::Get<Door>();
        ComponentRegistry::Get<Key>();
        // The folders have to exist before the first Write: an output stream creates no missing
        // folder, and Write does not check for failure, so the file would silently be absent.
        fs::create_directories(root / "prefabs" / "variants");
        fs::create_directories(root / "scenes");
        Write("sign.txt", "MIND THE STEP");
        // The base prefab of the tests below. Its door refers to parts by their ids within this
        // file, and `key` names an object, "frontKey", though the field holds a component: the Key
        // on that object is meant. The frame's height of 2 is what later overrides replace.
        Write("prefabs/House.json", R"({"version": 1, "objects": [
            {"id": "house", "components": [{"type": "Door", "id": "frontDoor", "fields": {"hinge": "frame", "key": "frontKey"}}]},
            {"id": "frame", "parent": "house", "position": [0, 2, 0]},
            {"id": "frontKey", "parent": "house", "components": [{"type": "Key"}]}
        ]})");
        AssetStore::Global().SetRoot(root.string());
        RegisterSceneAssetLoaders();
    }
    void TearDown() override {
        // The store is global and keeps what it has loaded, while the folder name repeats within
        // the process, so leftovers of this test could otherwise answer a load in the next one.
        AssetStore::Global().Clear();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        // The path is relative to the test folder and an existing file is replaced. The temporary
        // stream closes at the end of the statement, so the file is complete before anything reads
        // it.
        std::ofstream(root / path) << text;
    }

    // Builds a scene text; returns the errors (empty when it built).
    std::vector<std::string> Build(const std::string& text) {
        std::vector<std::string> errors;
        // The text comes from memory; "scenes/Test.json" is only the name that errors start with.
        // Prefabs named in the text are read from the test folder during this step, so a prefab
        // cycle already ends here with a null document.
        auto doc = ParseSceneDocument(text, "scenes/Test.json", errors);
        if (!doc) return errors;
        std::vector<Ref<GameObject>> roots;
        // The roots come to life only after the whole document has been built, so no object of a
        // broken scene starts running. On failure the reasons are in `errors`.
        if (BuildDocument(world, *doc, nullptr, roots, errors))
            for (auto& r : roots) world.BringToLife(*r.Get());
        return errors;
    }
};

TEST_F(ContentTest, ReadsEveryKindOfFieldAndResolvesReferences) {
    // The gate's fields point at "post" and "postKey", which come later in the text, so references
    // cannot be resolved while the objects are read one by one. Here `key` uses a component's id;
    // the House prefab uses an object's.
    const auto errors = Build(R"({"version": 1, "objects": [
        {"id": "gate", "name": "Gate", "tag": "Wall", "layer": 5, "position": [1, 2, 3], "euler": [0, 90, 0],
         "components": [{"type": "Door", "fields": {
            "width": 2.5, "locked": true, "label": "north", "hinge": "post", "key": "postKey",
            "neighbours": ["post", null], "sign": "sign.txt", "offset": [0, 1, 0],
            "onOpen": {"target": "gate", "component": "Door", "operation": "Open"}}}]},
        {"id": "post", "parent": "gate", "shown": false, "components": [{"type": "Key", "id": "postKey", "fields": {"teeth": 7}}]}
    ]})");
    // The streamed part runs only when the check fails, that is when the list has a first element
    // to show.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Find goes by name, not id: this object's id is "gate". The post gives no name and therefore
    // takes its id as one, as checked below.
    GameObject* gate = world.Find("Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->tag(), "Wall");
    EXPECT_EQ(gate->layer(), 5);
    auto* door = gate->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->width, 2.5f);
    EXPECT_TRUE(door->locked);
    EXPECT_EQ(door->label, "north");
    ASSERT_TRUE(door->hinge);
    EXPECT_EQ(door->hinge->name(), "post");
    EXPECT_FALSE(door->hinge->activeSelf());
    ASSERT_TRUE(door->key);
    EXPECT_EQ(door->key->teeth, 7);
    // The null entry keeps its place: the list has two elements and the second is an empty
    // reference.
    ASSERT_EQ(door->neighbours.size(), 2u);
    EXPECT_FALSE(door->neighbours[1]);
    ASSERT_TRUE(door->sign);
    EXPECT_EQ(door->sign->text(), "MIND THE STEP");
    // Runs the whole binding: object "gate", its Door, the operation "Open", which raises the
    // counter from 0 to 1.
    door->onOpen.Invoke();
    EXPECT_EQ(door->opened, 1);
    EXPECT_EQ(door->hinge->transform().parent(), &gate->transform());
}

// Code may put a document together itself, without the lookups parsing makes: the build
// makes them, so parents and references still resolve.
TEST_F(ContentTest, ADocumentPutTogetherInCodeBuildsLikeAParsedOne) {
    SceneDocument doc;
    ObjectSpec gate;
    gate.id = "gate";
    gate.name = "Gate";
    ComponentSpec door;
    door.type = "Door";
    // References are written as ids, just as in a file, and the whole number 3 must be accepted
    // for a float field.
    door.fields = {{"hinge", "post"}, {"key", "postKey"}, {"width", 3}};
    gate.components.push_back(door);
    ObjectSpec post;
    post.id = "post";
    post.name = "Post";
    post.parent = "gate";
    ComponentSpec key;
    key.type = "Key";
    key.id = "postKey";
    post.components.push_back(key);
    // The specs are copied into the document here, so later changes to `gate` or `post` would not
    // reach it.
    doc.objects = {gate, post};

    std::vector<Ref<GameObject>> roots;
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildDocument(world, doc, nullptr, roots, errors)) << errors.front();
    // Only the gate is a root; the post has a parent and arrives as its child.
    ASSERT_EQ(roots.size(), 1u);
    world.BringToLife(*roots[0].Get());
    auto* built = roots[0]->GetComponent<Door>();
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->width, 3.0f);
    ASSERT_TRUE(built->hinge);
    EXPECT_EQ(built->hinge->transform().parent(), &roots[0]->transform());
    ASSERT_TRUE(built->key);
    EXPECT_EQ(&built->key->gameObject(), built->hinge.Get());
}

TEST_F(ContentTest, PrefabInstancesKeepInnerReferencesAndTakeOverrides) {
    // In an instance, `components` is an object keyed by type, holding only the changed fields,
    // where a plain object has a list. `inner` reaches the prefab's other parts by their ids, and
    // from outside a part is addressed as instance id, slash, part id, as in "right/frame".
    const auto errors = Build(R"({"version": 1, "objects": [
        {"id": "left", "prefab": "House", "name": "LeftHouse", "position": [-5, 0, 0]},
        {"id": "right", "prefab": "House", "name": "RightHouse", "components": {"Door": {"width": 4}},
         "inner": {"frame": {"position": [0, 3, 0]}, "frontKey": {"components": {"Key": {"teeth": 9}}}}},
        {"id": "sign", "components": [{"type": "Door", "fields": {"hinge": "right/frame", "key": "left/frontKey"}}]}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* left = world.Find("LeftHouse")->GetComponent<Door>();
    auto* right = world.Find("RightHouse")->GetComponent<Door>();
    EXPECT_EQ(&left->hinge->transform().root(), &left->transform())
        << "each instance points at its own frame";
    EXPECT_EQ(&right->hinge->transform().root(), &right->transform());
    EXPECT_FLOAT_EQ(right->width, 4.0f);
    // The left house keeps the default 1, so the right one's width of 4 was not written into the
    // shared prefab.
    EXPECT_FLOAT_EQ(left->width, 1.0f);
    EXPECT_FLOAT_EQ(right->hinge->transform().localPosition().y, 3.0f);
    EXPECT_EQ(right->key->teeth, 9);
    EXPECT_EQ(left->key->teeth, 3);
    auto* sign = world.Find("sign")->GetComponent<Door>();
    EXPECT_EQ(sign->hinge.Get(), right->hinge.Get());
    EXPECT_EQ(sign->key.Get(), left->key.Get());
}

// A prefab in a subfolder, built on another: its root is a House instance with overrides and
// a part of its own under the house's frame.
TEST_F(ContentTest, AVariantPrefabKeepsTheInnerIdsOfItsBase) {
    // The root "villa" is itself a House instance, so within this file the base's frame is
    // "villa/frame", both as a parent and as a reference.
    Write("prefabs/variants/Villa.json", R"({"version": 1, "objects": [
        {"id": "villa", "prefab": "House", "components": {"Door": {"width": 3}}, "inner": {"frame": {"position": [0, 5, 0]}}},
        {"id": "chimney", "parent": "villa/frame", "components": [{"type": "Door", "fields": {"hinge": "villa/frame"}}]}
    ]})");
    // Seen from the scene, the base's parts and the variant's own lie at one level: "frontKey" and
    // "chimney" are named without the "villa" step, and the frame is "v/frame".
    const auto errors = Build(R"({"version": 1, "objects": [
        {"id": "v", "prefab": "variants/Villa", "name": "Villa", "inner": {"frontKey": {"components": {"Key": {"teeth": 5}}},
                                                                         "chimney": {"position": [1, 0, 0]}}},
        {"id": "sign", "components": [{"type": "Door", "fields": {"hinge": "v/frame", "key": "v/frontKey"}}]}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* villa = world.Find("Villa");
    ASSERT_NE(villa, nullptr);
    auto* door = villa->GetComponent<Door>();
    EXPECT_FLOAT_EQ(door->width, 3.0f) << "the variant's own override";
    EXPECT_EQ(door->key->teeth, 5) << "the scene reaches the base's parts by their base ids";
    // The base puts the frame at height 2 and the variant at 5; the scene leaves it alone, so 5
    // must remain.
    EXPECT_FLOAT_EQ(door->hinge->transform().localPosition().y, 5.0f);
    Transform* chimney = villa->transform().Find("frame/chimney");
    ASSERT_NE(chimney, nullptr);
    EXPECT_FLOAT_EQ(chimney->localPosition().x, 1.0f);
    EXPECT_EQ(chimney->gameObject().GetComponent<Door>()->hinge.Get(), door->hinge.Get())
        << "the variant's references stay inside the instance";
    EXPECT_EQ(world.Find("sign")->GetComponent<Door>()->hinge.Get(), door->hinge.Get());
}

TEST_F(ContentTest, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text holds one mistake, and `expected` is just a part of the message, so wording around
    // it may change. Leaving out "version" is no error: most cases here do so and still get as far
    // as their own mistake.
    const Case cases[] = {
        {R"({"objects": [)", "scenes/Test.json: not valid JSON"},
        {R"({"things": []})", "expected {\"version\": 1"},
        {R"({"objects": [{"name": "noId"}]})",
         "objects[0]: an object needs a non-empty string \"id\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Dor"}]}]})",
         "object 'a': component Dor: unknown component type"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"widht": 1}}]}]})",
         "object 'a': component Door: field 'widht': unknown field"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"width": "wide"}}]}]})",
         "field 'width': expected a number, got string"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"hinge": "ghost"}}]}]})",
         "field 'hinge': no object with id 'ghost'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"key": "a"}}]}]})",
         "field 'key': object 'a' has no component of the type this field needs"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"neighbours": ["a", 3]}}]}]})",
         "field 'neighbours': [1]: expected an object id or null"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"sign": "../etc/passwd"}}]}]})",
         "must be relative to the assets folder"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"sign": "missing.txt"}}]}]})",
         "cannot read"},
        {R"({"objects": [{"id": "a", "parent": "b"}]})", "object 'a': parent 'b' does not exist"},
        {R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         "is its own ancestor"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "object 'a': the id is used twice"},
        {R"({"objects": [{"id": "a", "layer": 40}]})",
         "'layer' must be a whole number from 0 to 31"},
        {R"({"objects": [{"id": "a", "colour": "red"}]})", "object 'a': unknown key 'colour'"},
        {R"({"objects": [{"id": "a", "prefab": "Castle"}]})", "object 'a': prefab 'Castle'"},
        {R"({"objects": [{"id": "a", "prefab": "House", "inner": {"roof": {}}}]})",
         "inner 'roof': the prefab has no such object"},
        {R"({"objects": [{"id": "a", "prefab": "House", "components": {"Key": {"teeth": 1}}}]})",
         "overrides component Key, which the prefab object does not have"},
    };
    for (const Case& c : cases) {
        // All cases share one world, so the count is taken anew before each.
        const std::size_t before = world.objectCount();
        const auto errors = Build(c.text);
        ASSERT_FALSE(errors.empty()) << c.text;
        bool found = false;
        // The wanted message need not be the first, so all are searched; a failed check prints
        // only the first.
        for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.expected << "' in '" << errors.front() << "'";
        // A frame of zero length gives pending destruction a chance to run before the count,
        // without moving game time on.
        world.Tick(0.0);
        EXPECT_EQ(world.objectCount(), before) << "nothing half-built is left: " << c.text;
    }
}

// Expansion recurses through the prefabs' files, so a prefab reached again while it is being
// expanded must be refused with the chain, not followed until the stack runs out.
TEST_F(ContentTest, PrefabCyclesAndDeepNestingAreRefusedWithTheChain) {
    // Loop names itself, while Ping and Pong name each other across a subfolder, so the check has
    // to compare prefab names and not just look at the direct parent file.
    Write("prefabs/Loop.json", R"({"version": 1, "objects": [{"id": "a", "prefab": "Loop"}]})");
    Write("prefabs/Ping.json",
          R"({"version": 1, "objects": [{"id": "p", "prefab": "variants/Pong"}]})");
    Write("prefabs/variants/Pong.json",
          R"({"version": 1, "objects": [{"id": "q", "prefab": "Ping"}]})");
    // A chain of 40 distinct prefabs, each the base of the one before.
    for (int i = 0; i < 40; ++i)
        Write("prefabs/Deep" + std::to_string(i) + ".json",
              i == 39 ? R"({"objects": [{"id": "end"}]})"
                      : R"({"objects": [{"id": "d", "prefab": "Deep)" + std::to_string(i + 1) +
                            R"("}]})");
    struct Case {
        std::string text;
        std::string expected;
    };
    // Deep0 needs 40 prefabs within each other, Deep0 to Deep39, which is past the limit of 32.
    // Deep30, used at the end, needs only the ten up to Deep39.
    const Case cases[] = {
        {R"({"objects": [{"id": "x", "prefab": "Loop"}]})",
         "prefabs/Loop.json: object 'a': prefab cycle: Loop -> Loop"},
        {R"({"objects": [{"id": "x", "prefab": "variants/Pong"}]})",
         "prefab cycle: variants/Pong -> Ping -> variants/Pong"},
        {R"({"objects": [{"id": "x", "prefab": "Deep0"}]})", "prefabs nested more than 32 deep"},
    };
    for (const Case& c : cases) {
        const auto errors = Build(c.text);
        // A failure deep in the chain is reported once, not again at each level it passes on the
        // way out.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // The message starts at the scene's own object and carries the inner cause after it, so
        // both ends of the chain can be found from one line.
        EXPECT_NE(errors.front().find("scenes/Test.json: object 'x': prefab '"), std::string::npos)
            << errors.front();
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
    // The validator parses a prefab file as itself: its own file starts the chain.
    std::vector<std::string> errors;
    // The file name makes this text the prefab Loop, so its first mention of Loop already closes
    // the cycle. The message therefore has no outer scene object in front.
    EXPECT_EQ(ParseSceneDocument(R"({"objects": [{"id": "a", "prefab": "Loop"}]})",
                                 "prefabs/Loop.json", errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "prefabs/Loop.json: object 'a': prefab cycle: Loop -> Loop");
    // A long chain that ends is fine.
    EXPECT_TRUE(Build(R"({"objects": [{"id": "x", "prefab": "Deep30"}]})").empty());
}

// Parents are ordered without recursion, and objects nest only so deep: the engine walks
// hierarchies recursively.
TEST_F(ContentTest, ObjectsNestedTooDeepAreRefused) {
    // Makes a single line of descent: o0 is the root and each further object is the child of the
    // one before.
    const auto chainOf = [](int count) {
        std::string text = R"({"objects": [{"id": "o0"})";
        for (int i = 1; i < count; ++i)
            text += R"(, {"id": "o)" + std::to_string(i) + R"(", "parent": "o)" +
                    std::to_string(i - 1) + R"("})";
        return text + "]}";
    };
    // Exactly at the limit: o0 to o255 are 256 levels and must still build.
    EXPECT_TRUE(Build(chainOf(256)).empty());
    // The 257th object, o256, is the first one too deep. The count goes far beyond that so that
    // ordering the parents by recursion would risk exhausting the stack.
    const auto errors = Build(chainOf(100000));
    // One error stands for the whole chain, although every object from o256 on is too deep.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "scenes/Test.json: object 'o256': objects nested more than 256 deep");
}

TEST_F(ContentTest, ABrokenSceneFileIsLoggedAndTheCurrentSceneRunsOn) {
    Write("scenes/list.json", R"({"scenes": ["Good", "Bad"]})");
    Write("scenes/Good.json", R"({"objects": [{"id": "ground"}]})");
    Write(
        "scenes/Bad.json",
        R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"width": true}}]}]})");
    auto source = std::make_shared<FileSceneSource>();
    std::string error;
    ASSERT_TRUE(source->LoadList(error)) << error;
    world.scenes().SetSceneList(source->names());
    world.scenes().AddSource(source);
    world.scenes().LoadScene("Good");
    // The load is requested above and looked at only after a frame has run; the same holds for
    // "Bad" below.
    world.Tick(0.02);
    ASSERT_NE(world.Find("ground"), nullptr);

    // Capturing starts after "Good" has loaded, so the text found below comes from loading "Bad".
    LogCapture capture;
    world.scenes().LoadScene("Bad");
    world.Tick(0.02);
    EXPECT_EQ(world.scenes().activeSceneName(), "Good");
    EXPECT_NE(world.Find("ground"), nullptr);
    EXPECT_TRUE(capture.Contains("scenes/Bad.json: object 'a': component Door: field 'width'"))
        << capture.text();
}

// Preparing a scene (off the main thread) loads the assets its fields name, so the build on the
// main thread reads none from disk; one that cannot be loaded is still reported by the build.
TEST_F(ContentTest, PreparingASceneLoadsTheAssetsItsFieldsName) {
    Write("scenes/list.json", R"({"scenes": ["Hall", "Broken"]})");
    Write(
        "scenes/Hall.json",
        R"({"objects": [{"id": "door", "components": [{"type": "Door", "fields": {"sign": "sign.txt"}}]}]})");
    Write(
        "scenes/Broken.json",
        R"({"objects": [{"id": "door", "components": [{"type": "Door", "fields": {"sign": "gone.txt"}}]}]})");
    FileSceneSource source;
    std::string error;
    ASSERT_TRUE(source.LoadList(error)) << error;
    // Prepare gets no world: it returns the parsed scene with its assets loaded, and Build then
    // turns that into objects.
    auto hall = source.Prepare("Hall", error);
    ASSERT_NE(hall, nullptr) << error;
    fs::remove(root / "sign.txt");  // from here on only the cache has it
    ASSERT_TRUE(source.Build(world, "Hall", hall, error)) << error;
    world.FlushDestroyed();

    // "gone.txt" was never written, yet preparing succeeds; the failure appears only in Build,
    // where the message can name the object and the field.
    auto broken = source.Prepare("Broken", error);
    ASSERT_NE(broken, nullptr) << "a missing asset is the build's to report: " << error;
    EXPECT_FALSE(source.Build(world, "Broken", broken, error));
    EXPECT_NE(error.find("scenes/Broken.json: object 'door': component Door: field 'sign'"),
              std::string::npos)
        << error;
}

// Scene names are asset paths too: one that climbs out of the assets folder is refused, in
// the list and when a scene is asked for by name.
TEST_F(ContentTest, SceneNamesStayInsideTheAssetsFolder) {
    // The forbidden file really exists: from inner/scenes, two steps up and into "outside" leads
    // to it. So LoadList must refuse the path itself and cannot pass just because nothing is
    // there.
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "evil.json") << R"({"objects": [{"id": "evil"}]})";
    AssetStore::Global().SetRoot((root / "inner").string());
    fs::create_directories(root / "inner" / "scenes");
    std::ofstream(root / "inner" / "scenes" / "list.json")
        << R"({"scenes": ["Boot", "../../outside/evil"]})";
    FileSceneSource source;
    std::string error;
    EXPECT_FALSE(source.LoadList(error));
    EXPECT_EQ(error,
              "scenes/list.json: asset path 'scenes/../../outside/evil.json' must be relative to "
              "the assets folder, without '..'");
    // Emptied so that the message checked below can only come from Prepare.
    error.clear();
    EXPECT_EQ(source.Prepare("../outside/evil", error), nullptr);
    EXPECT_NE(error.find("must be relative to the assets folder"), std::string::npos) << error;
}

TEST_F(ContentTest, APrefabAssetInstancesLiveCopies) {
    std::string error;
    auto prefab = AssetStore::Global().Load<Prefab>("prefabs/House.json", error);
    ASSERT_TRUE(prefab) << error;
    // Instantiate needs no BringToLife afterwards, unlike the roots from BuildDocument: the copy
    // is active as soon as it is returned.
    GameObject* a = prefab->Instantiate(world);
    GameObject* b = prefab->Instantiate(world);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetComponent<Door>()->hinge->transform().parent(), &a->transform());
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(ContentTest, ARecordFieldReadsItsMembersByNameAndInstancingRepointsItsReferences) {
    ComponentRegistry::Get<Lock>();
    // The first bolt lists its members in another order than the declaration, and the second
    // leaves out `notches`. One bolt refers to a child of the gate and the other to an object
    // outside it, which matters once the gate is copied.
    const auto errors = Build(R"({"version": 1, "objects": [
        {"id": "gate", "components": [{"type": "Lock", "fields": {"bolts": [
            {"notches": [1, 2], "catchObject": "frame", "name": "top"},
            {"name": "bottom", "catchObject": "wall"}], "spare": {"name": "spare"}}}]},
        {"id": "frame", "parent": "gate"},
        {"id": "wall"}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* gate = world.Find("gate");
    ASSERT_NE(gate, nullptr);
    const Lock* found = gate->GetComponent<Lock>();
    ASSERT_NE(found, nullptr);
    const Lock& lock = *found;
    ASSERT_EQ(lock.bolts.size(), 2u);
    EXPECT_EQ(lock.bolts[0].notches, (std::vector<int>{1, 2}));
    EXPECT_TRUE(lock.bolts[1].notches.empty()) << "a member left out keeps its default";
    ASSERT_TRUE(lock.spare);
    EXPECT_EQ(lock.spare->name, "spare");
    // Writing turns the live field back into JSON: references become ids again, and the member
    // left out of the scene appears as an empty list.
    EXPECT_EQ(lock.type().FindField("bolts")->write(lock), Json::parse(R"([
        {"name": "top", "catchObject": "frame", "notches": [1, 2]},
        {"name": "bottom", "catchObject": "wall", "notches": []}])"))
        << "written in the declared order";

    // The copy takes the gate with its child "frame"; "wall" is not below the gate and is not
    // copied.
    GameObject& copy = world.Instantiate(*gate);
    const Lock* copyLock = copy.GetComponent<Lock>();
    const Transform* copyFrame = copy.transform().Find("frame");
    ASSERT_TRUE(copyLock && copyFrame);
    EXPECT_EQ(copyLock->bolts[0].catchObject.Get(), &copyFrame->gameObject())
        << "inside the template: the copy's own";
    EXPECT_EQ(copyLock->bolts[1].catchObject.Get(), world.Find("wall")) << "outside: kept";
    // Repointing must touch the copy alone: the template still refers to its own frame.
    EXPECT_EQ(lock.bolts[0].catchObject.Get(), world.Find("frame"));
}

}  // namespace
