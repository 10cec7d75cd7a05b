/*
 * Moves one model with sine waves computed from an accumulated time. Start records the rest pose
 * and joins the level's start event, Update derives each frame's pose from that record so that no
 * error builds up, and Stop puts the record back. The playing flag gates both Update and Stop.
 */
#include "game/level/MenuIdle.h"

#include <cmath>
#include <numbers>

#include "engine/math/Quaternion.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"

namespace game {

void MenuIdle::DeclareType(engine::ComponentType& t) {
    t.SetName("MenuIdle");
    t.AddField("target", &MenuIdle::target);
    t.AddField("period", &MenuIdle::period);
    t.AddField("breath", &MenuIdle::breath);
    t.AddField("swayDegrees", &MenuIdle::swayDegrees);
}

engine::GameObject* MenuIdle::Target() const {
    if (engine::GameObject* t = target.Get()) return t;
    return &gameObject();
}

void MenuIdle::Start() {
    const GameManager* g = GameManager::Instance();
    if (g && g->gameState != GameState::Start) return;  // play is already on: no idle
    const engine::Transform& t = Target()->transform();
    restScale_ = t.localScale();
    restRotation_ = t.localRotation();
    time_ = 0.0;
    playing_ = true;
    if (LevelManager* level = LevelManager::Instance())
        level->OnStartLevel.Join([this] { Stop(); }, this);
}

void MenuIdle::Update() {
    if (!playing_) return;
    // Polling the state also ends the idle when Start found no level manager to join.
    if (const GameManager* g = GameManager::Instance(); g && g->gameState != GameState::Start) {
        Stop();
        return;
    }
    time_ = time_ + static_cast<double>(world().time().deltaTime());
    // The floor of 0.05 keeps a zero or negative period out of the division. With period 2.6,
    // breath 0.02 and time 0.65, turn is a quarter circle and in is 1: height scales by 1.02, the
    // other two axes by 0.99.
    const double turn = 2.0 * std::numbers::pi * time_ / (period > 0.05f ? period : 0.05f);
    const float in = static_cast<float>(std::sin(turn));
    // Half the angle makes one full sway last two breaths, 5.2 seconds at the default period.
    const float sway = static_cast<float>(std::sin(turn * 0.5));
    engine::Transform& t = Target()->transform();
    const engine::Vec3 rest = restScale_;
    t.SetLocalScale(rest * engine::Vec3(1.0f - breath * 0.5f * in, 1.0f + breath * in,
                                        1.0f - breath * 0.5f * in));
    t.SetLocalRotation(engine::Quat(restRotation_) *
                       engine::AngleAxis(swayDegrees * sway, engine::vec3::Up));
}

void MenuIdle::Stop() {
    // The event and Update can both call this; the second call must not overwrite a pose set
    // since.
    if (!playing_) return;
    playing_ = false;
    if (engine::GameObject* o = Target()) {
        o->transform().SetLocalScale(restScale_);
        o->transform().SetLocalRotation(restRotation_);
    }
}

void MenuIdle::OnDestroy() {
    // The joined handler holds a bare this, so it has to go before the component does.
    if (LevelManager* level = LevelManager::Instance()) level->OnStartLevel.LeaveAll(this);
}

}  // namespace game
