/*
 * Turns the boxes of shadow casters into discs on the ground. Add() flattens each box to a
 * world-space footprint and gathers parts with the same owner into one; DiscOf() then sizes and
 * fades a disc by the footprint's height. Merging has to be finished before DiscOf(), since a
 * later part can widen a footprint or lower its bottom.
 */
#include "engine/render/ContactShadow.h"

#include <algorithm>
#include <cmath>

namespace engine::contact_shadow {

void Add(const Part& part, std::vector<Footprint>& into) {
    // The box's half axes in the world: rotation and every parent's scale included.
    const Vec3 center = Vec3(part.model * Vec4(part.localCenter, 1.0f));
    Vec3 axes[3];
    float lengths[3];
    Vec3 reach{0.0f};
    for (int i = 0; i < 3; ++i) {
        axes[i] = Vec3(part.model[i]) * part.localHalf[i];
        lengths[i] = glm::length(axes[i]);
        reach += glm::abs(axes[i]);
    }
    std::sort(lengths, lengths + 3);
    // Sorted, lengths[1] is the middle half axis: a rod with half axes 0.05, 0.05 and 2 gets a
    // radius of at most 0.075, however it lies.
    const Footprint f{part.owner,
                      center.x - reach.x,
                      center.x + reach.x,
                      center.z - reach.z,
                      center.z + reach.z,
                      center.y - reach.y,
                      std::min(std::max(reach.x, reach.z), 1.5f * lengths[1])};
    if (part.owner) {
        for (Footprint& g : into) {
            if (g.owner != part.owner) continue;
            g.minX = std::min(g.minX, f.minX);
            g.maxX = std::max(g.maxX, f.maxX);
            g.minZ = std::min(g.minZ, f.minZ);
            g.maxZ = std::max(g.maxZ, f.maxZ);
            g.bottom = std::min(g.bottom, f.bottom);
            return;
        }
    }
    into.push_back(f);
}

bool DiscOf(const Footprint& f, float groundY, Disc& out) {
    const float above = f.bottom - groundY;
    // A caster sunk by up to 0.05 still counts as grounded; t is clamped to 0 for it.
    if (above < -0.05f || above >= REACH) return false;
    const float t = std::max(above, 0.0f) / REACH;
    const float radius = f.owner ? 0.5f * std::max(f.maxX - f.minX, f.maxZ - f.minZ) : f.radius;
    out.center = {0.5f * (f.minX + f.maxX), groundY, 0.5f * (f.minZ + f.maxZ)};
    out.radius = radius * 1.15f * (1.0f - 0.5f * t);
    // One metre up, t is 0.5: the radius keeps three quarters of its grounded size and the
    // strength drops to 0.42 * 0.25 = 0.105.
    out.strength = STRENGTH * (1.0f - t) * (1.0f - t);
    return out.radius > 0.0f;
}

}  // namespace engine::contact_shadow
