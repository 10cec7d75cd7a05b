/*
 * Runs a countdown from a stored start time: Active stamps the time and shows the panel, Update
 * refreshes the label and compares the elapsed time with timeBroken, and DeActive hides the panel
 * and stops the count. Broken can also be called directly, without a countdown.
 */
#include "game/modes/BrokenPlank.h"

#include <cmath>
#include <string>

#include "engine/scene/World.h"

namespace game {

void BrokenPlank::DeclareType(engine::ComponentType& t) {
    t.SetName("BrokenPlank");
    t.AddField("brokenObject", &BrokenPlank::brokenObject);
    t.AddField("timeBroken", &BrokenPlank::timeBroken);
    t.AddField("lblTime", &BrokenPlank::lblTime);
    t.AddOperation("Active", &BrokenPlank::Active);
    t.AddOperation("DeActive", &BrokenPlank::DeActive);
    t.AddOperation("Broken", &BrokenPlank::Broken);
}

void BrokenPlank::ShowPanel(bool shown) const {
    const engine::Text* label = lblTime.Get();
    if (!label) return;
    // The panel is two levels above the label; if either ancestor is absent, nothing is shown or
    // hidden.
    const engine::Transform* parent = label->transform().parent();
    engine::Transform* panel = parent ? parent->parent() : nullptr;
    if (panel) panel->gameObject().SetActive(shown);
}

void BrokenPlank::Active() {
    timeStart_ = world().time().time();
    ShowPanel(true);
    isActive_ = true;
}

void BrokenPlank::DeActive() {
    ShowPanel(false);
    isActive_ = false;
}

void BrokenPlank::Update() {
    if (!isActive_) return;
    const float elapsed = world().time().time() - timeStart_;
    if (engine::Text* label = lblTime.Get()) {
        // Truncated towards zero: 4 at the landing, 3 for the rest of the first second, ...
        const int shown = static_cast<int>(std::trunc(COUNT_FROM + 1.0f - elapsed));
        label->SetText(std::to_string(shown));
    }
    // The break follows timeBroken while the label follows COUNT_FROM, so changing one does not
    // move the other.
    if (elapsed >= timeBroken) Broken();
}

void BrokenPlank::Broken() {
    if (engine::GameObject* pieces = brokenObject.Get()) {
        // Detached first, keeping their world pose, so that pieces placed under the plank are not
        // hidden along with it below.
        pieces->transform().SetParent(nullptr, true);
        pieces->SetActive(true);
    }
    gameObject().SetActive(false);
}

}  // namespace game
