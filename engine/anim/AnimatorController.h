#pragma once
// An animator controller: the parameters game code sets, the layers of states with the
// transitions between them, and the clips the states play. Parsed once from JSON
// (docs/animation.md has the format) and shared, immutable, by every Animator using it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

#include "engine/assets/Assets.h"

namespace engine {

enum class ParameterType : std::uint8_t { Trigger, Int, Float, Bool };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    // The starting value; only the member matching the type is used (triggers use boolValue).
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
};

enum class ConditionMode : std::uint8_t {
    IsSet,     // trigger set, or bool true
    IsNotSet,  // bool false
    Equals,
    NotEquals,
    Greater,
    Less,
};

struct AnimatorCondition {
    std::size_t parameter = 0;  // index into parameters()
    ConditionMode mode = ConditionMode::IsSet;
    float threshold = 0.0f;  // float comparisons
    int intThreshold = 0;    // int comparisons
};

struct AnimatorTransition {
    std::size_t to = 0;  // state index in the same layer
    bool hasExitTime = false;
    float exitTime = 0.0f;             // normalised time of the source state
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::size_t clip = 0;                         // index into clips()
    float speed = 1.0f;                           // >= 0
    bool loop = false;                            // the clip's flag unless the state overrides it
    std::vector<AnimatorTransition> transitions;  // declaration order
};

struct AnimatorLayer {
    std::string name;
    std::size_t defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the state's own
};

class AnimatorController final : public Asset {
public:
    // Scene data names controllers by asset path (see FieldCodec.h).
    static constexpr const char* ASSET_KIND = "controller";
    // Reserved as a transition's "from": the transition applies whatever the current state.
    static constexpr std::string_view ANY_STATE = "any state";

    // Parses a controller. On failure returns nullptr and sets `error` to one line naming the
    // source, the element and the field, e.g.
    //     hand.controller.json: transitions[2].to: unknown state 'Thorw'
    // Never throws.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view jsonText,
                                                           std::string_view sourceName,
                                                           std::string& error);

    // Where the controller came from (the source name given to Parse).
    const std::string& name() const { return name_; }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    // Distinct node paths the tracks animate ("" is the animated object itself).
    const std::vector<std::string>& nodePaths() const { return nodePaths_; }

    // Indices by name, or -1.
    int FindParameter(std::string_view name) const;
    int FindState(std::size_t layer, std::string_view name) const;
    int FindClip(std::string_view name) const;

private:
    friend class ControllerParser;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<AnimationClip> clips_;
    std::vector<std::string> nodePaths_;
};

}  // namespace engine
