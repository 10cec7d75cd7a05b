// Animation events: when they fire, whom they reach, and handlers that pull the rug.
// Suites carry the module name in lower case so `ctest -R anim` picks them up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 64.0;  // exact in binary, so event times land on whole frames

// A bad document fails the test through EXPECT_NE but does not stop it, so the caller goes on with
// a null controller. The file name given to Parse turns up again in the log line checked further
// down, so the two must change together.
std::shared_ptr<const AnimatorController> Load(const std::string& json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "events.controller.json", error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

// One log shared by all listeners of a test, so the order of calls across components shows as well
// as their number. The tests declare it after the World, so it is destroyed first, and a Listener
// must not write to it while the world is torn down.
struct Calls {
    std::vector<std::string> lines;
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum counts exact matches of the whole
        // "label:Operation" line.
        for (const std::string& l : lines) n += l == line;
        return n;
    }
};

// Puts three operations within reach of animation events by name: Step takes no argument, Say
// takes a string, and Act runs a hook that the test supplies. Each adds a line to the shared
// Calls, prefixed with the label that tells listeners on one object apart.
struct Listener : Component {
    static void DeclareType(ComponentType& type) {
        type.SetName("Listener");
        type.AddOperation("Step", &Listener::Step);
        type.AddOperation("Say", &Listener::Say);
        type.AddOperation("Act", &Listener::Act);
    }
    Listener(Calls& c, std::string l) : calls(&c), label(std::move(l)) {}
    Calls* calls;
    std::string label;
    // Empty unless a test sets it, and Act checks for that, so an unset hook leaves a plain
    // recorder.
    std::function<void(Listener&)> act;
    // The world's frame count at each Step. The first entry tells in which tick an event first
    // fired, which the call count alone cannot show.
    std::vector<std::int64_t> stepFrames;

    void Step() {
        calls->lines.push_back(label + ":Step");
        stepFrames.push_back(world().time().frameCount());
    }
    void Say(std::string word) { calls->lines.push_back(label + ":Say(" + word + ")"); }
    // The line is recorded before the hook runs, because the hook may destroy this listener's own
    // object. Nothing of the listener is touched afterwards.
    void Act() {
        calls->lines.push_back(label + ":Act");
        if (act) act(*this);
    }
};

// One row of the timing table: a clip with a single event, two speeds that multiply, and `frames`
// ticks of `frame` seconds each. The expected firstFrame counts from 1, the first tick.
struct Timing {
    const char* what;
    bool loop;
    double length;
    double at;  // the event's time in the clip
    double stateSpeed;
    float animatorSpeed;
    double frame;
    int frames;
    int calls;
    int firstFrame;  // -1: none
};

TEST(animEvents, FireOncePerPassWhateverTheFrameRateAndSpeed) {
    // Clip time is ticks × frame × both speeds. An event at 0.25 s is reached on tick 16 (16/64),
    // or on tick 8 at speed 2. 128 ticks are 2 s, four passes of a 0.5 s clip. The rows with 120
    // ticks stop at 1.875 s, short of the boundary at 2 s: starts at 0, 0.5, 1 and 1.5 give four
    // calls, ends at 0.5, 1 and 1.5 give three. One 0.25 s tick covers four passes of a 0.0625 s
    // clip.
    const Timing cases[] = {
        {"at 0: on entering", false, 0.5, 0.0, 1, 1, FRAME, 64, 1, 1},
        {"at 0, speed 0: entering still fires it", false, 0.5, 0.0, 1, 0, FRAME, 64, 1, 1},
        {"at the end: not before it is reached", false, 0.5, 0.5, 1, 1, FRAME, 31, 0, -1},
        {"at the end: once when reached", false, 0.5, 0.5, 1, 1, FRAME, 100, 1, 32},
        {"mid clip: once", false, 0.5, 0.25, 1, 1, FRAME, 100, 1, 16},
        {"looping, mid clip: every pass", true, 0.5, 0.25, 1, 1, FRAME, 128, 4, 16},
        {"looping, at 0: entering and every restart", true, 0.5, 0.0, 1, 1, FRAME, 120, 4, 1},
        {"looping, at the end: every pass's end", true, 0.5, 0.5, 1, 1, FRAME, 120, 3, 32},
        {"animator speed 2: twice as often", true, 0.5, 0.25, 1, 2, FRAME, 128, 8, 8},
        {"state speed 2 and animator speed 0.5", true, 0.5, 0.25, 2, 0.5f, FRAME, 128, 4, 16},
        {"speed 0: never", true, 0.5, 0.25, 1, 0, FRAME, 128, 0, -1},
        {"negative speed: never", true, 0.5, 0.25, 1, -1, FRAME, 128, 0, -1},
        {"a frame that skips past it: once", false, 1.0, 0.1, 1, 1, 0.25, 8, 1, 1},
        {"a frame spanning four passes: four", true, 0.0625, 0.03125, 1, 1, 0.25, 1, 4, 1},
        {"two such frames: eight", true, 0.0625, 0.03125, 1, 1, 0.25, 2, 8, 1},
    };
    // A new world per row starts the frame count afresh, which firstFrame relies on.
    for (const Timing& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Calls calls;
        GameObject& o = world.CreateObject("o");
        Listener& listener = o.AddComponent<Listener>(calls, "l");
        Animator& a = o.AddComponent<Animator>();
        // std::to_string writes six decimals. The times in the table fit that, down to 0.03125; a
        // finer one would be rounded in the JSON and could move its event to another tick.
        a.SetController(
            Load(std::string(R"({"clips": [{"name": "c", "length": )") + std::to_string(c.length) +
                 ", \"loop\": " + (c.loop ? "true" : "false") + R"(, "events": [{"time": )" +
                 std::to_string(c.at) + R"(, "operation": "Step"}]}],
            "layers": [{"states": [{"name": "S", "clip": "c", "speed": )" +
                 std::to_string(c.stateSpeed) + "}]}]}"));
        a.SetSpeed(c.animatorSpeed);
        for (int i = 0; i < c.frames; ++i) world.Tick(c.frame);
        EXPECT_EQ(calls.Count("l:Step"), c.calls);
        // front() on an empty vector is undefined, so a row without calls is mapped to -1 first.
        EXPECT_EQ(listener.stepFrames.empty() ? -1 : listener.stepFrames.front(), c.firstFrame);
    }
}

TEST(animEvents, ReachEveryComponentThatDeclaresTheOperationInOrder) {
    // Declares no operations and sits between the two listeners, so the walk has to pass over it
    // and still reach the second.
    struct Plain : Component {};
    LogCapture log;
    World world;
    Calls calls;
    GameObject& o = world.CreateObject("hero");
    o.AddComponent<Listener>(calls, "a");
    o.AddComponent<Plain>();
    o.AddComponent<Listener>(calls, "b").SetEnabled(false);  // disabled ones hear events too
    Animator& anim = o.AddComponent<Animator>();
    anim.SetController(Load(R"({
      "clips": [{"name": "wave", "length": 0.5, "loop": true, "events": [
        {"time": 0.125, "operation": "Say", "argument": "hi"},
        {"time": 0.125, "operation": "Step", "argument": 3},
        {"time": 0.125, "operation": "Nobody"}]}],
      "layers": [{"states": [{"name": "Wave", "clip": "wave"}]}]})"));
    // Eight ticks make 0.125 s, exactly the time of the three events. They run in the order of the
    // clip's list, and each goes to all its listeners before the next event starts, hence both Say
    // lines before both Step lines.
    for (int i = 0; i < 8; ++i) world.Tick(FRAME);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"a:Say(hi)", "b:Say(hi)", "a:Step", "b:Step"}))
        << "the one-argument overload gets the argument; one without arguments still gets the call";
    // 72 ticks in all make 1.125 s, so the events have come up at 0.125, 0.625 and 1.125 s.
    for (int i = 0; i < 64; ++i) world.Tick(FRAME);
    EXPECT_EQ(calls.Count("a:Step"), 3);
    const std::string line =
        "error: animator: Animator on 'hero' (events.controller.json): no component on 'hero' "
        "declares operation "
        "'Nobody' (clip 'wave', event at 0.125000 s)\n";
    // The whole captured text is compared, so a second report from the later passes, or an
    // unrelated message, fails here too.
    EXPECT_EQ(log.text(), line) << "logged once, naming the object, the clip and the event";
}

struct Rug {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; they reach everything
    // through the Listener they are given.
    void (*pull)(Listener&);
    bool laterComponentsHearIt;  // the rest of the same event's listeners
    bool stillPlaying;           // does the animator go on in later frames
};

TEST(animEvents, AHandlerThatDestroysHidesOrRedirectsTheAnimatorStopsItSafely) {
    // The first four rows take away the object or its animator, and the second listener must then
    // not hear even the current event. The last two only redirect the animator: the current event
    // still reaches the second listener, but the old clip's remaining passes are dropped.
    const Rug rugs[] = {
        {"destroys its object", [](Listener& l) { l.world().Destroy(l.gameObject()); }, false,
         false},
        {"hides its object", [](Listener& l) { l.gameObject().SetActive(false); }, false, false},
        {"disables the animator",
         [](Listener& l) { l.gameObject().GetComponent<Animator>()->SetEnabled(false); }, false,
         false},
        {"destroys the animator",
         [](Listener& l) { l.world().Destroy(*l.gameObject().GetComponent<Animator>()); }, false,
         false},
        {"plays another state",
         [](Listener& l) { l.gameObject().GetComponent<Animator>()->Play("Quiet"); }, true, true},
        // The animator held the only reference to its controller: the due events must outlive it.
        {"replaces the controller",
         [](Listener& l) {
             // The new controller also names its state "Quiet" and gives it a clip of length 1, so
             // the checks at the end serve both redirecting rows.
             l.gameObject().GetComponent<Animator>()->SetController(
                 Load(R"({"clips": [{"name": "q", "length": 1}],
                 "layers": [{"states": [{"name": "Quiet", "clip": "q"}]}]})"));
         },
         true, true},
    };
    // Four passes of a short looping clip fall in one frame, each with an "Act" event.
    const std::string loop = R"({"clips": [
        {"name": "loop", "length": 0.0625, "loop": true, "events": [{"time": 0.03125, "operation": "Act"}]},
        {"name": "quiet", "length": 1}],
      "layers": [{"states": [{"name": "Loop", "clip": "loop"}, {"name": "Quiet", "clip": "quiet"}]}]})";
    for (const Rug& r : rugs) {
        SCOPED_TRACE(r.what);
        World world;
        Calls calls;
        GameObject& hero = world.CreateObject("hero");
        // Only the first listener pulls the rug. The second is added after it, so it is still
        // waiting for the same event when that happens.
        hero.AddComponent<Listener>(calls, "first").act = r.pull;
        hero.AddComponent<Listener>(calls, "second");
        hero.AddComponent<Animator>().SetController(Load(loop));
        // Joined after the hero: its walk must go on whatever happened to the hero.
        GameObject& bystander = world.CreateObject("bystander");
        bystander.AddComponent<Listener>(calls, "bystander");
        bystander.AddComponent<Animator>().SetController(Load(loop));

        world.Tick(0.25);
        EXPECT_EQ(calls.Count("first:Act"), 1) << "the passes still due are dropped";
        EXPECT_EQ(calls.Count("second:Act"), r.laterComponentsHearIt ? 1 : 0);
        EXPECT_EQ(calls.Count("bystander:Act"), 4);
        // Two more ticks show that nothing resumes later. The bystander gets four events in each
        // of the three ticks, hence 12.
        world.Tick(0.25);
        world.Tick(0.25);
        EXPECT_EQ(calls.Count("first:Act"), 1);
        EXPECT_EQ(calls.Count("bystander:Act"), 12);
        // In the row that destroys the object, `hero` may no longer be used, so it is read only
        // where the animator is expected to live on. Quiet has then played 0.5 s of its 1 s clip:
        // the two later ticks count, and nothing is carried over from the tick that made the
        // switch.
        if (r.stillPlaying) {
            const Animator* a = hero.GetComponent<Animator>();
            EXPECT_TRUE(a->IsInState("Quiet"));
            EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
        }
    }
}

}  // namespace
