#pragma once
// The base of every level object the rope acts on and a level's condition counts: objects to
// pull in, people to hit, hunters to catch. It carries the authoring data the level manager
// and the rope controllers read, and five operations through which they drive it; here they
// do nothing, the concrete kinds override them.
#include <string>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

// How the rope treats the object.
enum class TypeItem : int {
    Take = 0,   // pulled in: Taked, DragDone after the pull, then reported
    Wall = 1,   // no item action
    None = 2,   // no item action
    Hit = 3,    // struck by the hitting controller: Hitted, then reported
    Catch = 4,  // caught by the main controller, then reported
};

class MissionItem : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    // The fields and operations every mission item has; a derived kind calls this from its own
    // DeclareType after SetName, so its scene data carries the same keys.
    static void DeclareMissionItem(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    int id = 0;  // authoring number; not read
    std::string nameItem;
    TypeItem typeItem = TypeItem::Take;
    bool canBroken = false;  // not read
    bool hasAnimDie = false;
    engine::Ref<engine::GameObject> hasObjectOnMan;
    bool dontCheckCondition = false;
    bool isNeedRotate = false;
    bool isTaked = false;  // run-time: set by Taked
    float timeFinish = 0.0f;
    bool isFixPos = false;
    engine::Ref<engine::GameObject> fixPos;
    engine::Ref<engine::GameObject> fixPos_2;

    // --- operations ---------------------------------------------------------------------------
    // The rope tip struck the object and the pull begins; `anchor` travels back with the rope.
    virtual void Taked(engine::Transform* anchor, bool follow);
    // The pull has finished; the caller reports the object to the level manager right after.
    virtual void DragDone();
    // Struck; `_dir` is the impulse (direction times strength).
    virtual void Hitted(engine::Vec3 _dir);
    // Play starts: the object becomes live.
    virtual void ActiveItem();
    // Sets the object (and its partner) down at the authored poses.
    virtual void FixPos();
};

}  // namespace game
