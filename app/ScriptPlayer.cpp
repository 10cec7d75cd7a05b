/*
 * Turns script lines into effects on a running world. Actions reach it by their time or directly,
 * and both ways pass the observer before one dispatcher picks the handler by the action's name.
 * Handlers check the JSON before they touch the world; a bad action is logged with its line number
 * and dropped, and the script goes on. Queries answer through the report sink. The last pointer
 * position is shared between raw pointer events and clicks, so a later lift can go without
 * coordinates.
 */
#include "app/ScriptPlayer.h"

#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace snaprope {

namespace {

// A missing key and a value that is not text both give an empty string, so callers need only one
// check. The contains test must come first: indexing a const Json with an absent key is undefined.
std::string Text(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

}  // namespace

ScriptPlayer::ScriptPlayer(engine::World& world, std::vector<ScriptAction> script, Sink report)
    : world_(world), lookup_(world), script_(std::move(script)), report_(std::move(report)) {}

void ScriptPlayer::RunDue() {
    // The small slack lets an action run in its intended frame when the summed steps fall a hair
    // short: with t = 1 and a clock at 0.9999999999 it still runs. The loop stops at the first
    // action not yet due, so the script must be sorted by time; several due actions run in script
    // order within one call.
    const double now = world_.time().unscaledTime() + 1e-9;
    while (next_ < script_.size() && script_[next_].t <= now) Perform(script_[next_++]);
}

void ScriptPlayer::Perform(const ScriptAction& a) {
    // The observer also sees actions that Act then rejects, so a recording holds them too and
    // playing it back meets the same rejections.
    if (observer_) observer_(a);
    Act(a);
}

// Returns void so that handlers can log and leave in one `return Problem(...)` statement.
void ScriptPlayer::Problem(const ScriptAction& a, const std::string& what) {
    engine::Log::Error("script", "line " + std::to_string(a.line) + " (" + a.action + "): " + what);
}

// Each branch validates its own fields before using them, because get<T>() on a value of the wrong
// type throws. A name that matches no branch has no effect here.
void ScriptPlayer::Act(const ScriptAction& a) {
    const Json& j = a.data;
    if (a.action == "time_scale") {
        if (!j.contains("value") || !j["value"].is_number())
            return Problem(a, "needs a numeric \"value\"");
        world_.time().SetTimeScale(j["value"].get<float>());
    } else if (a.action == "pointer_down" || a.action == "pointer_move" ||
               a.action == "pointer_up") {
        Pointer(a);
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
        // The three component actions share this lookup, so the handlers they call can take a live
        // component by reference. "object" may be left out; the message then names the type alone.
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
        // True is passed for "reward" and false for "close"; a false result is reported as no ad
        // to close.
        if (!engine::AdNetwork::Global().CloseShowing(outcome == "reward"))
            Problem(a, "no full-screen ad is showing");
    } else if (a.action == "screen") {
        // The tests run left to right: presence, then type, then value, so get<double>() is
        // reached only for numbers. Zero is refused as well as negative sizes.
        if (!j.contains("width") || !j.contains("height") || !j["width"].is_number() ||
            !j["height"].is_number() || j["width"].get<double>() <= 0 ||
            j["height"].get<double>() <= 0)
            return Problem(a, "needs positive \"width\" and \"height\" in pixels");
        world_.Service<engine::Screen>().SetSize(j["width"].get<float>(), j["height"].get<float>());
    } else if (a.action == "focus") {
        // Only false does anything; true passes the check and changes nothing.
        if (!j.contains("value") || !j["value"].is_boolean())
            return Problem(a, "needs \"value\": true or false");
        // Losing focus may be the last moment the game gets on a phone: progress goes to disk.
        if (!j["value"].get<bool>()) engine::Prefs::Save();
    } else if (a.action == "safe_area") {
        SafeArea(a);
    } else if (a.action == "layout") {
        Layout();
    } else if (a.action == "background") {
        world_.Service<engine::AppLifecycle>().EnterBackground();
    } else if (a.action == "foreground") {
        world_.Service<engine::AppLifecycle>().EnterForeground();
    } else if (a.action == "reset_save") {
        // Every stored key goes, on disk too; the game manager reads the empty store back
        // when told to (GameManager.LoadData).
        engine::Prefs::DeleteAll();
        engine::Prefs::Save();
    }
}

// The primary pointer's raw events; "finger" (default 0, the mouse) tells touches apart, and
// an up without a position lifts where the pointer last was.
void ScriptPlayer::Pointer(const ScriptAction& a) {
    const Json& j = a.data;
    int finger = 0;
    if (j.contains("finger")) {
        // A number written as 1.0 is refused too, since it is parsed as a float and not as an
        // integer.
        if (!j["finger"].is_number_integer() || j["finger"].get<int>() < 0)
            return Problem(a, "\"finger\" must be a whole number >= 0");
        finger = j["finger"].get<int>();
    }
    const bool up = a.action == "pointer_up";
    // One coordinate is enough to count as placed, and then both are required: an up with only "x"
    // is refused, not completed from the last position.
    const bool placed = j.contains("x") || j.contains("y");
    if ((!up || placed) &&
        (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()))
        return Problem(a, "needs numeric \"x\" and \"y\" (screen pixels, origin bottom-left)");
    // After a down at (100, 200) and a move to (150, 200), an up without coordinates lifts at
    // (150, 200). Before any pointer action the remembered position is (0, 0).
    const engine::Vec2 p =
        placed ? engine::Vec2{j["x"].get<float>(), j["y"].get<float>()} : pointerAt_;
    // Stored only after all checks have passed, so a rejected action does not move the remembered
    // position. There is one position for all fingers, not one for each.
    pointerAt_ = p;
    engine::Pointer& pointer = world_.Service<engine::Pointer>();
    if (a.action == "pointer_down")
        pointer.Down(p, finger);
    else if (a.action == "pointer_move")
        pointer.Move(p, finger);
    else
        pointer.Up(p, finger);
}

// A finger's tap in the middle of the named widget (a button, a toggle...): down and up in
// the same frame, so whatever lies on top there gets it, as on a phone.
void ScriptPlayer::Click(const ScriptAction& a) {
    const std::string name = Text(a.data, "object");
    engine::GameObject* o = lookup_.FindObject(name);
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    // Covers both a name that finds nothing and an object without a RectTransform, which has no
    // screen rectangle to tap.
    if (!rect) return Problem(a, "no widget named '" + name + "'");
    if (!o->activeInHierarchy()) return Problem(a, "widget '" + name + "' is hidden");
    // The mean of the two corners: (100, 40) and (300, 100) give (200, 70).
    const engine::Vec2 centre = (rect->screenRect().min + rect->screenRect().max) * 0.5f;
    engine::Pointer& pointer = world_.Service<engine::Pointer>();
    pointer.Down(centre);
    pointer.Up(centre);
    // A later pointer_up without coordinates lifts here.
    pointerAt_ = centre;
}

// The safe area's insets in pixels from now on (the window records its --safe-area this way).
void ScriptPlayer::SafeArea(const ScriptAction& a) {
    const Json& j = a.data;
    // Starts at zero and replaces all four insets together: {"top": 50} gives 50, 0, 0, 0 and
    // drops a left inset set earlier.
    float edges[4] = {};
    static const char* const KEYS[] = {"top", "right", "bottom", "left"};
    for (int k = 0; k < 4; ++k) {
        if (!j.contains(KEYS[k])) continue;  // an edge not named has none
        // Leaves before anything is applied, so one bad edge keeps the previous insets whole.
        if (!j[KEYS[k]].is_number() || j[KEYS[k]].get<double>() < 0)
            return Problem(a, std::string("\"") + KEYS[k] + "\" must be pixels >= 0");
        edges[k] = j[KEYS[k]].get<float>();
    }
    // The order here follows KEYS (top, right, bottom, left); the two must change together.
    world_.Service<engine::Screen>().SetSafeInsets({edges[0], edges[1], edges[2], edges[3]});
}

// Where every shown widget is on the screen now, with the screen and its safe area: what a
// check that nothing is cut off by a notch or a rounded corner needs.
void ScriptPlayer::Layout() {
    const engine::Screen& screen = world_.Service<engine::Screen>();
    const engine::Vec2 safeMin = screen.safeMin(), safeMax = safeMin + screen.safeSize();
    // Gives two corners, not a corner and a size: a safe area from (0, 34) sized 390 by 763
    // becomes [0, 34, 390, 797].
    const auto box = [](engine::Vec2 min, engine::Vec2 max) {
        return Json::array({min.x, min.y, max.x, max.y});
    };
    Json widgets = Json::array();
    world_.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const engine::Widget* widget = o.GetComponent<engine::Widget>();
        if (!widget || !widget->enabled()) return;
        bool onCanvas = false;  // a widget outside every canvas is not on the screen
        // Climbs from the object itself towards the root and ends at the first enabled canvas. A
        // disabled canvas does not end the climb, so an enabled one further up still counts.
        for (const engine::Transform* t = &o.transform(); t && !onCanvas; t = t->parent())
            if (const auto* c = t->gameObject().GetComponent<engine::Canvas>())
                onCanvas = c->enabled();
        if (!onCanvas) return;
        const engine::Rect r = widget->screenRect();
        widgets.push_back({{"object", o.name()}, {"rect", box(r.min, r.max)}});
    });
    // "screen" is a width and a height, while "safe" and each "rect" are corner pairs.
    report_(Json{{"type", "layout"},
                 {"screen", {screen.width(), screen.height()}},
                 {"safe", box(safeMin, safeMax)},
                 {"widgets", widgets}});
}

void ScriptPlayer::Inspect(engine::Component& c) {
    Json fields = Json::object();
    // A field's `write` turns the component's value into JSON; `read`, used by Set, goes the other
    // way.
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
    // Only presence is tested, so an explicit null goes on to the field's own `read`, which
    // decides whether it fits.
    if (!a.data.contains("value")) return Problem(a, "needs a \"value\"");
    // An empty string from `read` means success; any other text is the reason and is logged with
    // the component and field.
    if (std::string e = field->read(c, a.data["value"], lookup_); !e.empty())
        Problem(a, c.TypeName() + "." + name + ": " + e);
}

void ScriptPlayer::Call(const ScriptAction& a, engine::Component& c) {
    const std::string op = Text(a.data, "op");
    // The arguments are converted before the operation is looked up, because their count is part
    // of the lookup. One of an unsupported kind ends the call before anything is invoked.
    std::vector<engine::OperationArg> args;
    if (a.data.contains("args")) {
        if (!a.data["args"].is_array()) return Problem(a, "\"args\" must be a list");
        for (const Json& v : a.data["args"]) {
            if (v.is_number()) {
                // Whole numbers become doubles as well: 3 is passed as 3.0.
                args.emplace_back(v.get<double>());
            } else if (v.is_boolean()) {
                args.emplace_back(v.get<bool>());
            } else if (v.is_string()) {
                args.emplace_back(v.get<std::string>());
            } else if (v.is_null()) {
                args.emplace_back(std::monostate{});
            } else if (v.is_object() && v.contains("object")) {
                engine::GameObject* o = lookup_.FindObject(Text(v, "object"));
                const std::string type = Text(v, "component");
                // Without "component" the argument refers to the object itself, otherwise to its
                // component of that type. A name that finds no object yields a null reference in
                // both cases.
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
    // Name and count must both match, so a call with one argument too many is reported as having
    // no such operation.
    const auto* operation = c.type().FindOperation(op, static_cast<int>(args.size()));
    if (!operation)
        return Problem(a, c.TypeName() + " has no operation '" + op + "' taking " +
                              std::to_string(args.size()) + " argument(s)");
    std::string error;
    // A failed invocation explains itself in `error`, which is logged like any other problem with
    // the action.
    if (!operation->Invoke(c, args, error)) Problem(a, c.TypeName() + "." + op + ": " + error);
}

}  // namespace snaprope
