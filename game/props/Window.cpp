#include "game/props/Window.h"

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/LevelManager.h"
#include "game/level/MissionItem.h"
#include "game/props/Level_16.h"

namespace game {

namespace {

// Facing along the wall: +x turns to (0, 90, 0), -x to (0, -90, 0).
engine::Vec3 FacingAlongX(float direction) {
    return engine::Vec3(0.0f, direction > 0.0f ? 90.0f : -90.0f, 0.0f);
}

}  // namespace

void Window::DeclareType(engine::ComponentType& t) {
    t.SetName("Window");
    t.AddField("minTimeStart", &Window::minTimeStart);
    t.AddField("maxTimeStart", &Window::maxTimeStart);
    t.AddField("minInWindow", &Window::minInWindow);
    t.AddField("maxInWindow", &Window::maxInWindow);
    t.AddOperation("NPCComein", &Window::NPCComein);
    t.AddOperation("NPCComeOut", &Window::NPCComeOut);
}

void Window::Start() {
    if (LevelManager* level = LevelManager::Instance())
        level->OnStartLevel.Join([this] { OnLevelStart(); }, this);
}

void Window::OnDestroy() {
    if (LevelManager* level = LevelManager::Instance()) level->OnStartLevel.LeaveAll(this);
}

void Window::OnLevelStart() {
    WaitForNext(
        static_cast<float>(engine::Random::Global().Range(MIN_FIRST_WAIT, MAX_FIRST_WAIT + 1)));
}

void Window::Update() {
    const float dt = world().time().deltaTime();
    if (currentTimeStart > 0.0f) {
        currentTimeStart -= dt;
        if (currentTimeStart <= 0.0f) {
            currentTimeStart = 0.0f;
            Level_16* clock = Level_16::Instance();
            npc = clock ? clock->PickChar() : nullptr;
            if (npc.Get()) {
                NPCComein();
            } else {
                // Every character is out at other windows: look again after a usual wait,
                // so a window never goes dead for the rest of the level.
                WaitForNext(engine::Random::Global().Range(minTimeStart, maxTimeStart));
            }
        }
    }
    if (currentTimeInWindow > 0.0f) {
        currentTimeInWindow -= dt;
        if (currentTimeInWindow <= 0.0f) {
            currentTimeInWindow = 0.0f;
            NPCComeOut();
        }
    }
}

bool Window::Taken() const {
    const engine::GameObject* who = npc.Get();
    const MissionItem* item = who ? who->GetComponent<MissionItem>() : nullptr;
    return item && item->isTaked;
}

void Window::NPCComein() {
    engine::GameObject* who = npc.Get();
    if (!who) return;
    // A taken character is the rope's now: its tweens are left alone (it hangs from the tip).
    if (Taken()) return;
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    // It may still be walking out of another window.
    tweens.Kill(*who);
    const engine::Vec3 here = transform().position();
    who->transform().SetPosition(engine::Vec3(2.0f * here.x, here.y, here.z));
    if (here.x != 0.0f) who->transform().SetEulerAngles(FacingAlongX(-here.x));
    engine::Random& random = engine::Random::Global();
    tweens.MoveX(*who, here.x, random.Range(MIN_WALK_TIME, MAX_WALK_TIME))
        .OnComplete([who = engine::Ref<engine::GameObject>(who)] {
            if (engine::GameObject* o = who.Get())
                o->world().Service<engine::Tweener>().Rotate(*o, engine::Vec3(0.0f, 180.0f, 0.0f),
                                                             TURN_TIME);
        });
    currentTimeInWindow = random.Range(minInWindow, maxInWindow);
}

void Window::NPCComeOut() {
    engine::GameObject* who = npc.Get();
    if (!who) return;
    if (Taken()) return;
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    tweens.Kill(*who);
    const engine::Vec3 here = transform().position();
    tweens.Rotate(*who, FacingAlongX(here.x), TURN_TIME);
    engine::Random& random = engine::Random::Global();
    tweens.MoveX(*who, 2.0f * here.x, random.Range(MIN_WALK_TIME, MAX_WALK_TIME));
    WaitForNext(random.Range(minTimeStart, maxTimeStart));
    // Back in the pool while still walking out: another window may call it in at once.
    if (Level_16* clock = Level_16::Instance()) clock->ReturnChar(who);
    npc = nullptr;
}

}  // namespace game
