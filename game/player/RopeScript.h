#pragma once
// The throw hook's rope: the hook flies to `destiny` and pays out a chain of hinge-jointed
// nodes behind it, one each time the hand is more than `distance` from the newest node. On
// arrival it fills the rest of the gap to the hand and joins the newest node to the hero's
// body. The chain runs hook, node 1, ..., newest node, hero, and is drawn as one line.
#include <memory>
#include <vector>

#include "engine/content/SceneDocument.h"
#include "engine/math/Vector.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"

namespace game {

class RopeScript : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    // A chain that would grow past this many nodes at once is refused (bad spacing data).
    static constexpr std::size_t MAX_NODES = 512;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Vec3 destiny{0.0f};  // where the hook flies; set by the thrower
    float speed = 1.0f;          // hook travel per frame, world units (not scaled by time)
    float distance = 2.0f;       // spacing of the chain nodes
    std::shared_ptr<const engine::Prefab> nodePrefab;  // one node: a rigid body with a hinge
    engine::Ref<engine::GameObject> player;            // the object tagged "Player", found at start
    engine::Ref<engine::GameObject> pointThrow;        // the hand the chain pays out from
    engine::Ref<engine::GameObject> lastNode;          // newest node, nearest the hand
    engine::Ref<engine::LineRenderer> lr;              // draws the chain
    std::vector<engine::Ref<engine::GameObject>> Nodes;  // the hook, then every node made

    void Start() override;
    void Update() override;

private:
    // One node `distance` from the newest one towards the hand, hung on the newest one.
    bool CreateNode();
    void RenderLine();
    // Fills the gap to the hand and hangs the chain on the hero.
    void CompleteChain();
    float GapToHand() const;
    // Spacing and node template fit for making nodes (reported once when not).
    bool CanPayOut();
    // Hangs `from`'s hinge on `to`'s rigid body.
    void Join(engine::GameObject& from, engine::GameObject& to);

    // How far this hook's flight has got; a copy starts afresh.
    engine::NotCopied<int, 2> vertexCount;  // one more than the entries of Nodes
    engine::NotCopied<bool> done;           // arrived, chain completed
    engine::NotCopied<bool> reported_;
};

}  // namespace game
