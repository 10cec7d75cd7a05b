/*
 * Turns a length and a spacing into a chain of template copies under the component's own object.
 * Update polls the request flag and calls Spawn, which is also offered as an operation by name.
 * Spawn checks the numbers, then makes, places, names and links the segments one per pass. A
 * segment finds its predecessor by name, taken from the builder's child count, so linking depends
 * on those names staying in sequence.
 */
#include "game/player/MakeRopeTest.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr engine::Vec3 SEGMENT_EULER{180.0f, 0.0f, 0.0f};
}

void MakeRopeTest::DeclareType(engine::ComponentType& t) {
    t.SetName("MakeRopeTest");
    t.AddField("distance", &MakeRopeTest::distance);
    t.AddField("lenght", &MakeRopeTest::lenght);
    t.AddField("ropeSegPrefabs", &MakeRopeTest::ropeSegPrefabs);
    t.AddField("count", &MakeRopeTest::count);
    t.AddField("spawn", &MakeRopeTest::spawn);
    t.AddOperation("Spawn", &MakeRopeTest::Spawn);
}

void MakeRopeTest::Update() {
    if (!spawn) return;
    Spawn();
    // Cleared whatever Spawn made of the request, so bad data logs its error once per request and
    // not frame after frame.
    spawn = false;
    engine::Log::Write("MakeRopeTest '" + gameObject().name() + "': spawn = false");
}

void MakeRopeTest::Spawn() {
    const std::string where = "'" + gameObject().name() + "'";
    // Truncated towards zero; a zero spacing builds nothing.
    const double segments = distance == 0.0f ? 0.0 : std::trunc(double{lenght} / double{distance});
    // Checked before the cast, because converting a double outside the range of int is undefined.
    // A lenght of 5 over a distance of 2 gives 2.5, cut to 2 segments, at 2 and 4 above the
    // builder.
    if (!std::isfinite(segments) || segments > MAX_SEGMENTS) {
        engine::Log::Error("MakeRopeTest", where + ": lenght " + std::to_string(lenght) +
                                               " over distance " + std::to_string(distance) +
                                               " is more than " + std::to_string(MAX_SEGMENTS) +
                                               " segments");
        count = 0;
        return;
    }
    count = static_cast<int>(segments);
    if (count > 0 && !ropeSegPrefabs) {
        engine::Log::Error("MakeRopeTest", where + ": ropeSegPrefabs is not set");
        return;
    }
    engine::Transform& builder = transform();
    for (int i = 1; i <= count; ++i) {
        engine::GameObject* segment = ropeSegPrefabs->Instantiate(world(), &builder);
        if (!segment) return;  // the template is broken; the prefab has said why
        engine::Transform& t = segment->transform();
        t.SetPosition(builder.position() +
                      engine::Vec3(0.0f, distance * static_cast<float>(i), 0.0f));
        t.SetEulerAngles(SEGMENT_EULER);
        // The count includes the segment just made: in an empty builder the first is named 1,
        // while with 3 children already there a new rope starts at 4.
        const std::size_t children = builder.childCount();
        segment->SetName(std::to_string(children));
        auto* joint = segment->GetComponent<engine::CharacterJoint>();
        auto* body = segment->GetComponent<engine::Rigidbody>();
        if (i == 1) {
            // The top of the rope holds still and hangs on nothing.
            if (joint) {
                joint->SetEnabled(false);
                world().Destroy(*joint);
            }
            if (body) body->SetConstraints(engine::FREEZE_ALL);
            continue;
        }
        engine::Transform* before = builder.Find(std::to_string(children - 1));
        auto* beforeBody =
            before ? before->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
        if (!joint || !beforeBody) {
            engine::Log::Error("MakeRopeTest",
                               where + ": segment " + segment->name() + " cannot hang on segment " +
                                   std::to_string(children - 1) +
                                   (joint ? " (it has no Rigidbody)" : " (no CharacterJoint)"));
            // The unlinked segment stays where it was placed, and the next one can still hang on
            // it if it has a Rigidbody.
            continue;
        }
        joint->SetConnectedBody(beforeBody);
    }
}

}  // namespace game
