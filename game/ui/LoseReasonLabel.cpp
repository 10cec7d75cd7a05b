/*
 * Picks one of five configurable strings by the recorded loss reason and writes it into a Text on
 * each enable. The reason is read at that moment, so it must be recorded before the label's object
 * is enabled.
 */
#include "game/ui/LoseReasonLabel.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameManager.h"

namespace game {

void LoseReasonLabel::DeclareType(engine::ComponentType& t) {
    t.SetName("LoseReasonLabel");
    t.AddField("label", &LoseReasonLabel::label);
    t.AddField("wrongItem", &LoseReasonLabel::wrongItem);
    t.AddField("caught", &LoseReasonLabel::caught);
    t.AddField("deadly", &LoseReasonLabel::deadly);
    t.AddField("hit", &LoseReasonLabel::hit);
    t.AddField("other", &LoseReasonLabel::other);
}

// Returns a reference to a member, valid only while this component lives.
const std::string& LoseReasonLabel::TextFor(LoseReason reason) const {
    switch (reason) {
        case LoseReason::WrongItem:
            return wrongItem;
        case LoseReason::Caught:
            return caught;
        case LoseReason::Deadly:
            return deadly;
        case LoseReason::Hit:
            return hit;
        case LoseReason::Other:
            break;
    }
    // Also catches a value outside the listed reasons.
    return other;
}

void LoseReasonLabel::OnEnable() {
    engine::Text* text = label.Get();
    if (!text) text = gameObject().GetComponent<engine::Text>();
    if (!text) return;
    const GameManager* g = GameManager::Instance();
    // Without a game manager the general wording is shown.
    text->SetText(TextFor(g ? g->loseReason() : LoseReason::Other));
}

}  // namespace game
