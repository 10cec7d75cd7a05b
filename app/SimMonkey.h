#pragma once
// Random play for soak runs (`snaprope sim --monkey SEED`): presses, drags and lifts of the
// primary pointer at random screen points, taps on random live widgets, and answers to
// full-screen ads. Its draws come from its own generator, so the game's generator sees the
// same seed as without it, and one SEED always plays the same way.
#include <cstdint>

#include "engine/base/Random.h"
#include "engine/math/Vector.h"
#include "engine/scene/World.h"

namespace snaprope {

class Monkey {
public:
    Monkey(engine::World& world, std::uint64_t seed, engine::Vec2 screenSize);

    // One frame's worth of input. Call it in the frame's input phase, before the pointer
    // applies its queue.
    void Act();

private:
    engine::Vec2 RandomPoint();
    void TapRandomWidget();

    engine::World& world_;
    engine::Random random_;
    engine::Vec2 screen_;
    bool held_ = false;
    engine::Vec2 at_{0.0f};
};

}  // namespace snaprope
