/*
 * Turns the JSON text of an animator controller into a finished AnimatorController, or into null
 * and one message that names the source, the element and the reason. Parse runs a short-lived
 * parser that fills a single controller section by section. Names are turned into indexes as they
 * are read, so a section can only refer to what is already in the controller, and the Find methods
 * work on lists that are still growing. The first check that fails writes the error and returns
 * false, which travels up to Run; the half-built controller is then dropped and never reaches the
 * caller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/serial/JsonRead.h"

namespace engine {

using JsonValue = nlohmann::json;

// Reads the JSON form into a controller. Every check names the element and field it refuses,
// so a data author can find the line without a debugger.
class ControllerParser {
public:
    // Keeps a view of the source name and a reference to the caller's error string, so both must
    // outlive the parser. Parse meets this by using a temporary within one statement.
    ControllerParser(std::string_view source, std::string& error)
        : source_(source), error_(error) {}

    // Builds the controller through a raw pointer while the local shared_ptr owns it, so returning
    // null on failure frees whatever was read so far. The result converts to a pointer to const on
    // return, so callers cannot change it.
    std::shared_ptr<const AnimatorController> Run(std::string_view text) {
        JsonValue root;
        std::string why;
        if (const JsonParse parsed = ParseJson(text, root, &why); parsed != JsonParse::Ok) {
            error_ = parsed == JsonParse::TooDeep
                         ? JsonTooDeepError(source_)
                         : std::string(source_) + ": not valid JSON: " + why;
            return nullptr;
        }
        // Valid JSON may still be a bare list or number. The section readers look members up by
        // key, so the root has to be an object before they run.
        if (!root.is_object()) {
            error_ = std::string(source_) + ": expected an object at the top level, got " +
                     root.type_name();
            return nullptr;
        }
        auto c = std::make_shared<AnimatorController>();
        c->name_ = source_;
        c_ = c.get();
        // Clips before layers, layers before transitions: each refers to the ones before.
        const bool ok = Fields(root, "", {"parameters", "clips", "layers", "transitions"}) &&
                        Parameters(root) && Clips(root) && Layers(root) && Transitions(root);
        if (!ok) return nullptr;
        return c;
    }

private:
    // --- helpers -------------------------------------------------------------------------
    static std::string Join(const std::string& path, std::string_view key) {
        // At the root the path is empty and the key stands alone, without a leading dot. Nested
        // calls build the place shown in messages: Join("clips[0]", "events") gives
        // "clips[0].events", and At with 2 makes that "clips[0].events[2]".
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string At(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }
    // Returns false in every case, so a check can be written as "condition || Fail(...)" or
    // "return Fail(...)". It overwrites the error, so callers must stop at the first failure or
    // the earlier message is lost.
    bool Fail(const std::string& path, const std::string& what) {
        error_ = std::string(source_) + ": " + (path.empty() ? what : path + ": " + what);
        return false;
    }
    bool Expected(const std::string& path, const char* what, const JsonValue& got) {
        return Fail(path, std::string("expected ") + what + ", got " + got.type_name());
    }

    // Refuses fields the format does not know, so a misspelt "exitTme" is not silently lost.
    bool Fields(const JsonValue& obj, const std::string& path,
                std::initializer_list<std::string_view> known) {
        // Expects an object, since only object iterators have keys; callers check with Object
        // first. Which fields are required is not decided here, only which are allowed.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                return Fail(Join(path, it.key()), "unknown field");
        }
        return true;
    }
    bool Object(const JsonValue& j, const std::string& path) {
        return j.is_object() || Expected(path, "an object", j);
    }
    // An optional array member; a missing one reads as empty.
    const JsonValue* Array(const JsonValue& obj, const std::string& path, const char* key,
                           bool& ok) {
        // A null result has two meanings that only ok separates: true for a missing member, false
        // for one of the wrong type, with the error already written. That is why callers return
        // ok, not false, when they get null. The pointer leads into the parsed document and is
        // valid only as long as that is.
        ok = true;
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            ok = Expected(Join(path, key), "a list", *it);
            return nullptr;
        }
        return &*it;
    }
    bool String(const JsonValue& obj, const std::string& path, const char* key, std::string& out,
                bool required) {
        // A missing optional member succeeds and leaves out untouched, so callers put the default
        // there first, as Tracks does with "linear" and Layers with the generated layer name.
        auto it = obj.find(key);
        if (it == obj.end()) return !required || Fail(Join(path, key), "missing");
        if (!it->is_string()) return Expected(Join(path, key), "text", *it);
        out = it->get<std::string>();
        return true;
    }
    bool Name(const JsonValue& obj, const std::string& path, std::string& out) {
        if (!String(obj, path, "name", out, true)) return false;
        return !out.empty() || Fail(Join(path, "name"), "must not be empty");
    }
    bool Number(const JsonValue& obj, const std::string& path, const char* key, float& out,
                bool required, bool* present = nullptr) {
        auto it = obj.find(key);
        // Set before any check, so the caller can tell an absent field from one that was given
        // with the default value. State and Transitions rely on this difference.
        if (present) *present = it != obj.end();
        if (it == obj.end()) return !required || Fail(Join(path, key), "missing");
        if (!it->is_number()) return Expected(Join(path, key), "a number", *it);
        out = it->get<float>();
        return true;
    }
    bool WholeNumber(const JsonValue& j, const std::string& path, int& out) {
        if (!j.is_number()) return Expected(path, "a whole number", j);
        // Judged by value, not by how it is written: 3.0 passes as 3, while 2.5 is refused because
        // its floor is 2. A double holds every int exactly, so the range test is exact, and it
        // must come before the cast, which is undefined for values that do not fit.
        const double d = j.get<double>();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return Fail(path, "expected a whole number, got " + j.dump());
        out = static_cast<int>(d);
        return true;
    }
    bool Bool(const JsonValue& obj, const std::string& path, const char* key, bool& out,
              bool* present = nullptr) {
        auto it = obj.find(key);
        if (present) *present = it != obj.end();
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Expected(Join(path, key), "true or false", *it);
        out = it->get<bool>();
        return true;
    }
    bool Vec(const JsonValue& j, const std::string& path, Vec3& out) {
        // Exactly three elements are needed. Each is then checked by itself, so the message can
        // point at one, such as "value[1]".
        if (!j.is_array() || j.size() != 3) return Expected(path, "[x, y, z]", j);
        for (std::size_t i = 0; i < 3; ++i) {
            if (!j[i].is_number()) return Expected(At(path, i), "a number", j[i]);
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        return true;
    }

    // --- sections ------------------------------------------------------------------------
    bool Parameters(const JsonValue& root) {
        bool ok = true;
        const JsonValue* list = Array(root, "", "parameters", ok);
        if (!list) return ok;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At("parameters", i);
            if (!Object(j, path) || !Fields(j, path, {"name", "type", "default"})) return false;
            AnimatorParameter p;
            std::string type;
            if (!Name(j, path, p.name) || !String(j, path, "type", type, true)) return false;
            // Only earlier parameters are in the list at this point, so a match means a repeated
            // name. Lookup returns the first match, so a second parameter of the same name could
            // never be reached.
            if (c_->FindParameter(p.name) >= 0)
                return Fail(Join(path, "name"), "'" + p.name + "' is declared twice");
            if (type == "trigger")
                p.type = ParameterType::Trigger;
            else if (type == "int")
                p.type = ParameterType::Int;
            else if (type == "float")
                p.type = ParameterType::Float;
            else if (type == "bool")
                p.type = ParameterType::Bool;
            else
                return Fail(Join(path, "type"),
                            "unknown type '" + type + "' (trigger, int, float or bool)");
            // The type must be known by now because it decides which kind of JSON value is
            // accepted: a default of 1 suits int and float but is refused for bool. Without a
            // default the parameter keeps its initial value.
            if (auto d = j.find("default"); d != j.end()) {
                const std::string dpath = Join(path, "default");
                switch (p.type) {
                    case ParameterType::Int:
                        if (!WholeNumber(*d, dpath, p.intValue)) return false;
                        break;
                    case ParameterType::Float:
                        if (!d->is_number()) return Expected(dpath, "a number", *d);
                        p.floatValue = d->get<float>();
                        break;
                    case ParameterType::Bool:
                    // Triggers share the bool field, so a trigger may be declared as already set
                    // at the start.
                    case ParameterType::Trigger:
                        if (!d->is_boolean()) return Expected(dpath, "true or false", *d);
                        p.boolValue = d->get<bool>();
                        break;
                }
            }
            c_->parameters_.push_back(std::move(p));
        }
        return true;
    }

    // Reads each clip completely before adding it, so the list holds only checked clips. States
    // later refer to them by index, in file order.
    bool Clips(const JsonValue& root) {
        bool ok = true;
        const JsonValue* list = Array(root, "", "clips", ok);
        if (!list) return ok;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At("clips", i);
            if (!Object(j, path) ||
                !Fields(j, path, {"name", "length", "loop", "events", "tracks"}))
                return false;
            AnimationClip clip;
            if (!Name(j, path, clip.name)) return false;
            if (c_->FindClip(clip.name) >= 0)
                return Fail(Join(path, "name"), "'" + clip.name + "' is declared twice");
            if (!Number(j, path, "length", clip.length, true) || !Bool(j, path, "loop", clip.loop))
                return false;
            // Written as "not greater" so that a value that does not compare at all would be
            // refused too. It must precede Events and Tracks, which measure their times against
            // this length.
            if (!(clip.length > 0.0f))
                return Fail(Join(path, "length"),
                            "must be greater than 0, got " + j["length"].dump());
            if (!Events(j, path, clip) || !Tracks(j, path, clip)) return false;
            c_->clips_.push_back(std::move(clip));
        }
        return true;
    }

    bool Events(const JsonValue& clipJson, const std::string& clipPath, AnimationClip& clip) {
        bool ok = true;
        const JsonValue* list = Array(clipJson, clipPath, "events", ok);
        if (!list) return ok;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At(Join(clipPath, "events"), i);
            if (!Object(j, path) || !Fields(j, path, {"time", "operation", "argument"}))
                return false;
            AnimationEvent e;
            if (!Number(j, path, "time", e.time, true) ||
                !String(j, path, "operation", e.operation, true))
                return false;
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 pass and one at
            // 2.1 is refused. The lookups used for the message are sound because both fields were
            // required earlier.
            if (e.time < 0.0f || e.time > clip.length)
                return Fail(Join(path, "time"), "must lie within the clip (0 to " +
                                                    clipJson["length"].dump() + "), got " +
                                                    j["time"].dump());
            if (e.operation.empty()) return Fail(Join(path, "operation"), "must not be empty");
            if (auto a = j.find("argument"); a != j.end()) {
                // Numbers are stored as double whether or not they have a fraction, so 3 is kept
                // as 3.0. Without an argument the event keeps its initial one.
                if (a->is_string())
                    e.argument = a->get<std::string>();
                else if (a->is_number())
                    e.argument = a->get<double>();
                else
                    return Expected(Join(path, "argument"), "text or a number", *a);
            }
            clip.events.push_back(std::move(e));
        }
        // Events may be listed in any order in the file but are kept by time. The sort is stable
        // so that events at the same time keep their file order: A at 0.5, B at 0.2, C at 0.5
        // becomes B, A, C.
        std::stable_sort(
            clip.events.begin(), clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return true;
    }

    // Reads the tracks of one clip. Node paths go into a list shared by the whole controller and
    // each track keeps only an index into it, so several tracks and clips can use the same entry.
    bool Tracks(const JsonValue& clipJson, const std::string& clipPath, AnimationClip& clip) {
        bool ok = true;
        const JsonValue* list = Array(clipJson, clipPath, "tracks", ok);
        if (!list) return ok;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At(Join(clipPath, "tracks"), i);
            if (!Object(j, path) || !Fields(j, path, {"path", "property", "interpolation", "keys"}))
                return false;
            AnimationTrack track;
            // Path and interpolation are optional: without them the node path stays empty and the
            // track is linear. Property has no default and must be given.
            std::string node, property, interpolation = "linear";
            if (!String(j, path, "path", node, false) ||
                !String(j, path, "property", property, true) ||
                !String(j, path, "interpolation", interpolation, false))
                return false;
            // Refuses "/arm", "arm/" and "arm//hand" but accepts "arm/hand". A wholly empty path
            // skips the test and is a legal entry of its own.
            if (!node.empty() &&
                (node.front() == '/' || node.back() == '/' || node.find("//") != std::string::npos))
                return Fail(Join(path, "path"), "'" + node + "' has an empty part");
            if (property == "localPosition")
                track.property = AnimatedProperty::LocalPosition;
            else if (property == "localEulerAngles")
                track.property = AnimatedProperty::LocalEulerAngles;
            else if (property == "localScale")
                track.property = AnimatedProperty::LocalScale;
            else
                return Fail(Join(path, "property"),
                            "unknown property '" + property +
                                "' (localPosition, localEulerAngles or localScale)");
            if (interpolation == "smooth")
                track.smooth = true;
            else if (interpolation != "linear")
                return Fail(Join(path, "interpolation"),
                            "unknown interpolation '" + interpolation + "' (linear or smooth)");
            // ok is reused from the outer list, so it must be tested before the null check: a
            // "keys" member of the wrong type has already written its own message, which "needs at
            // least one key" would replace.
            const JsonValue* keys = Array(j, path, "keys", ok);
            if (!ok) return false;
            if (!keys || keys->empty()) return Fail(Join(path, "keys"), "needs at least one key");
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const JsonValue& kj = (*keys)[k];
                const std::string kpath = At(Join(path, "keys"), k);
                if (!Object(kj, kpath) || !Fields(kj, kpath, {"t", "value"})) return false;
                Keyframe key;
                if (!Number(kj, kpath, "t", key.time, true)) return false;
                if (key.time < 0.0f || key.time > clip.length)
                    return Fail(Join(kpath, "t"),
                                "must lie within the clip, got " + kj["t"].dump());
                // Keys are not sorted like events; they must be strictly ascending in the file.
                // Times 0, 0.5, 0.5 fail at the third key. So two neighbouring keys never share a
                // time, and the span between them is greater than zero.
                if (!track.keys.empty() && key.time <= track.keys.back().time)
                    return Fail(Join(kpath, "t"), "must come after the key before it");
                auto v = kj.find("value");
                if (v == kj.end()) return Fail(Join(kpath, "value"), "missing");
                if (!Vec(*v, Join(kpath, "value"), key.value)) return false;
                track.keys.push_back(key);
            }
            // When the path is new, the search ends at the end of the list, so the index equals
            // the current size, which is just where push_back then puts it: with two paths known,
            // a new one gets 2. The iterator must be used before the push, which can invalidate
            // it.
            auto known = std::find(c_->nodePaths_.begin(), c_->nodePaths_.end(), node);
            track.node = static_cast<std::size_t>(known - c_->nodePaths_.begin());
            if (known == c_->nodePaths_.end()) c_->nodePaths_.push_back(node);
            clip.tracks.push_back(std::move(track));
        }
        return true;
    }

    // A controller needs at least one layer, and each layer at least one state, so unlike the
    // other sections a missing list is an error here.
    bool Layers(const JsonValue& root) {
        bool ok = true;
        const JsonValue* list = Array(root, "", "layers", ok);
        if (!ok) return false;
        if (!list || list->empty()) return Fail("layers", "needs at least one layer");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At("layers", i);
            if (!Object(j, path) || !Fields(j, path, {"name", "states", "defaultState"}))
                return false;
            AnimatorLayer layer;
            // Stands in when the file gives no name, so the first layer is "Layer 0". Transitions
            // can refer to it by this text as well as by index.
            layer.name = "Layer " + std::to_string(i);
            if (!String(j, path, "name", layer.name, false)) return false;
            const JsonValue* states = Array(j, path, "states", ok);
            if (!ok) return false;
            if (!states || states->empty())
                return Fail(Join(path, "states"), "needs at least one state");
            for (std::size_t s = 0; s < states->size(); ++s) {
                if (!State((*states)[s], At(Join(path, "states"), s), layer)) return false;
            }
            // The first state is the default unless the file names another. The name is copied
            // here because the layer, with its states, is moved away below.
            std::string defaultState = layer.states.front().name;
            if (!String(j, path, "defaultState", defaultState, false)) return false;
            // The layer has to be in the controller before the lookup, since FindState searches
            // the controller's own list. One layer is added per pass, so it sits at index i.
            c_->layers_.push_back(std::move(layer));
            const int d = c_->FindState(i, defaultState);
            if (d < 0)
                return Fail(Join(path, "defaultState"), "unknown state '" + defaultState + "'");
            c_->layers_.back().defaultState = static_cast<std::size_t>(d);
        }
        return true;
    }

    // Reads one state into a layer that is not yet part of the controller, which is why repeated
    // names are looked for in the layer itself and not through FindState. The same name may be
    // used in different layers.
    bool State(const JsonValue& j, const std::string& path, AnimatorLayer& layer) {
        if (!Object(j, path) || !Fields(j, path, {"name", "clip", "speed", "loop"})) return false;
        AnimatorState state;
        std::string clip;
        bool hasLoop = false;
        if (!Name(j, path, state.name) || !String(j, path, "clip", clip, true) ||
            !Number(j, path, "speed", state.speed, false) ||
            !Bool(j, path, "loop", state.loop, &hasLoop))
            return false;
        // A "from" with this name means every state of the layer, so a real state called that
        // could not be told apart from it.
        if (state.name == AnimatorController::ANY_STATE)
            return Fail(Join(path, "name"), "'any state' is reserved for transitions");
        for (const AnimatorState& other : layer.states)
            if (other.name == state.name)
                return Fail(Join(path, "name"), "'" + state.name + "' is declared twice");
        const int c = c_->FindClip(clip);
        if (c < 0) return Fail(Join(path, "clip"), "unknown clip '" + clip + "'");
        // Zero is allowed; only negative speeds are refused.
        if (state.speed < 0.0f)
            return Fail(Join(path, "speed"), "must not be negative, got " + j["speed"].dump());
        state.clip = static_cast<std::size_t>(c);
        // A state without its own "loop" takes the clip's. A looping clip can therefore be used
        // once by a state that says false, while other states keep looping it.
        if (!hasLoop) state.loop = c_->clips_[state.clip].loop;
        layer.states.push_back(std::move(state));
        return true;
    }

    // Files each transition under the state it leaves, or in the layer's separate list when it may
    // start from any state. Both keep file order. All layers exist by now, so a transition may
    // point to a state declared later than its source.
    bool Transitions(const JsonValue& root) {
        bool ok = true;
        const JsonValue* list = Array(root, "", "transitions", ok);
        if (!list) return ok;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            const std::string path = At("transitions", i);
            if (!Object(j, path) || !Fields(j, path,
                                            {"layer", "from", "to", "conditions", "exitTime",
                                             "canTransitionToSelf", "duration"}))
                return false;
            std::size_t layerIndex = 0;
            if (!LayerRef(j, path, layerIndex)) return false;
            // This reference stays valid because no layer is added while transitions are read.
            AnimatorLayer& layer = c_->layers_[layerIndex];
            std::string from, to;
            if (!String(j, path, "from", from, true) || !String(j, path, "to", to, true))
                return false;
            const bool fromAny = from == AnimatorController::ANY_STATE;
            // The -1 for "any state" is never used as an index: the branch at the end of the loop
            // tests fromAny first.
            const int fromState = fromAny ? -1 : c_->FindState(layerIndex, from);
            if (!fromAny && fromState < 0)
                return Fail(Join(path, "from"), "unknown state '" + from + "'");
            // Searched in the same layer as "from", so a transition cannot cross layers. The
            // reserved name fails here as unknown, since no state can carry it.
            const int toState = c_->FindState(layerIndex, to);
            if (toState < 0) return Fail(Join(path, "to"), "unknown state '" + to + "'");

            AnimatorTransition t;
            t.to = static_cast<std::size_t>(toState);
            float duration = 0.0f;
            // Whether an exitTime was given is recorded apart from its value, so an explicit 0
            // still counts as having one and satisfies the check for something to wait for.
            if (!Number(j, path, "exitTime", t.exitTime, false, &t.hasExitTime) ||
                !Bool(j, path, "canTransitionToSelf", t.canTransitionToSelf) ||
                !Number(j, path, "duration", duration, false))
                return false;
            if (t.exitTime < 0.0f)
                return Fail(Join(path, "exitTime"),
                            "must not be negative, got " + j["exitTime"].dump());
            if (duration < 0.0f)
                return Fail(Join(path, "duration"),
                            "must not be negative, got " + j["duration"].dump());
            const JsonValue* conditions = Array(j, path, "conditions", ok);
            if (!ok) return false;
            if (conditions) {
                for (std::size_t k = 0; k < conditions->size(); ++k) {
                    AnimatorCondition condition;
                    if (!Condition((*conditions)[k], At(Join(path, "conditions"), k), condition))
                        return false;
                    t.conditions.push_back(condition);
                }
            }
            // Nothing to wait for: it would fire on every frame.
            if (t.conditions.empty() && !t.hasExitTime)
                return Fail(path, "needs conditions or an exitTime");
            if (fromAny)
                layer.anyStateTransitions.push_back(std::move(t));
            else
                layer.states[static_cast<std::size_t>(fromState)].transitions.push_back(
                    std::move(t));
        }
        return true;
    }

    // Leaves out untouched when there is no "layer" field, so the caller's 0 selects the first
    // layer. A text is matched by name and a number by index; the text "1" is therefore looked up
    // as a name.
    bool LayerRef(const JsonValue& j, const std::string& path, std::size_t& out) {
        auto it = j.find("layer");
        if (it == j.end()) return true;
        const std::string lpath = Join(path, "layer");
        if (it->is_string()) {
            const std::string name = it->get<std::string>();
            for (std::size_t i = 0; i < c_->layers_.size(); ++i) {
                // The comma assigns the index and then returns true. The first layer of that name
                // is taken.
                if (c_->layers_[i].name == name) return out = i, true;
            }
            return Fail(lpath, "unknown layer '" + name + "'");
        }
        int index = 0;
        if (!it->is_number()) return Expected(lpath, "a layer name or index", *it);
        if (!WholeNumber(*it, lpath, index)) return false;
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one.
        if (index < 0 || static_cast<std::size_t>(index) >= c_->layers_.size())
            return Fail(lpath, "no layer " + std::to_string(index));
        out = static_cast<std::size_t>(index);
        return true;
    }

    // The parameter's type decides which modes fit and what else must be given, so the parameter
    // is looked up before the mode is judged. Breaking out of the switch means the mode does not
    // suit the type and leads to the shared message at the end.
    bool Condition(const JsonValue& j, const std::string& path, AnimatorCondition& out) {
        if (!Object(j, path) || !Fields(j, path, {"parameter", "mode", "value"})) return false;
        std::string name, mode;
        if (!String(j, path, "parameter", name, true) || !String(j, path, "mode", mode, false))
            return false;
        const int p = c_->FindParameter(name);
        if (p < 0) return Fail(Join(path, "parameter"), "unknown parameter '" + name + "'");
        out.parameter = static_cast<std::size_t>(p);
        const ParameterType type = c_->parameters_[out.parameter].type;
        const std::string mpath = Join(path, "mode");
        // Captures mode by reference, so it also sees the "set" filled in for triggers below.
        auto modeFits = [&](std::initializer_list<std::string_view> allowed) {
            return std::find(allowed.begin(), allowed.end(), mode) != allowed.end();
        };
        const char* typeName = "";
        switch (type) {
            case ParameterType::Trigger:
                typeName = "trigger";
                if (mode.empty()) mode = "set";
                if (!modeFits({"set"})) break;
                out.mode = ConditionMode::IsSet;
                // A second, narrower pass: "value" was accepted above because the type was not yet
                // known, but a trigger has nothing to compare with, so giving one is refused here
                // as an unknown field.
                return Fields(j, path, {"parameter", "mode"});
            case ParameterType::Bool:
                typeName = "bool";
                if (mode.empty()) return Fail(mpath, "missing (true or false)");
                if (!modeFits({"true", "false"})) break;
                // Bool conditions reuse the trigger's test: "true" becomes IsSet and "false"
                // becomes IsNotSet, with no threshold.
                out.mode = mode == "true" ? ConditionMode::IsSet : ConditionMode::IsNotSet;
                return Fields(j, path, {"parameter", "mode"});
            case ParameterType::Int:
                typeName = "int";
                if (mode.empty())
                    return Fail(mpath, "missing (equals, notEquals, greater or less)");
                if (!modeFits({"equals", "notEquals", "greater", "less"})) break;
                out.mode = ComparisonMode(mode);
                // Int thresholds must be whole, so "greater" with 2.5 is refused and not rounded.
                if (auto v = j.find("value"); v != j.end())
                    return WholeNumber(*v, Join(path, "value"), out.intThreshold);
                return Fail(Join(path, "value"), "missing");
            case ParameterType::Float:
                typeName = "float";
                if (mode.empty()) return Fail(mpath, "missing (greater or less)");
                // Equality is not offered for floats, so "equals" breaks out and gives "'equals'
                // does not apply to float parameters".
                if (!modeFits({"greater", "less"})) break;
                out.mode = ComparisonMode(mode);
                return Number(j, path, "value", out.threshold, true);
        }
        return Fail(mpath, "'" + mode + "' does not apply to " + typeName + " parameters");
    }

    // Expects a mode that modeFits has already accepted; whatever is not one of the first three is
    // taken as "less".
    static ConditionMode ComparisonMode(const std::string& mode) {
        if (mode == "equals") return ConditionMode::Equals;
        if (mode == "notEquals") return ConditionMode::NotEquals;
        if (mode == "greater") return ConditionMode::Greater;
        return ConditionMode::Less;
    }

    std::string_view source_;
    std::string& error_;
    // Does not own the controller; Run's shared_ptr does. It is null until Run sets it, so the
    // section readers must not be called before that.
    AnimatorController* c_ = nullptr;
};

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view jsonText,
                                                                    std::string_view sourceName,
                                                                    std::string& error) {
    // Cleared first, so after a successful parse the string is empty and holds no message from an
    // earlier call.
    error.clear();
    try {
        return ControllerParser(sourceName, error).Run(jsonText);
    } catch (const std::exception& e) {
        // Only allocation can get here; the parser checks every type before reading it.
        error = std::string(sourceName) + ": " + e.what();
        return nullptr;
    }
}

// A linear search that gives the first match, or -1. The parser also calls it while the list is
// growing, to detect repeated names.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::size_t layer, std::string_view name) const {
    // A layer out of range gives the same -1 as an unknown name, so callers need not check the
    // layer first.
    if (layer >= layers_.size()) return -1;
    const auto& states = layers_[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index is the clip's place in file order; states store it, so the clip list must not be
// reordered once layers are read.
int AnimatorController::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
