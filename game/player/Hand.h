#pragma once
// The parts of a hand model, named as the throw controllers name them, so a scene can point
// a controller at a hand's parts through one object. It has no behaviour of its own.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/player/Anchor.h"

namespace game {

class Hand : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("Hand");
        t.AddField("pointRay", &Hand::pointRay);
        t.AddField("spiderRope", &Hand::spiderRope);
        t.AddField("spiderRopeCatchPoint", &Hand::spiderRopeCatchPoint);
        t.AddField("jointHand", &Hand::jointHand);
        t.AddField("handRoot", &Hand::handRoot);
    }

    engine::Ref<engine::GameObject> pointRay;    // aim ray origin, forward along the aim
    engine::Ref<engine::GameObject> spiderRope;  // the rope model that grows from the hand
    engine::Ref<Anchor> spiderRopeCatchPoint;    // the rope's tip
    engine::Ref<engine::GameObject> jointHand;   // where a rope joint holds the hand
    engine::Ref<engine::GameObject> handRoot;    // the hand model's root
};

}  // namespace game
