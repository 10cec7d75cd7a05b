#pragma once
// Hanging a taken object from the rope tip so it swings round to hang nicely: a fresh pivot
// node at the tip (a child of it, so it travels back with the rope), turned like the taken
// item; the object goes under the pivot, which then tilts to 30 degrees about its x axis in
// 0.1 s. Pivots stay under the tip afterwards.
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"

namespace game {

// Whether the hung object is also turned round (local rotation 0, 180, 0), and when: before it
// leaves its old parent, or once it sits under the pivot. The two give different world poses.
enum class TurnAround { No, BeforeParenting, AfterParenting };

inline constexpr float PIVOT_TILT_DEGREES = 30.0f;
inline constexpr float PIVOT_SWING_TIME = 0.1f;

// Hangs `node` from `anchor` under a new pivot with world rotation `pivotRotation` and starts
// the pivot's swing. Returns the pivot (owned by the world, under `anchor`).
engine::Transform& HangFromAnchor(engine::Transform& node, engine::Transform& anchor,
                                  engine::Quat pivotRotation, TurnAround turn);

}  // namespace game
