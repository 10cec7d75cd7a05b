#pragma once
// One way of framing the level camera's target: how high above it and how far behind it the
// camera stands, and its pitch. Levels set their modes in the scene; a few members are kept
// for the scene data's sake and read by no step.
#include "engine/math/Vector.h"
#include "engine/serial/JsonRecord.h"

namespace game {

struct CameraModeInfo {
    engine::Vec3 camPos{0.0f};     // x: the rigid follow's sideways offset; y and z not read
    engine::Vec3 camRotate{0.0f};  // not read
    float fiewOfView = 60.0f;      // not read
    bool isFollow = false;         // the victory move repositions the camera only when set
    float height = 0.0f;           // above the target
    float distance = 0.0f;         // behind the target, along -z
    float angle = 0.0f;            // pitch, degrees (yaw and roll are always 0)
    bool isClimbMoutain = false;   // not read
    bool freeZ = false;            // not read
    bool freeX = false;            // the camera keeps its own x (the victory move ignores it)
    bool freeY = false;            // not read
};
JSON_RECORD(CameraModeInfo, camPos, camRotate, fiewOfView, isFollow, height, distance, angle,
            isClimbMoutain, freeZ, freeX, freeY)

}  // namespace game
