// The engine's own components as scene data: every field a level file can set reaches the
// component's own API and reads back the same, bad values are refused with the usual place,
// instancing copies every field but none of the run state, and it re-points joints (fields
// read through setters) at the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"
#include "tests/engine/WavBytes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Check = std::function<bool(const Component&)>;

// A check through the component's own getters.
template <class C, class F>
Check On(F check) {
    // The cast is to a reference, so a component of another class throws std::bad_cast rather than
    // passing quietly; the tests assert the type name first to keep that from happening. The
    // generic lambda sees a const component, so a check can use const getters only.
    return [check](const Component& c) { return check(dynamic_cast<const C&>(c)); };
}

bool Same(SoftJointLimit l, float limit, float bounciness, float contactDistance) {
    return l.limit == limit && l.bounciness == bounciness && l.contactDistance == contactDistance;
}

// One row drives the JSON put in the scene, the check on the component, and the JSON expected back
// from the field's writer. The value must therefore be spelled the way the field writes itself,
// with every member present, not just in a form it accepts.
struct FieldCase {
    const char* type;
    const char* field;
    const char* value;  // scene data, and what the field writes back
    Check holds;
};

// Every field of the engine's components, each with a value other than its default.
const std::vector<FieldCase>& EveryField() {
    // Built on the first call and shared by reference after that. Rows may stand in any order,
    // since the scene builder groups them by type, but a type and field pair must appear once: a
    // second row with another value would overwrite the first in the scene, and the first row's
    // check would fail.
    static const std::vector<FieldCase> cases = {
        {"Rigidbody", "mass", "3", On<Rigidbody>([](auto& r) { return r.mass() == 3.0f; })},
        {"Rigidbody", "isKinematic", "true",
         On<Rigidbody>([](auto& r) { return r.isKinematic(); })},
        {"Rigidbody", "useGravity", "false",
         On<Rigidbody>([](auto& r) { return !r.useGravity(); })},
        {"Rigidbody", "drag", "0.5", On<Rigidbody>([](auto& r) { return r.drag() == 0.5f; })},
        {"Rigidbody", "angularDrag", "2",
         On<Rigidbody>([](auto& r) { return r.angularDrag() == 2.0f; })},
        {"Rigidbody", "constraints", "40", On<Rigidbody>([](auto& r) {
             // 40 is 32 + 8, two of the six freeze bits that fit in 0 to 63, so a field that kept
             // a single bit would fail here.
             return r.constraints() == (FREEZE_ROTATION_X | FREEZE_ROTATION_Z);
         })},
        {"BoxCollider", "isTrigger", "true",
         On<BoxCollider>([](auto& c) { return c.isTrigger(); })},
        {"BoxCollider", "center", "[0, 1, 0]",
         On<BoxCollider>([](auto& c) { return c.center() == Vec3(0, 1, 0); })},
        {"BoxCollider", "size", "[2, 3, 4]",
         On<BoxCollider>([](auto& c) { return c.size() == Vec3(2, 3, 4); })},
        {"SphereCollider", "isTrigger", "true",
         On<SphereCollider>([](auto& c) { return c.isTrigger(); })},
        {"SphereCollider", "center", "[1, 0, 0]",
         On<SphereCollider>([](auto& c) { return c.center() == Vec3(1, 0, 0); })},
        {"SphereCollider", "radius", "1.5",
         On<SphereCollider>([](auto& c) { return c.radius() == 1.5f; })},
        {"CapsuleCollider", "isTrigger", "true",
         On<CapsuleCollider>([](auto& c) { return c.isTrigger(); })},
        {"CapsuleCollider", "center", "[0, 0.5, 0]",
         On<CapsuleCollider>([](auto& c) { return c.center() == Vec3(0, 0.5f, 0); })},
        {"CapsuleCollider", "radius", "0.25",
         On<CapsuleCollider>([](auto& c) { return c.radius() == 0.25f; })},
        {"CapsuleCollider", "height", "3",
         On<CapsuleCollider>([](auto& c) { return c.height() == 3.0f; })},
        {"CapsuleCollider", "direction", "2",
         On<CapsuleCollider>([](auto& c) { return c.direction() == 2; })},
        {"HingeJoint", "connectedBody", "\"post\"", On<HingeJoint>([](auto& j) {
             // The null test comes first, so an unresolved reference fails this row instead of
             // crashing the run. The name can be compared with the id because an object given no
             // name of its own takes its id as name.
             const Rigidbody* body = j.connectedBody().Get();
             return body && body->gameObject().name() == "post";
         })},
        {"HingeJoint", "anchor", "[0, 1, 0]",
         On<HingeJoint>([](auto& j) { return j.anchor() == Vec3(0, 1, 0); })},
        {"HingeJoint", "axis", "[0, 0, 1]",
         On<HingeJoint>([](auto& j) { return j.axis() == Vec3(0, 0, 1); })},
        {"HingeJoint", "enableCollision", "true",
         On<HingeJoint>([](auto& j) { return j.enableCollision(); })},
        {"HingeJoint", "useLimits", "true", On<HingeJoint>([](auto& j) { return j.useLimits(); })},
        {"HingeJoint", "minAngle", "-30",
         On<HingeJoint>([](auto& j) { return j.minAngle() == -30.0f; })},
        {"HingeJoint", "maxAngle", "45",
         On<HingeJoint>([](auto& j) { return j.maxAngle() == 45.0f; })},
        {"CharacterJoint", "connectedBody", "\"post\"",
         On<CharacterJoint>([](auto& j) { return bool(j.connectedBody()); })},
        {"CharacterJoint", "anchor", "[0, -1, 0]",
         On<CharacterJoint>([](auto& j) { return j.anchor() == Vec3(0, -1, 0); })},
        {"CharacterJoint", "axis", "[0, 1, 0]",
         On<CharacterJoint>([](auto& j) { return j.axis() == Vec3(0, 1, 0); })},
        {"CharacterJoint", "enableCollision", "true",
         On<CharacterJoint>([](auto& j) { return j.enableCollision(); })},
        {"CharacterJoint", "swingAxis", "[1, 0, 0]",
         On<CharacterJoint>([](auto& j) { return j.swingAxis() == Vec3(1, 0, 0); })},
        {"CharacterJoint", "lowTwistLimit", "-10",
         On<CharacterJoint>([](auto& j) { return j.lowTwistLimit() == -10.0f; })},
        {"CharacterJoint", "highTwistLimit", "30",
         On<CharacterJoint>([](auto& j) { return j.highTwistLimit() == 30.0f; })},
        {"CharacterJoint", "swing1Limit",
         R"({"limit": 60, "bounciness": 0.25, "contactDistance": 0.5})",
         On<CharacterJoint>([](auto& j) { return Same(j.swing1Limit(), 60, 0.25f, 0.5f); })},
        {"CharacterJoint", "swing2Limit",
         R"({"limit": 140, "bounciness": 0.5, "contactDistance": 0})",
         On<CharacterJoint>([](auto& j) { return Same(j.swing2Limit(), 140, 0.5f, 0); })},
        {"SpringJoint", "connectedBody", "\"post\"",
         On<SpringJoint>([](auto& j) { return bool(j.connectedBody()); })},
        {"SpringJoint", "anchor", "[0, 0.5, 0]",
         On<SpringJoint>([](auto& j) { return j.anchor() == Vec3(0, 0.5f, 0); })},
        {"SpringJoint", "connectedAnchor", "[0, -2, 0]",
         On<SpringJoint>([](auto& j) { return j.connectedAnchor() == Vec3(0, -2, 0); })},
        {"SpringJoint", "minDistance", "0.5",
         On<SpringJoint>([](auto& j) { return j.minDistance() == 0.5f; })},
        {"SpringJoint", "maxDistance", "4",
         On<SpringJoint>([](auto& j) { return j.maxDistance() == 4.0f; })},
        {"SpringJoint", "spring", "25",
         On<SpringJoint>([](auto& j) { return j.spring() == 25.0f; })},
        {"SpringJoint", "damper", "1.5",
         On<SpringJoint>([](auto& j) { return j.damper() == 1.5f; })},
        {"SpringJoint", "massScale", "2",
         On<SpringJoint>([](auto& j) { return j.massScale() == 2.0f; })},
        {"AudioSource", "clip", "\"sounds/beep.wav\"", On<AudioSource>([](auto& s) {
             // The clip written by the fixture holds 2000 samples at 8000 per second, which is
             // 0.25 s, and its name is the file name without folder and extension.
             return s.clip() && s.clip()->name() == "beep" && s.clip()->length() == 0.25f;
         })},
        {"AudioSource", "volume", "0.5",
         On<AudioSource>([](auto& s) { return s.volume() == 0.5f; })},
        {"AudioSource", "loop", "true", On<AudioSource>([](auto& s) { return s.loop(); })},
        {"AudioSource", "playOnAwake", "false",
         On<AudioSource>([](auto& s) { return !s.playOnAwake(); })},
        {"LineRenderer", "positions", "[[0, 0, 0], [1, 2, 3]]", On<LineRenderer>([](auto& l) {
             // The count is tested before the point is read, so a short list fails the row without
             // an index past its end. Looking at the second point, with three different
             // coordinates, also catches swapped axes.
             return l.positionCount() == 2 && l.GetPosition(1) == Vec3(1, 2, 3);
         })},
        {"LineRenderer", "startWidth", "0.25",
         On<LineRenderer>([](auto& l) { return l.startWidth() == 0.25f; })},
        {"LineRenderer", "endWidth", "0.5",
         On<LineRenderer>([](auto& l) { return l.endWidth() == 0.5f; })},
        {"LineRenderer", "color", "[1, 0, 0, 1]", On<LineRenderer>([](auto& l) {
             return l.color() == Color{1, 0, 0, 1};
         })},
        {"LineRenderer", "useWorldSpace", "false",
         On<LineRenderer>([](auto& l) { return !l.useWorldSpace(); })},
        {"Camera", "fieldOfView", "45",
         On<Camera>([](auto& c) { return c.fieldOfView() == 45.0f; })},
        {"Camera", "nearClipPlane", "0.5",
         On<Camera>([](auto& c) { return c.nearClipPlane() == 0.5f; })},
        {"Camera", "farClipPlane", "200",
         On<Camera>([](auto& c) { return c.farClipPlane() == 200.0f; })},
        {"Camera", "clearColor", "[0, 0, 0, 1]", On<Camera>([](auto& c) {
             return c.clearColor() == Color{0, 0, 0, 1};
         })},
        {"DirectionalLight", "color", "[1, 0.5, 0.25, 1]", On<DirectionalLight>([](auto& d) {
             return d.color() == Color{1, 0.5f, 0.25f, 1};
         })},
        {"DirectionalLight", "intensity", "1.5",
         On<DirectionalLight>([](auto& d) { return d.intensity() == 1.5f; })},
        {"MeshRenderer", "mesh", "2",
         On<MeshRenderer>([](auto& m) { return m.primitive() == PrimitiveMesh::Sphere; })},
        {"MeshRenderer", "color", "[0, 1, 0, 1]", On<MeshRenderer>([](auto& m) {
             return m.drawColor() == Color{0, 1, 0, 1};
         })},
        {"MeshRenderer", "meshAsset", "\"meshes/tri.obj\"", On<MeshRenderer>([](auto& m) {
             return m.meshAsset() && m.meshAsset()->triangleCount() == 1 &&
                    m.meshAsset()->assetPath() == "meshes/tri.obj";
         })},
        {"MeshRenderer", "texture", "\"wood\"",
         On<MeshRenderer>([](auto& m) { return m.drawTexture() == "wood"; })},
        {"MeshRenderer", "textureOffset", "[0.5, 0]",
         On<MeshRenderer>([](auto& m) { return m.drawTextureOffset() == Vec2(0.5f, 0); })},
        {"TweenAnimation", "kind", "2",
         On<TweenAnimation>([](auto& t) { return t.kind == TweenAnimation::Kind::Rotate; })},
        {"TweenAnimation", "endValue", "[0, 90, 0]",
         On<TweenAnimation>([](auto& t) { return t.endValue == Vec3(0, 90, 0); })},
        {"TweenAnimation", "duration", "2",
         On<TweenAnimation>([](auto& t) { return t.duration == 2.0f; })},
        {"TweenAnimation", "delay", "0.5",
         On<TweenAnimation>([](auto& t) { return t.delay == 0.5f; })},
        {"TweenAnimation", "loops", "-1",
         On<TweenAnimation>([](auto& t) { return t.loops == -1; })},
        {"TweenAnimation", "yoyo", "true", On<TweenAnimation>([](auto& t) { return t.yoyo; })},
        {"TweenAnimation", "autoPlay", "false",
         On<TweenAnimation>([](auto& t) { return !t.autoPlay && !t.isPlaying(); })},
        {"TweenAnimation", "isRelative", "true",
         On<TweenAnimation>([](auto& t) { return t.isRelative; })},
    };
    return cases;
}

struct content_EngineFields : testing::Test {
    // The process id keeps test processes that run at the same time out of each other's files.
    // Tests within one process share this path, one after another, which works because each
    // removes the folder when it ends.
    fs::path root = fs::temp_directory_path() / ("snaprope-fields-" + std::to_string(::getpid()));
    World world;
    void SetUp() override {
        fs::create_directories(root / "sounds");
        std::ofstream(root / "sounds/beep.wav", std::ios::binary)
            << enginetest::PcmWav(8000, 1, 16, 2000);
        std::ofstream(root / "sounds/notes.txt") << "not a sound";
        fs::create_directories(root / "meshes");
        std::ofstream(root / "meshes/tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        // Two vertices but a face that names a third: the face is on the file's third line, hence
        // both the ':3:' and the 'position index 3' in the expected error.
        std::ofstream(root / "meshes/bad.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 3\n";
        AssetStore::Global().SetRoot(root.string());
        // Scene text refers to components by type name and to assets by path, so both
        // registrations have to be in place before Build. They run again before each test, so they
        // must put up with being repeated in one process.
        RegisterEngineComponents();
        RegisterEngineAssetLoaders();
    }
    void TearDown() override {
        AssetStore::Global().SetRoot("");
        fs::remove_all(root);
    }
    // Takes the scene through text, as a file would go, and returns the errors, empty on success.
    // Parsing gives no document on failure and ends there; the objects are brought to life only if
    // the whole document was built, by which time references between them have been resolved.
    std::vector<std::string> Build(const Json& scene) {
        std::vector<std::string> errors;
        auto doc = ParseSceneDocument(scene.dump(), "scenes/Test.json", errors);
        if (!doc) return errors;
        std::vector<Ref<GameObject>> roots;
        if (BuildDocument(world, *doc, nullptr, roots, errors))
            for (auto& r : roots) world.BringToLife(*r.Get());
        return errors;
    }
    // One object per component type (named after it) with all of its fields set, and a body
    // named "post" to join to.
    std::vector<std::string> BuildEveryField() {
        // Gathers the rows into one JSON object per type, so the Rigidbody rows become a single
        // {"mass": 3, "isKinematic": true, ...}. A type therefore yields one object with one
        // component, which is why the tests can read component 0.
        std::map<std::string, Json> fieldsByType;
        for (const FieldCase& c : EveryField())
            fieldsByType[c.type][c.field] = Json::parse(c.value);
        Json objects = Json::array(
            {Json{{"id", "post"}, {"components", Json::array({Json{{"type", "Rigidbody"}}})}}});
        for (const auto& [type, fields] : fieldsByType)
            objects.push_back(
                Json{{"id", type},
                     {"components", Json::array({Json{{"type", type}, {"fields", fields}}})}});
        return Build(Json{{"version", 1}, {"objects", objects}});
    }
};

TEST_F(content_EngineFields, EveryFieldReachesTheComponentAndReadsBackAsWritten) {
    const auto errors = BuildEveryField();
    // GoogleTest evaluates the streamed message only when the assertion fails, so front() is never
    // called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();

    for (const FieldCase& c : EveryField()) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        GameObject* o = world.Find(c.type);
        ASSERT_NE(o, nullptr);
        const Component& component = o->GetComponentAt(0);
        // Has to stop the test on a mismatch: the check below casts to the row's class and would
        // throw on another one.
        ASSERT_EQ(component.TypeName(), c.type);
        EXPECT_TRUE(c.holds(component));
        const ComponentType::Field* field = component.type().FindField(c.field);
        ASSERT_NE(field, nullptr);
        // Compared as parsed JSON, so the spacing in the table's text does not count. For
        // connectedBody this means the reference turns back into the id "post", and for clip into
        // the asset path.
        EXPECT_EQ(field->write(component), Json::parse(c.value))
            << "written back through the getter";
    }
}

// The same table serves twice: the copies must pass the checks that the originals pass, while
// velocity and playback, set only at run time, must stay behind.
TEST_F(content_EngineFields, InstancingCopiesEveryFieldButNoneOfTheRunState) {
    const auto errors = BuildEveryField();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Run state on two originals: a moving body, a sound playing (the copy's source does not
    // play on awake, so only a copied voice would make it play).
    Rigidbody& post = *world.Find("post")->GetComponent<Rigidbody>();
    // Bodies enter the simulation during a tick rather than when created, so one step runs before
    // the velocity is set.
    world.Tick(PhysicsWorld::FIXED_STEP);
    // Motion along z is sideways to gravity, so one more step is expected to leave exactly 4 in
    // the original, and anything but 0 in the copy must have been copied.
    post.SetVelocity({0, 0, 4});
    AudioSource& sound = *world.Find("AudioSource")->GetComponent<AudioSource>();
    sound.Play();
    ASSERT_TRUE(sound.isPlaying());

    std::map<std::string, const Component*> copies;
    // One copy per type, not per row. The guard also means that the lookup by name happens before
    // a copy of that type exists, so a copy is never copied in the original's place.
    for (const FieldCase& c : EveryField())
        if (!copies.count(c.type))
            copies[c.type] = &world.Instantiate(*world.Find(c.type)).GetComponentAt(0);
    const Rigidbody& postCopy = *world.Instantiate(post.gameObject()).GetComponent<Rigidbody>();
    // Gives the copies a step to awaken and join, so that state they would start by themselves
    // shows up in the checks too.
    world.Tick(PhysicsWorld::FIXED_STEP);

    for (const FieldCase& c : EveryField()) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Component& copy = *copies.at(c.type);
        ASSERT_EQ(copy.TypeName(), c.type);
        EXPECT_TRUE(c.holds(copy));
        // A joint's copy still writes "post": the body lies outside the single object that was
        // instanced, so the reference is kept as it was.
        EXPECT_EQ(copy.type().FindField(c.field)->write(copy), Json::parse(c.value));
    }
    EXPECT_TRUE(postCopy.isSimulated()) << "the copy joins on its own";
    EXPECT_EQ(postCopy.velocity().z, 0.0f);
    EXPECT_EQ(post.velocity().z, 4.0f);
    EXPECT_FALSE(dynamic_cast<const AudioSource&>(*copies.at("AudioSource")).isPlaying());
    // The table turns loop on, so the quarter-second clip cannot run out before this check.
    EXPECT_TRUE(sound.isPlaying());
}

TEST_F(content_EngineFields, AValueOfTheWrongKindNamesTheObjectTheComponentAndTheField) {
    struct Case {
        const char* type;
        const char* field;
        const char* value;
        const char* expected;  // after "scenes/Test.json: object 'thing': component <type>: field
                               // '<field>': "
    };
    // Each case has a single fault, and neighbouring ones probe different stages. For constraints,
    // 64 fits the byte range 0 to 255 and is stopped by the freeze-bit range 0 to 63, while -1
    // already fails the byte range. For connectedBody, "ghost" matches nothing, while "thing" is
    // found, being the object itself, but carries no Rigidbody.
    const Case cases[] = {
        {"Rigidbody", "mass", "\"heavy\"", "expected a number, got string"},
        {"Rigidbody", "mass", "0", "a body's mass must be above 0"},
        {"Rigidbody", "isKinematic", "1", "expected true or false"},
        {"Rigidbody", "constraints", "64", "expected freeze bits, 0 to 63"},
        {"Rigidbody", "constraints", "-1", "expected a whole number from 0 to 255"},
        {"BoxCollider", "size", "[1, 2]", "expected [x, y, z]"},
        {"CapsuleCollider", "direction", "3", "expected the capsule's axis"},
        {"HingeJoint", "connectedBody", "\"ghost\"", "no object or component with id 'ghost'"},
        {"SpringJoint", "connectedBody", "\"thing\"",
         "object 'thing' has no component of the type this field needs"},
        {"CharacterJoint", "swing1Limit", R"({"limt": 140})", "unknown key 'limt'"},
        {"CharacterJoint", "swing2Limit", R"({"limit": "wide"})", "limit: expected a number"},
        {"CharacterJoint", "swing2Limit", "true", "expected a number or {"},
        {"AudioSource", "clip", "\"sounds/notes.txt\"", "sounds/notes.txt: not a WAV file"},
        {"AudioSource", "clip", "\"sounds/gone.wav\"", "cannot read"},
        {"AudioSource", "clip", "7", "expected an asset path or null"},
        {"LineRenderer", "positions", "[[0, 0, 0], [1, 1]]", "[1]: expected [x, y, z]"},
        {"MeshRenderer", "texture", "5", "expected a string"},
        {"MeshRenderer", "meshAsset", "\"meshes/bad.obj\"",
         "meshes/bad.obj:3: position index 3 is out of range"},
        {"MeshRenderer", "meshAsset", "\"meshes/gone.obj\"", "cannot read"},
        {"TweenAnimation", "kind", "5", "expected a number from 0 to 4"},
        {"TweenAnimation", "loops", "1.5", "expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.value);
        Json fields{{c.field, Json::parse(c.value)}};
        const auto errors = Build(Json{
            {"version", 1},
            {"objects",
             Json::array({Json{
                 {"id", "thing"},
                 {"components", Json::array({Json{{"type", c.type}, {"fields", fields}}})}}})}});
        ASSERT_EQ(errors.size(), 1u);
        const std::string where = std::string("scenes/Test.json: object 'thing': component ") +
                                  c.type + ": field '" + c.field + "': ";
        // rfind with start 0 can match only at the beginning, so this tests that the message
        // starts with the full place.
        EXPECT_EQ(errors[0].rfind(where, 0), 0u) << errors[0];
        // The search starts behind the prefix, so a word of the place cannot stand in for the
        // explanation.
        EXPECT_NE(errors[0].find(c.expected, where.size()), std::string::npos) << errors[0];
        // A tick of zero time lets the world drop what the refused build had created before the
        // next case makes another 'thing' in the same world.
        world.Tick(0.0);
    }
}

// Two rules are tested together: a reference to an object below the instanced root moves to that
// object's copy, and a reference to an object elsewhere keeps its target.
TEST_F(content_EngineFields, InstancingAJointedPairPointsTheCopysJointsAtTheCopysBody) {
    // A two-link chain under one root: the lower link hangs from the upper one by a hinge and a
    // character joint, and from a wall outside the template by a spring.
    GameObject& wall = world.CreateObject("wall");
    wall.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& chain = world.CreateObject("chain");
    GameObject& upper = world.CreateObject("upper", &chain.transform());
    upper.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& lower = world.CreateObject("lower", &chain.transform());
    lower.transform().SetLocalPosition({0, -1, 0});
    lower.AddComponent<Rigidbody>();
    auto& hinge = lower.AddComponent<HingeJoint>();
    hinge.SetConnectedBody(upper.GetComponent<Rigidbody>());
    // Setting the limits also switches them on: nothing here asks for useLimits separately, yet
    // the copy is expected to report it.
    hinge.SetLimits(-20, 20);
    auto& character = lower.AddComponent<CharacterJoint>();
    character.SetConnectedBody(upper.GetComponent<Rigidbody>());
    character.SetSwing1Limit({60, 0.5f, 0.1f});
    auto& spring = lower.AddComponent<SpringJoint>();
    spring.SetConnectedBody(wall.GetComponent<Rigidbody>());
    spring.SetMaxDistance(3);

    // Only chain and the objects under it are copied. The wall is a separate root, so no copy of
    // it exists for the spring to point at.
    GameObject& copy = world.Instantiate(chain);
    for (int i = 0; i < 3; ++i) world.Tick(PhysicsWorld::FIXED_STEP);  // bodies, then joints, join
    // Searched below the copy and not by World::Find, since the original has a child of the same
    // name. The null test comes before the dereference, so a missing child ends in the assertion
    // that follows.
    GameObject* copyLower =
        copy.transform().Find("lower") ? &copy.transform().Find("lower")->gameObject() : nullptr;
    GameObject* copyUpper =
        copy.transform().Find("upper") ? &copy.transform().Find("upper")->gameObject() : nullptr;
    ASSERT_TRUE(copyLower && copyUpper);
    const Rigidbody* copyUpperBody = copyUpper->GetComponent<Rigidbody>();

    auto* copyHinge = copyLower->GetComponent<HingeJoint>();
    auto* copyCharacter = copyLower->GetComponent<CharacterJoint>();
    auto* copySpring = copyLower->GetComponent<SpringJoint>();
    // Compared by address: the original's upper body has the same settings, so only identity tells
    // whether the hinge was re-pointed.
    EXPECT_EQ(copyHinge->connectedBody().Get(), copyUpperBody);
    EXPECT_EQ(copyCharacter->connectedBody().Get(), copyUpperBody);
    EXPECT_EQ(copySpring->connectedBody().Get(), wall.GetComponent<Rigidbody>())
        << "outside the template: kept";
    EXPECT_EQ(hinge.connectedBody().Get(), upper.GetComponent<Rigidbody>())
        << "the original is untouched";
    // Settings come with the copy, and the re-pointed joints hold in the simulation.
    EXPECT_TRUE(copyHinge->useLimits());
    EXPECT_EQ(copyHinge->maxAngle(), 20.0f);
    EXPECT_TRUE(Same(copyCharacter->swing1Limit(), 60, 0.5f, 0.1f));
    EXPECT_EQ(copySpring->maxDistance(), 3.0f);
    EXPECT_TRUE(hinge.isJoined());
    EXPECT_TRUE(copyHinge->isJoined());
    EXPECT_TRUE(copyCharacter->isJoined());
}

}  // namespace
