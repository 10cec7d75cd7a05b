/*
 * Runs a controller's layers as independent state machines over clips, fires the clips' events and
 * writes their tracks to the transforms of the object and its child nodes. Each frame Advance
 * picks transitions, moves every layer's time and gathers the events that fell due; only then does
 * it call the handlers, and it samples the pose last. The controller is shared and read-only,
 * while parameter values, layer times and node bindings belong to the animator and are rebuilt by
 * Reset. Since handlers can switch states, swap the controller or destroy the object, the code
 * after each call checks what still holds. Public calls go through Sync first, so they see state
 * that matches the current controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <variant>

#include "engine/anim/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// A frame that spans more passes of a looping clip than this (a huge speed on a tiny clip)
// fires only the last ones, so one bad value cannot stall the frame.
constexpr double MAX_PASSES_PER_FRAME = 64.0;

const char* TypeWord(ParameterType type) {
    switch (type) {
        case ParameterType::Trigger:
            return "trigger";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Bool:
            return "bool";
    }
    return "?";
}

// currentStateName returns a reference, so its empty answer needs a string that outlives the call.
const std::string NO_NAME;
}  // namespace

void Animator::DeclareType(ComponentType& type) {
    type.SetName("Animator");
    type.AddField("controller", &Animator::controller_);
    type.AddField("speed", &Animator::speed_);
}

// Setting the controller already in use changes nothing, so playback and parameter values carry
// on. A different one starts from its own defaults.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == controller_) return;
    controller_ = std::move(controller);
    Reset();
}

// --- playback state ----------------------------------------------------------------------

void Animator::Sync() const {
    // controller_ is also a declared field and can be written without SetController. Comparing it
    // with the controller the state was built for catches that on the next use.
    if (synced_ != controller_) Reset();
}

// Rebuilds everything that depends on the controller. values_ follows the order of parameters()
// and layers_ that of layers(), so one index serves both sides. Without a controller both stay
// empty. Clearing logged_ lets problems with the new controller be reported again. entries_ is
// left alone, so entry numbers from before a reset do not match the new ones.
void Animator::Reset() const {
    synced_ = controller_;
    boundNodes_ = nullptr;
    values_.clear();
    layers_.clear();
    logged_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back({p.intValue, p.floatValue, p.boolValue});
    layers_.resize(controller_->layers().size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        Enter(i, controller_->layers()[i].defaultState, 0.0f);
}

// Restarts the layer in the given state, even if it is already there. The start is a fraction of
// the clip turned into seconds: 0.5 on a 2 s clip gives 1.0, and negative values become 0.
// entering makes the next event window include its start, so an event at exactly that time fires.
// The fresh entry number marks events gathered for the earlier state as stale.
void Animator::Enter(std::size_t layer, std::size_t state, float normalizedTime) const {
    const AnimatorState& s = controller_->layers()[layer].states[state];
    LayerPlayback& l = layers_[layer];
    l.state = state;
    l.time = static_cast<double>(std::max(normalizedTime, 0.0f)) *
             static_cast<double>(controller_->clips()[s.clip].length);
    l.entering = true;
    l.entry = ++entries_;
}

void Animator::OnEnable() {
    Sync();
    // Showing the object again starts every layer over; parameter values are kept.
    if (controller_) {
        for (std::size_t i = 0; i < layers_.size(); ++i)
            Enter(i, controller_->layers()[i].defaultState, 0.0f);
    }
    boundNodes_ = nullptr;  // children may have changed while hidden
    world().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    world().Service<AnimationSystem>().Remove(*this);
}

// Turns the controller's node paths into objects, in the same order, because tracks refer to nodes
// by index. An empty path means the animator's own object.
void Animator::Rebind() {
    nodes_.clear();
    boundNodes_ = controller_.get();
    if (!controller_) return;
    for (const std::string& path : controller_->nodePaths()) {
        Transform* t = path.empty() ? &transform() : transform().Find(path);
        if (!t)
            LogOnce("node:" + path, Describe() + ": no node '" + path + "' under '" +
                                        gameObject().name() + "'; its tracks are skipped");
        // A missing node still takes a slot; leaving it out would shift every later index onto the
        // wrong node.
        nodes_.emplace_back(t ? &t->gameObject() : nullptr);
    }
}

// --- the frame ---------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    // A controller that was swapped in through the field gets its playback state before any layer
    // is read.
    Sync();
    if (!controller_) return;
    // Event handlers may replace the controller: keep this one (and its events) alive.
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const double scale = static_cast<double>(deltaTime) * static_cast<double>(speed_);
    due_.clear();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Transitions are judged on the time reached in the previous frame, before this frame's
        // step. The state is looked up afterwards because this call may have changed it, and the
        // new state then takes the whole step.
        EvaluateTransitions(i);
        LayerPlayback& l = layers_[i];
        const AnimatorState& state = controller->layers()[i].states[l.state];
        const double step = scale * static_cast<double>(state.speed);
        const double from = l.time;
        // A zero or negative step holds the layer where it is; clips do not play backwards. A
        // state just entered can still fire events at its start time, since its window includes
        // that point.
        if (step > 0.0) l.time += step;
        CollectEvents(i, from, l.time, l.entering);
        l.entering = false;
    }
    if (!due_.empty()) {
        // Taken before the first handler runs, so Fire can tell whether this animator still exists
        // without touching it.
        const Ref<Animator> self(this);
        for (std::size_t k = 0; k < due_.size(); ++k) {
            // A copy, so the event in hand does not depend on due_ while handlers run. In the test
            // below the controller is compared first, because the layer index is only known to be
            // valid for the controller that gathered the event.
            const DueEvent due = due_[k];
            // A handler that changed the state or the controller drops what the old one had due.
            if (controller_ != controller || layers_[due.layer].entry != due.entry) continue;
            // False means the object was destroyed or disabled, so no member may be used after
            // this, and no pose is written.
            if (!Fire(due, self)) return;
        }
    }
    // Sampling after the events lets a state chosen by a handler show in this same frame.
    Sample();
}

// Takes at most one transition per call: the first ready one from the any-state list, and only if
// there is none, the first ready one of the current state. The order within each list is therefore
// its priority.
void Animator::EvaluateTransitions(std::size_t layer) {
    const AnimatorLayer& data = controller_->layers()[layer];
    const LayerPlayback& l = layers_[layer];
    auto ready = [&](const AnimatorTransition& t) {
        if (t.hasExitTime) {
            const double length =
                static_cast<double>(controller_->clips()[data.states[l.state].clip].length);
            // The time is not wrapped for looping states, so an exit time counts passes from
            // entry. On a 2 s clip, 0.75 is reached at 1.5 s and stays reached in later passes;
            // 1.5 is reached at 3 s.
            if (l.time / length < static_cast<double>(t.exitTime)) return false;
        }
        return ConditionsHold(t);
    };
    const AnimatorTransition* chosen = nullptr;
    for (const AnimatorTransition& t : data.anyStateTransitions) {
        // Without this, a condition that stays true, such as a bool, would restart the state on
        // every frame.
        if (t.to == l.state && !t.canTransitionToSelf) continue;
        if (ready(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        for (const AnimatorTransition& t : data.states[l.state].transitions) {
            if (ready(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return;
    // Only the triggers named by the chosen transition are used up; others stay set. Values are
    // shared by all layers, so a trigger consumed in layer 0 is already off when layer 1 is
    // evaluated in the same frame.
    for (const AnimatorCondition& c : chosen->conditions) {
        if (controller_->parameters()[c.parameter].type == ParameterType::Trigger)
            values_[c.parameter].b = false;
    }
    Enter(layer, chosen->to, 0.0f);
}

// All conditions must hold, and an empty list holds, which lets a transition depend on its exit
// time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        // Greater and Less pick the int or float pair by the parameter's type, and both are
        // strict. Equals and NotEquals compare the int value only.
        const bool isInt = controller_->parameters()[c.parameter].type == ParameterType::Int;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::IsSet:
                holds = v.b;
                break;
            case ConditionMode::IsNotSet:
                holds = !v.b;
                break;
            case ConditionMode::Equals:
                holds = v.i == c.intThreshold;
                break;
            case ConditionMode::NotEquals:
                holds = v.i != c.intThreshold;
                break;
            case ConditionMode::Greater:
                holds = isInt ? v.i > c.intThreshold : v.f > c.threshold;
                break;
            case ConditionMode::Less:
                holds = isInt ? v.i < c.intThreshold : v.f < c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::CollectEvents(std::size_t layer, double from, double to, bool inclusive) {
    const AnimatorState& state = controller_->layers()[layer].states[layers_[layer].state];
    const AnimationClip& clip = controller_->clips()[state.clip];
    if (clip.events.empty()) return;
    const std::uint32_t entry = layers_[layer].entry;
    // The window leaves out its start except on the first step after entry. An event at 0.5 s
    // fires in the step from 0.48 to 0.5 and not again in the step from 0.5 to 0.52.
    auto due = [&](double at) { return (inclusive ? at >= from : at > from) && at <= to; };
    // The time runs on past the end of the clip, so each event falls into one window at most and
    // does not repeat while the last pose is held.
    if (!state.loop) {
        for (const AnimationEvent& e : clip.events)
            if (due(static_cast<double>(e.time))) due_.push_back({layer, entry, &clip, &e});
        return;
    }
    // Pass k of a looping clip spans [k * length, (k + 1) * length]. Each event's time in a
    // pass is always computed the same way, so consecutive frames split the timeline without
    // gaps or overlaps; a pass either side is checked in case rounding put the event there.
    const double length = static_cast<double>(clip.length);
    // With a 2 s clip and a step from 3.9 to 4.1, last is 3 and first is 0. An event at 2 s comes
    // due in pass 1 and one at 0 s in pass 2, both at 4.0, so the end of one pass fires before the
    // start of the next.
    const double last = std::floor(to / length) + 1.0;
    const double first =
        std::max({std::floor(from / length) - 1.0, last - MAX_PASSES_PER_FRAME, 0.0});
    for (double k = first; k <= last; k += 1.0) {
        for (const AnimationEvent& e : clip.events)
            if (due(k * length + static_cast<double>(e.time)))
                due_.push_back({layer, entry, &clip, &e});
    }
}

// Calls the operation on each component of the object that declares it, in component order.
// Returns false once the object is gone or the animator is no longer active, which tells Advance
// to stop at once.
bool Animator::Fire(const DueEvent& due, const Ref<Animator>& self) {
    const AnimationEvent& e = *due.event;
    const bool hasArgument = !std::holds_alternative<std::monostate>(e.argument);
    bool declared = false;
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < gameObject().componentCount(); ++i) {
        Component& c = gameObject().GetComponentAt(i);
        if (c.isDestroying()) continue;
        // With an argument, the one-argument overload is tried first; a component that has none
        // gets the plain lookup by name below, and the argument is dropped.
        const Operation* op = hasArgument ? c.type().FindOperation(e.operation, 1) : nullptr;
        if (op) {
            std::string error;
            if (!op->Invoke(c, std::span<const OperationArg>(&e.argument, 1), error))
                LogOnce("argument:" + due.clip->name + "/" + e.operation,
                        Describe() + ": " + c.TypeName() + "." + e.operation + " " + error +
                            " (clip '" + due.clip->name + "')");
        } else if ((op = c.type().FindOperation(e.operation))) {
            (*op)(c);
        } else {
            continue;
        }
        // Set even if the argument was rejected, so that case is not also reported as an
        // undeclared operation.
        declared = true;
        // The handler may have destroyed or hidden the object: touch nothing of it then.
        if (!self.Get() || !isActiveAndEnabled()) return false;
    }
    if (!declared)
        LogOnce("event:" + due.clip->name + "/" + e.operation,
                Describe() + ": no component on '" + gameObject().name() +
                    "' declares operation '" + e.operation + "' (clip '" + due.clip->name +
                    "', event at " + std::to_string(e.time) + " s)");
    return true;
}

void Animator::Sample() {
    // Handlers may have replaced the controller since Advance began, so the state is matched again
    // before it is indexed.
    Sync();
    if (!controller_) return;
    // Binding waits until a pose is needed. Reset and OnEnable clear boundNodes_ to force a new
    // lookup here.
    if (boundNodes_ != controller_.get()) Rebind();
    // Layers in order: a later layer's track wins over an earlier one on the same property.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorState& state = controller_->layers()[i].states[layers_[i].state];
        const AnimationClip& clip = controller_->clips()[state.clip];
        if (clip.tracks.empty()) continue;
        const double length = static_cast<double>(clip.length);
        // At 5 s into a 2 s clip, a looping state samples at 1.0 and any other holds the end at
        // 2.0.
        const double t =
            state.loop ? std::fmod(layers_[i].time, length) : std::min(layers_[i].time, length);
        for (const AnimationTrack& track : clip.tracks) {
            GameObject* node = nodes_[track.node].Get();
            // Empty when the path was not found or the node has been destroyed since it was bound.
            if (!node) continue;
            const Vec3 v = track.Sample(static_cast<float>(t));
            Transform& tr = node->transform();
            switch (track.property) {
                case AnimatedProperty::LocalPosition:
                    tr.SetLocalPosition(v);
                    break;
                case AnimatedProperty::LocalEulerAngles:
                    tr.SetLocalEulerAngles(v);
                    break;
                case AnimatedProperty::LocalScale:
                    tr.SetLocalScale(v);
                    break;
            }
        }
    }
}

// --- parameters ----------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, ParameterType type, const char* call) const {
    // Gives the index of the parameter, valid for both parameters() and values_, or -1 after
    // logging why. The type must match exactly: an int is not accepted where a float is asked for.
    // An unknown name and a wrong type share one log key, so each name is reported once.
    Sync();
    if (!controller_) {
        LogOnce("controller", Describe() + ": " + call + "('" + std::string(name) + "') ignored");
        return -1;
    }
    const int i = controller_->FindParameter(name);
    if (i < 0) {
        LogOnce("parameter:" + std::string(name),
                Describe() + ": " + call + ": no parameter '" + std::string(name) + "'");
        return -1;
    }
    const ParameterType actual = controller_->parameters()[static_cast<std::size_t>(i)].type;
    if (actual != type) {
        LogOnce("parameter:" + std::string(name), Describe() + ": " + call + ": '" +
                                                      std::string(name) + "' is of type " +
                                                      TypeWord(actual) + ", not " + TypeWord(type));
        return -1;
    }
    return i;
}

// The trigger stays set until a transition that names it is taken, ResetTrigger clears it or the
// state is reset. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)].b = false;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, ParameterType::Int, "SetInteger"); i >= 0)
        values_[static_cast<std::size_t>(i)].i = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, ParameterType::Float, "SetFloat"); i >= 0)
        values_[static_cast<std::size_t>(i)].f = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, ParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<std::size_t>(i)].b = value;
}

// Reading does not consume the trigger. Like the other getters, it answers with the zero value of
// its type when the lookup fails.
bool Animator::GetTrigger(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Trigger, "GetTrigger");
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Int, "GetInteger");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, ParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

// --- states ----------------------------------------------------------------------------------

Animator::LayerPlayback* Animator::Layer(int layer, const char* call) const {
    // Must come before the range check, which relies on layers_ having the size of the current
    // controller. The pointer returned leads into layers_, so it is not to be kept across a Reset.
    Sync();
    if (!controller_) {
        LogOnce("controller", Describe() + ": " + call + " ignored");
        return nullptr;
    }
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
        LogOnce("layer:" + std::to_string(layer),
                Describe() + ": " + call + ": no layer " + std::to_string(layer));
        return nullptr;
    }
    return &layers_[static_cast<std::size_t>(layer)];
}

int Animator::State(int layer, std::string_view name, const char* call) const {
    // Relies on a successful Layer call just before: neither the controller nor the layer number
    // is checked here.
    const int s = controller_->FindState(static_cast<std::size_t>(layer), name);
    if (s < 0)
        LogOnce("state:" + std::string(name), Describe() + ": " + call + ": no state '" +
                                                  std::string(name) + "' in layer " +
                                                  std::to_string(layer));
    return s;
}

// Takes effect at once and restarts a state that is already playing. An unknown layer or state is
// logged and leaves playback as it was. Called from an event handler, it also drops this layer's
// remaining events of the frame.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!Layer(layer, "Play")) return;
    if (const int s = State(layer, stateName, "Play"); s >= 0)
        Enter(static_cast<std::size_t>(layer), static_cast<std::size_t>(s), normalizedTime);
}

const std::string& Animator::currentStateName(int layer) const {
    const LayerPlayback* l = Layer(layer, "currentStateName");
    if (!l) return NO_NAME;
    // The name lives in the controller, so the reference is good only as long as that controller
    // is.
    return controller_->layers()[static_cast<std::size_t>(layer)].states[l->state].name;
}

float Animator::normalizedTime(int layer) const {
    const LayerPlayback* l = Layer(layer, "normalizedTime");
    if (!l) return 0.0f;
    const AnimatorState& s =
        controller_->layers()[static_cast<std::size_t>(layer)].states[l->state];
    // Not wrapped or capped: 5 s into a 2 s clip gives 2.5, whether or not the state loops.
    return static_cast<float>(l->time / static_cast<double>(controller_->clips()[s.clip].length));
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
    const LayerPlayback* l = Layer(layer, "IsInState");
    if (!l) return false;
    // A misspelt name is logged as well as answered with false.
    const int s = State(layer, stateName, "IsInState");
    return s >= 0 && l->state == static_cast<std::size_t>(s);
}

// --- logging ---------------------------------------------------------------------------------

void Animator::LogOnce(const std::string& key, const std::string& what) const {
    // The key, not the text, decides what counts as a repeat, so a fault met on every frame is
    // logged once per animator until the next Reset.
    if (std::find(logged_.begin(), logged_.end(), key) != logged_.end()) return;
    logged_.push_back(key);
    Log::Error("animator", what);
}

std::string Animator::Describe() const {
    return "Animator on '" + gameObject().name() + "' (" +
           (controller_ ? controller_->name() : "no controller") + ")";
}

}  // namespace engine
