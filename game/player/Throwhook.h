#pragma once
// Throws a hook from the hand: the hook (a RopeScript) flies to a point and pays out its
// jointed chain behind it. At most one hook is out that EndHook can take back; a second
// throw while one is out leaves the first where it is.
#include <memory>

#include "engine/content/SceneDocument.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"

namespace game {

class Throwhook : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::shared_ptr<const engine::Prefab> hook;  // template carrying a RopeScript
    engine::Ref<engine::GameObject> pointThrow;  // the hand point the hook leaves from
    bool ropeActive = false;                     // a hook is out

    // Throws a new hook at the world point.
    void Hook(engine::Vec3 point);
    // Scenes throw at an object: the hook flies to its position.
    void HookAt(engine::GameObject* point);
    // Destroys the hook that is out, and its chain with it (the chain's nodes are its children).
    void EndHook();

    engine::GameObject* curHook() const { return curHook_.Get(); }

private:
    engine::NotCopied<engine::Ref<engine::GameObject>> curHook_;
};

}  // namespace game
