#pragma once
// Relays an animation event: a clip's "Attack" event raises OnAttack, whose bound calls (scene
// data) and listeners (code) decide what the blow does.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Widget.h"

namespace game {

class EventAnimation : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("EventAnimation");
        t.AddField("OnAttack", &EventAnimation::OnAttack);
        t.AddOperation("Attack", &EventAnimation::Attack);
    }

    engine::UiEvent<> OnAttack;

    void Attack() { OnAttack.Invoke(); }
};

}  // namespace game
