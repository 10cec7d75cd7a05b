#pragma once
// Builds a hanging physics rope from segment templates, on request from the editor (set
// `spawn`): `lenght` / `distance` segments stacked upwards from the builder, the first frozen
// in place, each later one hung by its character joint on the one made before it.
#include <memory>

#include "engine/content/SceneDocument.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class MakeRopeTest : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    // A build of more segments than this is refused as bad data.
    static constexpr int MAX_SEGMENTS = 1000;

    // --- fields (declaration order of the game's data) ---------------------------------------
    float distance = 0.0f;                                 // spacing of the segments
    float lenght = 0.0f;                                   // total length
    std::shared_ptr<const engine::Prefab> ropeSegPrefabs;  // rigid body and character joint
    int count = 0;                                         // segments of the last build
    bool spawn = false;                                    // set to request a build

    void Update() override;
    void Spawn();
};

}  // namespace game
