#pragma once
// What the physics debug view draws, as coloured world-space line segments: every collider's
// shape, coloured by kind; the contact points of the last step with their normals; the rays
// and sphere sweeps recorded since the last collection (PhysicsWorld::SetDebugRecording); and
// the joints with their limits, springs as a line between their anchors. Nothing here runs
// unless the view asks for it.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsWorld;

struct DebugLine {
    Vec3 from{0.0f}, to{0.0f};
    Color color;
};

// How a collision object takes part, by which its outline is coloured.
enum class BodyKind { Static, Kinematic, Dynamic, Trigger, Sleeping };
Color BodyKindColor(BodyKind kind);

struct PhysicsDebugCounts {
    int bodies = 0;    // every collision object in the simulation
    int contacts = 0;  // contact points of the last step
    int queries = 0;   // rays and sweeps drawn
};

// Appends the world's lines to `out` and clears the recorded queries. Queries are cut to
// `reach` metres from their start, so a ray "as far as it goes" stays on screen.
PhysicsDebugCounts CollectPhysicsDebugLines(PhysicsWorld& physics, std::vector<DebugLine>& out,
                                            float reach = 40.0f);

}  // namespace engine
