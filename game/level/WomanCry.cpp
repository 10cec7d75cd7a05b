/*
 * Hides the tears object, if one is set, and fires the "Win" trigger on the figure's animator.
 */
#include "game/level/WomanCry.h"

#include "game/level/LevelObjects.h"

namespace game {

void WomanCry::DeclareType(engine::ComponentType& t) {
    t.SetName("WomanCry");
    t.AddField("tears", &WomanCry::tears);
    t.AddOperation("Win", &WomanCry::Win);
}

void WomanCry::Win() {
    SetShown(tears, false);
    FireTrigger(gameObject(), "Win");
}

}  // namespace game
