// Animation controllers: parsed as the asset loader parses them, then played on an object
// for a few frames with every parameter set, so states, transitions and clip tracks run.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "fuzz/FuzzSupport.h"

namespace {
constexpr int FRAMES = 8;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("controller");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto controller =
        engine::AnimatorController::Parse(fuzz::Text(data, size), "fuzz.controller.json", error);
    if (!controller) return 0;
    engine::World world;
    engine::GameObject& object = world.CreateObject("Animated");
    // A few of the bone paths the shipped controllers animate, so their tracks find nodes.
    engine::GameObject& hips = world.CreateObject("Hips", &object.transform());
    world.CreateObject("Spine", &hips.transform());
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(controller);
    engine::SteppedClock clock(60);
    for (int f = 0; f < FRAMES; ++f) {
        const engine::AnimatorParameter& p =
            controller->parameters().empty()
                ? engine::AnimatorParameter{}
                : controller
                      ->parameters()[static_cast<std::size_t>(f) % controller->parameters().size()];
        switch (p.type) {
            case engine::ParameterType::Trigger:
                animator.SetTrigger(p.name);
                break;
            case engine::ParameterType::Int:
                animator.SetInteger(p.name, f);
                break;
            case engine::ParameterType::Float:
                animator.SetFloat(p.name, static_cast<float>(f) * 0.5f);
                break;
            case engine::ParameterType::Bool:
                animator.SetBool(p.name, f % 2 == 0);
                break;
        }
        world.Tick(clock.NextFrame(world.time().targetFrameRate()));
    }
    return 0;
}
