/*
 * Carries out timed script actions against a live world. RunDue walks the script with a cursor and
 * passes each due action to Perform, which acts on the pointer, time scale or ad network itself,
 * or looks up a target and hands over to Click, Inspect, Set or Call. Results go to the report
 * sink and failures to the log, and a failed action does not stop the ones after it. The pointer's
 * last position is shared between actions, because a release carries no coordinates.
 */
#include "app/ScriptPlayer.h"

#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/RectTransform.h"

namespace snaprope {

namespace {

// A missing key and a value that is not text both come back as an empty string, so callers need
// one check for either.
std::string Text(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

}  // namespace

ScriptPlayer::ScriptPlayer(engine::World& world, std::vector<ScriptAction> script, Sink report)
    : world_(world), lookup_(world), script_(std::move(script)), report_(std::move(report)) {}

void ScriptPlayer::RunDue() {
    // The small slack lets an action run on its own frame when the summed time falls a rounding
    // error short. Actions run in script order, so one that is not yet due holds back those behind
    // it.
    const double now = world_.time().unscaledTime() + 1e-9;
    while (next_ < script_.size() && script_[next_].t <= now) Perform(script_[next_++]);
}

void ScriptPlayer::Problem(const ScriptAction& a, const std::string& what) {
    // The script line number and action name go into the message, so a failure can be traced to
    // its source line.
    engine::Log::Error("script", "line " + std::to_string(a.line) + " (" + a.action + "): " + what);
}

void ScriptPlayer::Perform(const ScriptAction& a) {
    const Json& j = a.data;
    if (a.action == "time_scale") {
        if (!j.contains("value") || !j["value"].is_number())
            return Problem(a, "needs a numeric \"value\"");
        world_.time().SetTimeScale(j["value"].get<float>());
    } else if (a.action == "pointer_down" || a.action == "pointer_move") {
        if (!a.data.contains("x") || !a.data.contains("y") || !a.data["x"].is_number() ||
            !a.data["y"].is_number())
            return Problem(a, "needs numeric \"x\" and \"y\" (screen pixels, origin bottom-left)");
        const engine::Vec2 p{a.data["x"].get<float>(), a.data["y"].get<float>()};
        // Remembered for pointer_up, which lets go wherever the last down, move or click left the
        // pointer.
        pointerAt_ = p;
        if (a.action == "pointer_down")
            world_.Service<engine::Pointer>().Down(p);
        else
            world_.Service<engine::Pointer>().Move(p);
    } else if (a.action == "pointer_up") {
        world_.Service<engine::Pointer>().Up(pointerAt_);
    } else if (a.action == "click") {
        Click(a);
    } else if (a.action == "object") {
        engine::GameObject* o = lookup_.FindObject(Text(j, "name"));
        if (!o) return Problem(a, "no object named '" + Text(j, "name") + "'");
        const engine::Vec3 p = o->transform().position();
        const engine::Vec3 e = o->transform().eulerAngles();
        report_(Json{{"type", "object"},
                     {"name", o->name()},
                     {"position", {p.x, p.y, p.z}},
                     {"euler", {e.x, e.y, e.z}},
                     {"shown", o->activeInHierarchy()}});
    } else if (a.action == "inspect" || a.action == "set" || a.action == "call") {
        const std::string type = Text(j, "component"), objectName = Text(j, "object");
        // An empty object name is passed on as it is, so a script may name just the component
        // type.
        engine::Component* c = lookup_.FindTyped(type, objectName);
        if (!c)
            return Problem(a, "no live component " + type +
                                  (objectName.empty() ? "" : " on '" + objectName + "'"));
        if (a.action == "inspect") return Inspect(*c);
        if (a.action == "set") return Set(a, *c);
        Call(a, *c);
    } else if (a.action == "ad") {
        const std::string outcome = Text(j, "outcome");
        if (outcome != "reward" && outcome != "close")
            return Problem(a, "\"outcome\" must be reward or close");
        // The flag is true for "reward" and false for "close"; a false result means there was no
        // ad to close.
        if (!engine::AdNetwork::Global().CloseShowing(outcome == "reward"))
            Problem(a, "no full-screen ad is showing");
    }
}

// A finger's tap in the middle of the named widget (a button, a toggle...): down and up in
// the same frame, so whatever lies on top there gets it, as on a phone.
void ScriptPlayer::Click(const ScriptAction& a) {
    const std::string name = Text(a.data, "object");
    engine::GameObject* o = lookup_.FindObject(name);
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    // Covers both a missing object and one without a RectTransform, since neither has a rectangle
    // to tap.
    if (!rect) return Problem(a, "no widget named '" + name + "'");
    if (!o->activeInHierarchy()) return Problem(a, "widget '" + name + "' is hidden");
    // The midpoint of the corners: (100, 200) and (300, 260) give (200, 230).
    const engine::Vec2 centre = (rect->screenRect().min + rect->screenRect().max) * 0.5f;
    engine::Pointer& pointer = world_.Service<engine::Pointer>();
    pointer.Down(centre);
    pointer.Up(centre);
    pointerAt_ = centre;
}

void ScriptPlayer::Inspect(engine::Component& c) {
    Json fields = Json::object();
    // Each declared field writes itself as JSON, so a new field shows up here without a change to
    // this code.
    for (const auto& f : c.type().fields()) fields[f.name] = f.write(c);
    report_(Json{{"type", "inspect"},
                 {"component", c.TypeName()},
                 {"object", c.gameObject().name()},
                 {"fields", fields}});
}

void ScriptPlayer::Set(const ScriptAction& a, engine::Component& c) {
    const std::string name = Text(a.data, "field");
    const auto* field = c.type().FindField(name);
    if (!field) return Problem(a, c.TypeName() + " has no field '" + name + "'");
    if (!a.data.contains("value")) return Problem(a, "needs a \"value\"");
    // read returns an error text, and empty means the value was taken. The lookup is passed along
    // for values that refer to objects in the world.
    if (std::string e = field->read(c, a.data["value"], lookup_); !e.empty())
        Problem(a, c.TypeName() + "." + name + ": " + e);
}

void ScriptPlayer::Call(const ScriptAction& a, engine::Component& c) {
    const std::string op = Text(a.data, "op");
    // JSON values become typed arguments in script order. One of an unsupported kind ends the
    // action before the operation is invoked.
    std::vector<engine::OperationArg> args;
    if (a.data.contains("args")) {
        if (!a.data["args"].is_array()) return Problem(a, "\"args\" must be a list");
        for (const Json& v : a.data["args"]) {
            if (v.is_number()) {
                // Whole numbers are passed as doubles too, so 3 arrives as 3.0.
                args.emplace_back(v.get<double>());
            } else if (v.is_boolean()) {
                args.emplace_back(v.get<bool>());
            } else if (v.is_string()) {
                args.emplace_back(v.get<std::string>());
            } else if (v.is_null()) {
                args.emplace_back(std::monostate{});
            } else if (v.is_object() && v.contains("object")) {
                // {"object": NAME} passes the object itself; adding "component" passes that
                // component of it. A name that is not found yields an empty reference, and the
                // call still goes ahead.
                engine::GameObject* o = lookup_.FindObject(Text(v, "object"));
                const std::string type = Text(v, "component");
                if (type.empty()) {
                    args.emplace_back(engine::Ref<engine::GameObject>(o));
                } else {
                    args.emplace_back(engine::Ref<engine::Component>(
                        o ? lookup_.FindTyped(type, o->name()) : nullptr));
                }
            } else {
                return Problem(
                    a, "an argument must be a number, text, true/false or {\"object\": NAME}");
            }
        }
    }
    // Matched by name and argument count together, so the same name with a different number of
    // arguments is not a match.
    const auto* operation = c.type().FindOperation(op, static_cast<int>(args.size()));
    if (!operation)
        return Problem(a, c.TypeName() + " has no operation '" + op + "' taking " +
                              std::to_string(args.size()) + " argument(s)");
    std::string error;
    if (!operation->Invoke(c, args, error)) Problem(a, c.TypeName() + "." + op + ": " + error);
}

}  // namespace snaprope
