/*
 * Waits for the level's start event, then moves the hand from Update until a press ends the hint.
 * Two flags hold the state: showing_ gates Update, and done_ makes Show ignore later start events.
 * PlaceHand derives the position from the accumulated time alone, so no step depends on the
 * previous position.
 */
#include "game/ui/DragHint.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"
#include "game/level/LevelManager.h"

namespace game {

void DragHint::DeclareType(engine::ComponentType& t) {
    t.SetName("DragHint");
    t.AddField("panel", &DragHint::panel);
    t.AddField("hand", &DragHint::hand);
    t.AddField("from", &DragHint::from);
    t.AddField("to", &DragHint::to);
    t.AddField("period", &DragHint::period);
}

void DragHint::Awake() {
    if (engine::GameObject* p = panel.Get()) {
        // The hint lies over the play area: a press on it is an aim, never the hint's.
        std::vector<engine::Widget*> widgets;
        // The flag takes in inactive children too, which matters because the panel may already be
        // hidden here.
        p->GetComponentsInChildren(widgets, true);
        for (engine::Widget* w : widgets) w->SetRaycastTarget(false);
        p->SetActive(false);
    }
}

void DragHint::Start() {
    if (LevelManager* level = LevelManager::Instance())
        level->OnStartLevel.Join([this] { Show(); }, this);
}

void DragHint::OnDestroy() {
    // The joined callback captures a bare this, so it has to leave before the object goes.
    if (LevelManager* level = LevelManager::Instance()) level->OnStartLevel.LeaveAll(this);
}

void DragHint::Show() {
    if (showing_ || done_) return;
    showing_ = true;
    time_ = 0.0;
    shownFrame_ = world().time().frameCount();
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    // Time is zero here, so the hand stands at its starting point from the first visible frame.
    PlaceHand();
}

void DragHint::Hide() {
    showing_ = false;
    done_ = true;
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void DragHint::Update() {
    if (!showing_) return;
    // A press in the frame play started is the tap on the play button, not an aim.
    if (world().time().frameCount() != shownFrame_ &&
        world().Service<engine::Pointer>().wasPressedThisFrame()) {
        Hide();
        return;
    }
    time_ = time_ + static_cast<double>(world().time().deltaTime());
    PlaceHand();
}

void DragHint::PlaceHand() {
    engine::GameObject* h = hand.Get();
    engine::RectTransform* rect = h ? h->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // The floor of 0.1 s keeps a zero or negative period from dividing by zero or running
    // backwards.
    const double turn = time_ / (period > 0.1f ? period : 0.1f);
    // Turn 0 gives 0, 0.25 gives 0.5, 0.5 gives 1, and 1 is back at 0. With a period of 1.6 s the
    // hand reaches the far end at 0.8 s.
    const float u = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * turn));
    rect->SetAnchoredPosition(from + (to - from) * u);
}

}  // namespace game
