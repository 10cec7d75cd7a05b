// snaprope: the game's entry point. Until the windowed front end and the content land, it runs
// a short headless demo of the engine loop on the stepped clock and reports what ran.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace {

// A little swinging weight: turns a pendulum angle each fixed step, so the demo shows the
// fixed-step and frame phases working together.
class Pendulum final : public engine::Component {
public:
    void FixedUpdate() override {
        const float dt = world().time().deltaTime();
        velocity_ += -9.81f * std::sin(glm::radians(angle_)) * dt * 57.2958f;
        angle_ += velocity_ * dt;
    }
    void Update() override { transform().SetLocalEulerAngles({0.0f, 0.0f, angle_}); }
    float angle() const { return angle_; }

private:
    float angle_ = 30.0f;
    float velocity_ = 0.0f;
};

int Usage() {
    std::fprintf(stderr, "usage: snaprope [--frames N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 180;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            frames = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || frames < 0) return Usage();
        } else {
            return Usage();
        }
    }

    engine::World world;
    world.time().SetTargetFrameRate(60);
    engine::GameObject& pivot = world.CreateObject("Pivot");
    auto& pendulum = pivot.AddComponent<Pendulum>();
    engine::GameObject& weight = world.CreateObject("Weight", &pivot.transform());
    weight.transform().SetLocalPosition({0.0f, -2.0f, 0.0f});

    engine::SteppedClock clock;
    for (int f = 0; f < frames; ++f) {
        world.Tick(clock.NextFrame(world.time().targetFrameRate()));
        if (f % 30 == 0) {
            const engine::Vec3 p = weight.transform().position();
            std::printf("frame %3d  t=%.2fs  angle=%6.2f  weight=(%.2f, %.2f)\n", f,
                        world.time().time(), pendulum.angle(), p.x, p.y);
        }
    }
    std::printf("headless demo: %lld frames, %lld fixed steps, %.2f s of game time\n",
                static_cast<long long>(world.time().frameCount()),
                static_cast<long long>(world.time().fixedStepCount()), world.time().time());
    return 0;
}
