#pragma once
// Marks a component adds to the window's debug view (F1), beside what the physics draws: the
// engine cannot know the game's components, so any component that has something to show (a
// camera's target, where it is heading) implements DebugMarks, and the view asks every
// active one while it is on. Off, nothing here is called.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsDebug.h"

namespace engine {

class World;

class DebugMarks {
public:
    virtual ~DebugMarks() = default;
    // Appends world-space segments to `out`; called once a frame while the view is on.
    virtual void AddDebugMarks(std::vector<DebugLine>& out) const = 0;

protected:
    DebugMarks() = default;
    DebugMarks(const DebugMarks&) = default;
    DebugMarks& operator=(const DebugMarks&) = default;
};

// Three axis-aligned strokes of `size` metres crossing at `at`.
void AddDebugCross(std::vector<DebugLine>& out, Vec3 at, float size, Color color);

// Every active and enabled DebugMarks component's marks, in object order; returns how many
// components added any.
int CollectDebugMarks(const World& world, std::vector<DebugLine>& out);

}  // namespace engine
