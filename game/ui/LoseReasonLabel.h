#pragma once
// Says on a lose panel or the Lose scene why the level was lost: the game manager's last
// reason, in the words this screen's data gives for it. Filled each time the label's object is
// enabled, so a panel hidden until the loss shows the reason of that loss.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Text.h"
#include "game/core/LoseReason.h"

namespace game {

class LoseReasonLabel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Text> label;  // none: the Text on this object
    std::string wrongItem = "Wrong item!";
    std::string caught = "He got there first!";
    std::string deadly = "Boom!";
    std::string hit = "Hit by a pot!";
    std::string other = "Not this time!";

    const std::string& TextFor(LoseReason reason) const;

    void OnEnable() override;
};

}  // namespace game
