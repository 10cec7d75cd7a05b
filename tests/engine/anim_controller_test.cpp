// Animator controllers: the JSON form and its error messages.
// Suites carry the module name in lower case so `ctest -R anim` picks them up.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/anim/AnimatorController.h"

using namespace engine;

namespace {

// The text uses each section at least once and leaves out optional fields in places, so the checks
// cover both the values read and the defaults filled in.
TEST(animController, ParsesEveryPartOfTheFormat) {
    // The order in the text matters to the checks: Throw is listed before Idle although Idle is
    // the default state, the events are not in time order, and the Face layer is addressed once by
    // name and once by index.
    const char* text = R"({
      "parameters": [
        {"name": "Throw", "type": "trigger"},
        {"name": "Grounded", "type": "bool", "default": true},
        {"name": "Lives", "type": "int", "default": 3},
        {"name": "Pull", "type": "float", "default": 0.5}
      ],
      "clips": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "throw", "length": 0.5,
         "events": [{"time": 0.3, "operation": "Release", "argument": "rope"},
                    {"time": 0.2, "operation": "StartThrow"},
                    {"time": 0.2, "operation": "Whoosh", "argument": 2}],
         "tracks": [{"path": "Arm/Hand", "property": "localEulerAngles", "interpolation": "smooth",
                     "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [0, 90, 0]}]},
                    {"path": "Arm/Hand", "property": "localPosition", "keys": [{"t": 0, "value": [1, 2, 3]}]},
                    {"property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}]}]}
      ],
      "layers": [
        {"name": "Base", "defaultState": "Idle",
         "states": [{"name": "Throw", "clip": "throw", "speed": 2},
                    {"name": "Idle", "clip": "idle"},
                    {"name": "Hold", "clip": "idle", "loop": false}]},
        {"name": "Face", "states": [{"name": "Blink", "clip": "idle"}]}
      ],
      "transitions": [
        {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Throw"}], "duration": 0.1},
        {"from": "any state", "to": "Hold", "canTransitionToSelf": true,
         "conditions": [{"parameter": "Grounded", "mode": "false"},
                        {"parameter": "Lives", "mode": "greater", "value": 0}]},
        {"from": "Throw", "to": "Idle", "exitTime": 1},
        {"layer": "Face", "from": "Blink", "to": "Blink", "exitTime": 2},
        {"layer": 1, "from": "Blink", "to": "Blink", "conditions": [{"parameter": "Pull", "mode": "less", "value": 0.25}]}
      ]
    })";
    // Passed in empty, so the check below shows that a successful parse leaves no message behind.
    std::string error;
    auto c = AnimatorController::Parse(text, "hero.controller.json", error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(c->name(), "hero.controller.json");

    ASSERT_EQ(c->parameters().size(), 4u);
    EXPECT_TRUE(c->parameters()[1].boolValue);
    EXPECT_EQ(c->parameters()[2].intValue, 3);
    EXPECT_FLOAT_EQ(c->parameters()[3].floatValue, 0.5f);

    ASSERT_EQ(c->layers().size(), 2u);
    const AnimatorLayer& base = c->layers()[0];
    // The default state is stored as an index into the layer's states. Here it is 1, so a parser
    // that ignored the field and took the first state would give Throw.
    EXPECT_EQ(base.states[base.defaultState].name, "Idle");
    EXPECT_EQ(c->layers()[1].defaultState, 0u) << "the first state when none is named";
    EXPECT_FLOAT_EQ(base.states[0].speed, 2.0f);
    // Idle names no speed and gets 1.
    EXPECT_FLOAT_EQ(base.states[1].speed, 1.0f);
    // Idle and Hold play the same clip, which loops. Idle says nothing about looping and takes the
    // clip's flag, while Hold sets false for itself without changing the clip for Idle.
    EXPECT_TRUE(base.states[1].loop) << "the clip's flag";
    EXPECT_FALSE(base.states[2].loop) << "the state's own flag wins";

    // Transitions land on their layer and source; any-state ones apart.
    ASSERT_EQ(base.states[1].transitions.size(), 1u);
    const AnimatorTransition& toThrow = base.states[1].transitions[0];
    // The target is an index within the same layer, and Throw is state 0.
    EXPECT_EQ(toThrow.to, 0u);
    // This transition gives a duration but no exitTime. The flag records that absence, so the
    // conditions alone decide when it fires.
    EXPECT_FALSE(toThrow.hasExitTime);
    // A trigger condition written without a mode reads as IsSet. For bools below, mode "false"
    // becomes IsNotSet.
    EXPECT_EQ(toThrow.conditions[0].mode, ConditionMode::IsSet);
    ASSERT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_TRUE(base.anyStateTransitions[0].canTransitionToSelf);
    EXPECT_EQ(base.anyStateTransitions[0].conditions[0].mode, ConditionMode::IsNotSet);
    EXPECT_EQ(base.anyStateTransitions[0].conditions[1].intThreshold, 0);
    // Throw's transition back has an exitTime and no conditions, the opposite of the one from
    // Idle.
    EXPECT_TRUE(base.states[0].transitions[0].hasExitTime);
    // Layer "Face" and layer 1 are the same layer, so both transitions end up on Blink.
    EXPECT_EQ(c->layers()[1].states[0].transitions.size(), 2u);

    // Events in time order, ties in file order, arguments kept.
    const AnimationClip& clip = c->clips()[1];
    // The file lists 0.3, 0.2, 0.2. Sorting by time moves Release to the end, and the two events
    // at 0.2 must keep their order, which takes a stable sort.
    ASSERT_EQ(clip.events.size(), 3u);
    EXPECT_EQ(clip.events[0].operation, "StartThrow");
    // An event without an argument holds the empty alternative. A number is kept as a double even
    // when written whole, as with 2 here, so reading it as an int would throw.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip.events[0].argument));
    EXPECT_EQ(clip.events[1].operation, "Whoosh");
    EXPECT_EQ(std::get<double>(clip.events[1].argument), 2.0);
    EXPECT_EQ(std::get<std::string>(clip.events[2].argument), "rope");

    // Tracks share one entry per node path; "" is the object itself.
    ASSERT_EQ(c->nodePaths().size(), 2u);
    EXPECT_EQ(c->nodePaths()[0], "Arm/Hand");
    EXPECT_EQ(c->nodePaths()[1], "");
    EXPECT_EQ(clip.tracks[1].node, 0u);
    EXPECT_EQ(clip.tracks[2].node, 1u);
    EXPECT_TRUE(clip.tracks[0].smooth);
    // Interpolation is linear unless the track asks for "smooth".
    EXPECT_FALSE(clip.tracks[1].smooth);
}

TEST(animController, SamplesKeysLinearlyOrSmoothlyAndHoldsTheEnds) {
    AnimationTrack track;
    // The first key is at 0.5 rather than 0, so sampling at 0 tests the time before any key, where
    // the first value holds.
    track.keys = {{0.5f, {0, 0, 0}}, {1.5f, {4, 0, -2}}};
    EXPECT_EQ(track.Sample(0.0f), Vec3(0, 0, 0));
    // 0.75 lies a quarter of the way from 0.5 to 1.5, so each component moves by a quarter: 4
    // gives 1 and -2 gives -0.5.
    EXPECT_EQ(track.Sample(0.75f), Vec3(1, 0, -0.5f));
    EXPECT_EQ(track.Sample(9.0f), Vec3(4, 0, -2));
    track.smooth = true;
    EXPECT_FLOAT_EQ(track.Sample(0.75f).x, 4.0f * 0.15625f);  // smoothstep(0.25)
    // Halfway between the keys smoothstep returns 0.5, so smooth and linear sampling agree here,
    // at 2. The check before this one is where they differ: 0.625 against 1.
    EXPECT_FLOAT_EQ(track.Sample(1.0f).x, 2.0f);
}

// A controller that parses, for the cases below to break one piece at a time.
std::string Controller(const std::string& parameters, const std::string& clips,
                       const std::string& layers, const std::string& transitions) {
    // Each argument is the inside of an array without its brackets, with elements already
    // separated by commas. An empty string therefore gives an empty array, not a field left out.
    return R"({"parameters": [)" + parameters + R"(], "clips": [)" + clips + R"(], "layers": [)" +
           layers + R"(], "transitions": [)" + transitions + "]}";
}
const std::string PARAMS =
    R"({"name": "Throw", "type": "trigger"}, {"name": "Lives", "type": "int"})";
// LAYERS plays both of these clips by name. A case that swaps in a clip list without "throw"
// breaks that reference too.
const std::string CLIPS =
    R"({"name": "idle", "length": 1, "loop": true}, {"name": "throw", "length": 0.5})";
const std::string LAYERS =
    R"({"states": [{"name": "Idle", "clip": "idle"}, {"name": "Throw", "clip": "throw"}]})";
// Two elements, so a case that appends a third expects it to be reported as transitions[2].
const std::string TRANSITIONS =
    R"({"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Throw"}]},
                                   {"from": "Throw", "to": "Idle", "exitTime": 1})";

// An empty error marks a controller that must parse. Any other text means it must be refused with
// that message.
struct Malformed {
    const char* what;
    std::string json;
    std::string error;  // the whole message, or its start when it ends in "..."
};

TEST(animController, MalformedControllersAreRefusedNamingSourceElementAndField) {
    // The first case proves that the shared pieces parse together, so a later refusal comes from
    // what that case changed. Some cases break two things and so fix the order of checks: those
    // with a bad clip also drop "throw", which LAYERS plays, yet the clip's message must win.
    // Likewise "exitTme" leaves the transition without an exitTime, but the unknown field is what
    // gets reported.
    const Malformed cases[] = {
        {"well formed", Controller(PARAMS, CLIPS, LAYERS, TRANSITIONS), ""},
        {"not JSON", "{\"layers\": [", "hand.controller.json: not valid JSON: ..."},
        {"not an object", "[1, 2]",
         "hand.controller.json: expected an object at the top level, got array"},
        {"no layers", Controller(PARAMS, CLIPS, "", ""),
         "hand.controller.json: layers: needs at least one layer"},
        {"layer without states", Controller(PARAMS, CLIPS, R"({"name": "Base"})", ""),
         "hand.controller.json: layers[0].states: needs at least one state"},
        {"default state missing",
         Controller(PARAMS, CLIPS,
                    R"({"defaultState": "Sleep", "states": [{"name": "Idle", "clip": "idle"}]})",
                    ""),
         "hand.controller.json: layers[0].defaultState: unknown state 'Sleep'"},
        {"transition to an unknown state",
         Controller(
             PARAMS, CLIPS, LAYERS,
             TRANSITIONS +
                 R"(, {"from": "Idle", "to": "Thorw", "conditions": [{"parameter": "Throw"}]})"),
         "hand.controller.json: transitions[2].to: unknown state 'Thorw'"},
        {"transition from an unknown state",
         Controller(PARAMS, CLIPS, LAYERS, R"({"from": "Walk", "to": "Idle", "exitTime": 1})"),
         "hand.controller.json: transitions[0].from: unknown state 'Walk'"},
        {"unknown parameter type",
         Controller(R"({"name": "Lives", "type": "integer"})", CLIPS, LAYERS, ""),
         "hand.controller.json: parameters[0].type: unknown type 'integer' (trigger, int, float or "
         "bool)"},
        {"condition on an undeclared parameter",
         Controller(PARAMS, CLIPS, LAYERS,
                    R"({"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Jump"}]})"),
         "hand.controller.json: transitions[0].conditions[0].parameter: unknown parameter 'Jump'"},
        {"condition mode that does not fit the type",
         Controller(
             PARAMS, CLIPS, LAYERS,
             R"({"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Lives", "mode": "true"}]})"),
         "hand.controller.json: transitions[0].conditions[0].mode: 'true' does not apply to int "
         "parameters"},
        {"int condition with a fraction",
         Controller(PARAMS, CLIPS, LAYERS,
                    R"({"from": "Idle", "to": "Throw",
                        "conditions": [{"parameter": "Lives", "mode": "less", "value": 1.5}]})"),
         "hand.controller.json: transitions[0].conditions[0].value: expected a whole number, got "
         "1.5"},
        {"transition that would fire every frame",
         Controller(PARAMS, CLIPS, LAYERS, R"({"from": "Idle", "to": "Throw"})"),
         "hand.controller.json: transitions[0]: needs conditions or an exitTime"},
        {"negative clip length",
         Controller(PARAMS, R"({"name": "idle", "length": -1})", LAYERS, ""),
         "hand.controller.json: clips[0].length: must be greater than 0, got -1"},
        {"length of the wrong kind",
         Controller(PARAMS, R"({"name": "idle", "length": "long"})", LAYERS, ""),
         "hand.controller.json: clips[0].length: expected a number, got string"},
        {"state playing an unknown clip",
         Controller(PARAMS, CLIPS, R"({"states": [{"name": "Idle", "clip": "idel"}]})", ""),
         "hand.controller.json: layers[0].states[0].clip: unknown clip 'idel'"},
        {"state declared twice",
         Controller(
             PARAMS, CLIPS,
             R"({"states": [{"name": "Idle", "clip": "idle"}, {"name": "Idle", "clip": "idle"}]})",
             ""),
         "hand.controller.json: layers[0].states[1].name: 'Idle' is declared twice"},
        {"event outside its clip",
         Controller(
             PARAMS,
             R"({"name": "idle", "length": 1, "events": [{"time": 1.5, "operation": "Step"}]})",
             LAYERS, ""),
         "hand.controller.json: clips[0].events[0].time: must lie within the clip (0 to 1), got "
         "1.5"},
        {"keys out of order",
         Controller(PARAMS,
                    R"({"name": "idle", "length": 1, "tracks": [{"property": "localPosition",
                        "keys": [{"t": 0.5, "value": [0, 0, 0]}, {"t": 0.5, "value": [1, 0, 0]}]}]})",
                    LAYERS, ""),
         "hand.controller.json: clips[0].tracks[0].keys[1].t: must come after the key before it"},
        {"key value not a vector",
         Controller(PARAMS,
                    R"({"name": "idle", "length": 1, "tracks": [{"property": "localScale",
                        "keys": [{"t": 0, "value": [1, 1]}]}]})",
                    LAYERS, ""),
         "hand.controller.json: clips[0].tracks[0].keys[0].value: expected [x, y, z], got array"},
        {"misspelt field",
         Controller(PARAMS, CLIPS, LAYERS, R"({"from": "Throw", "to": "Idle", "exitTme": 1})"),
         "hand.controller.json: transitions[0].exitTme: unknown field"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with old text to show that a successful parse clears the message, and that a
        // refusal replaces it rather than adding to it.
        std::string error = "stale";
        auto controller = AnimatorController::Parse(c.json, "hand.controller.json", error);
        if (c.error.empty()) {
            EXPECT_NE(controller, nullptr);
            EXPECT_EQ(error, "");
            continue;
        }
        // A refused controller gives null as well as a message, so no half-built one is handed
        // out.
        EXPECT_EQ(controller, nullptr);
        if (c.error.ends_with("...")) {
            // Drops the three dots and compares the start alone, leaving the JSON parser's own
            // wording after it open. Printing the whole message shows what was really said when
            // the check fails.
            EXPECT_TRUE(error.starts_with(c.error.substr(0, c.error.size() - 3))) << error;
        } else {
            // Compares the full text, so a change of wording, index or field path in the parser's
            // messages has to be made in the table as well.
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
