// Widget events bound in scene data hand their value to operations that take it.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Checks that a widget's change event, bound by component name and operation name, reaches a
// component that records each call as text. A toggle and a slider drive one recorder on a third
// object, so its list shows both the values delivered and the order of the calls. The recorder's
// operations can be bound because DeclareType registers them by name.
struct Listener : Component {
    static void DeclareType(ComponentType& t) {
        t.SetName("BindingListener");
        t.AddOperation("OnFlag", &Listener::OnFlag);
        t.AddOperation("OnAmount", &Listener::OnAmount);
        t.AddOperation("Ping", &Listener::Ping);
    }
    std::vector<std::string> seen;
    void OnFlag(bool v) { seen.push_back(v ? "flag:on" : "flag:off"); }
    void OnAmount(float v) {
        seen.push_back("amount:" + std::to_string(static_cast<int>(v * 100)));
    }
    void Ping() { seen.push_back("ping"); }
};

TEST(ui_Bindings, ValueEventsPassTheirValueToOperationsThatTakeItAndCallOthersPlain) {
    World world;
    GameObject& target = world.CreateObject("target");
    auto& listener = target.AddComponent<Listener>();
    auto& toggle = world.CreateObject("toggle").AddComponent<Toggle>();
    toggle.onValueChanged().AddBinding({&target, "BindingListener", "OnFlag"});
    // Ping takes no argument, so the bool event calls it without its value. Bound second, it is
    // recorded after each flag.
    toggle.onValueChanged().AddBinding({&target, "BindingListener", "Ping"});
    auto& slider = world.CreateObject("slider").AddComponent<Slider>();
    slider.onValueChanged().AddBinding({&target, "BindingListener", "OnAmount"});

    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    // 0.25 is exact in a float, so times 100 and cast to int it gives exactly 25.
    slider.SetValue(0.25f);
    EXPECT_EQ(listener.seen,
              (std::vector<std::string>{"flag:on", "ping", "flag:off", "ping", "amount:25"}));
}

}  // namespace
