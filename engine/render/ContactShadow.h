#pragma once
// Contact shadows: the soft dark patch on the ground under a solid object, which tells how
// far above the floor it stands. Each mesh renderer that casts one (`castShadows`, not a
// plane or quad) leaves a footprint; the renderer draws one disc per footprint.
//
// - A ContactShadow on an object makes it and everything under it one caster: a figure or
//   a prop built of many parts casts a single shadow, the size of all its parts together,
//   instead of a spot per limb or leg.
// - A part on its own casts as wide as it is across its middle dimension, so a rope, a pole
//   or a thin rod leaves a thin patch in proportion to its thickness, not a disc as long as it.
// - The disc lies on the ground straight under the caster's lowest point and fades and
//   shrinks with that point's height: gone at REACH, faint and small for a thing in flight.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class ContactShadow : public Component {
public:
    static void DeclareType(ComponentType& t) { t.SetName("ContactShadow"); }
};

namespace contact_shadow {

inline constexpr float REACH = 2.0f;      // metres above the ground where a shadow is gone
inline constexpr float STRENGTH = 0.42f;  // opacity at the centre of a grounded caster's disc

// A box in a part's own space (its mesh bounds) and where the part stands.
struct Part {
    const void* owner;  // the object whose ContactShadow it casts under; nullptr: its own
    Mat4 model;
    Vec3 localCenter;
    Vec3 localHalf;
};

// What a caster covers on the ground so far.
struct Footprint {
    const void* owner;
    float minX, maxX, minZ, maxZ;
    float bottom;  // lowest world y
    float radius;  // of a lone part; a group's comes from its extent
};

struct Disc {
    Vec3 center;  // on the ground
    float radius;
    float strength;
};

// Adds `part` to `into`: merged with its owner's footprint when it has an owner already there.
void Add(const Part& part, std::vector<Footprint>& into);
// The disc `f` leaves on the ground at `groundY`; false when it leaves none (below the ground
// or out of reach).
bool DiscOf(const Footprint& f, float groundY, Disc& out);

}  // namespace contact_shadow

}  // namespace engine
