/*
 * Sends birds past the player at random intervals, with a notice object shown as a warning. Update
 * counts down only while the game is running, ShowBird places the notice and the bird relative to
 * the player, and Fly plays the sound and tweens the bird along x. Bird draws its next countdown
 * when a flight is over, so its own timer does not overlap flights; Bird_2 keeps counting during a
 * crossing, and its ShowBird clears the old one away first.
 */
#include "game/props/Bird.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"

namespace game {

namespace {

// With no game manager the game counts as not running, and the birds' countdowns stand still.
bool Running() {
    const GameManager* g = GameManager::Instance();
    return g && g->gameState == GameState::Running;
}

engine::Vec3 PlayerPosition(const engine::Ref<engine::GameObject>& player) {
    const engine::GameObject* p = player.Get();
    // Without a player the birds and notices are placed relative to the world origin.
    return p ? p->transform().position() : engine::Vec3(0.0f);
}

void PlayOwnSound(engine::GameObject& bird) {
    if (engine::AudioSource* sound = bird.GetComponent<engine::AudioSource>()) sound->Play();
}

}  // namespace

// --- Bird --------------------------------------------------------------------------------------

void Bird::DeclareType(engine::ComponentType& t) {
    t.SetName("Bird");
    t.AddField("durationFly", &Bird::durationFly);
    t.AddField("notice", &Bird::notice);
    t.AddField("minTimeToFly", &Bird::minTimeToFly);
    t.AddField("maxTimeToFly", &Bird::maxTimeToFly);
    t.AddField("currentTimeToFly", &Bird::currentTimeToFly);
    t.AddField("player", &Bird::player);
    t.AddOperation("ShowBird", &Bird::ShowBird);
}

void Bird::Start() {
    // Replaces any value the data gave the countdown. The draw must be above 0, because Update
    // passes over a countdown that is already at 0.
    currentTimeToFly = engine::Random::Global().Range(minTimeToFly, maxTimeToFly);
}

void Bird::Update() {
    if (!Running()) return;
    // A countdown at 0 means a flight is under way; it rests there until Fly draws a new one.
    if (currentTimeToFly > 0.0f) {
        currentTimeToFly -= world().time().deltaTime();
        // At exactly 0 as well: a countdown that lands on 0 would otherwise never fire.
        if (currentTimeToFly <= 0.0f) {
            currentTimeToFly = 0.0f;
            ShowBird();
        }
    }
    if (const engine::GameObject* n = notice.Get(); n && n->activeSelf()) PlaceNotice(Side());
}

void Bird::OnDestroy() {
    world().Service<engine::Tweener>().Kill(gameObject());
}

void Bird::PlaceNotice(float side) {
    if (engine::GameObject* n = notice.Get())
        n->transform().SetPosition(
            engine::Vec3(PlayerPosition(player).x + side * NOTICE_OFFSET, posY, DEPTH));
}

void Bird::ShowBird() {
    if (engine::GameObject* n = notice.Get()) n->SetActive(true);
    const engine::Vec3 at = PlayerPosition(player);
    // posY has to be set before PlaceNotice, which reads it here and again on later frames from
    // Update. The integer draw adds 0, 1 or 2, so a player at y 1.5 gives 1.5, 2.5 or 3.5.
    posY = at.y + static_cast<float>(engine::Random::Global().Range(0, 3));
    const float side = Side();
    PlaceNotice(side);
    // Fly measures its tween from the current x, so the bird has to be in place before the routine
    // starts.
    transform().SetPosition(engine::Vec3(at.x + side * START_OFFSET, posY, DEPTH));
    StartRoutine(Fly());
}

engine::Routine Bird::Fly() {
    PlayOwnSound(gameObject());
    const float side = Side();
    // Heading and travel follow from the same side: 1 gives a yaw of -90 and a target of x minus
    // CROSSING, -1 gives 90 and x plus CROSSING.
    transform().SetEulerAngles(engine::Vec3(0.0f, side > 0.0f ? -90.0f : 90.0f, 0.0f));
    world().Service<engine::Tweener>().MoveX(
        gameObject(), transform().position().x - side * CROSSING, durationFly);
    // The notice stays up and the countdown stays at 0 through the whole flight and the rest after
    // it.
    co_await engine::WaitForSeconds{durationFly + REST_AFTER};
    currentTimeToFly = engine::Random::Global().Range(minTimeToFly, maxTimeToFly);
    if (engine::GameObject* n = notice.Get()) n->SetActive(false);
}

// --- Bird_2 ------------------------------------------------------------------------------------

void Bird_2::DeclareType(engine::ComponentType& t) {
    t.SetName("Bird_2");
    t.AddField("durationFly", &Bird_2::durationFly);
    t.AddField("notice", &Bird_2::notice);
    t.AddField("minTimeToFly", &Bird_2::minTimeToFly);
    t.AddField("maxTimeToFly", &Bird_2::maxTimeToFly);
    t.AddField("currentTimeToFly", &Bird_2::currentTimeToFly);
    t.AddField("player", &Bird_2::player);
    t.AddField("isFlying", &Bird_2::isFlying);
    t.AddField("renderObject", &Bird_2::renderObject);
    t.AddOperation("ShowBird", &Bird_2::ShowBird);
}

float Bird_2::PlayerX() const {
    return PlayerPosition(player).x;
}

void Bird_2::Start() {
    currentTimeToFly = engine::Random::Global().Range(minTimeToFly, maxTimeToFly);
}

void Bird_2::Update() {
    if (!Running()) return;
    currentTimeToFly -= world().time().deltaTime();
    if (currentTimeToFly <= 0.0f) {
        // Redrawn at once, crossing or not: a long crossing can be cut short by the next.
        currentTimeToFly = engine::Random::Global().Range(minTimeToFly, maxTimeToFly);
        ShowBird();
    }
    if (engine::GameObject* n = notice.Get(); n && n->activeSelf())
        n->transform().SetPosition(engine::Vec3(PlayerX() + NOTICE_OFFSET, HEIGHT, DEPTH));
}

void Bird_2::OnDestroy() {
    world().Service<engine::Tweener>().Kill(gameObject());
}

void Bird_2::ShowBird() {
    // A tween left from the last crossing would go on moving the bird after it is put back at its
    // start, so it is killed first.
    world().Service<engine::Tweener>().Kill(gameObject());
    // A crossing still in its warning second would otherwise fly on behind the new one.
    StopAllRoutines();
    if (engine::GameObject* n = notice.Get()) {
        n->SetActive(true);
        n->transform().SetPosition(engine::Vec3(PlayerX() + NOTICE_OFFSET, HEIGHT, DEPTH));
    }
    transform().SetPosition(engine::Vec3(PlayerX() + START_OFFSET, HEIGHT, DEPTH));
    // Stays true through the warning as well, until the tween completes.
    isFlying = true;
    StartRoutine(Fly());
}

engine::Routine Bird_2::Fly() {
    if (engine::Collider* body = gameObject().GetComponent<engine::Collider>())
        body->SetEnabled(true);
    if (engine::GameObject* look = renderObject.Get()) look->SetActive(true);
    co_await engine::WaitForSeconds{WARNING};
    PlayOwnSound(gameObject());
    if (engine::GameObject* n = notice.Get()) n->SetActive(false);
    const engine::Ref<Bird_2> self(this);
    // The end point is taken after the warning, from where the player is by then: if the player's
    // x goes from 10 to 13 meanwhile, the bird starts at 10 + START_OFFSET and ends at 13 +
    // END_OFFSET.
    world()
        .Service<engine::Tweener>()
        .MoveX(gameObject(), PlayerX() + END_OFFSET, durationFly)
        .OnComplete([self] {
            Bird_2* bird = self.Get();
            if (!bird) return;
            bird->isFlying = false;
            bird->transform().SetPosition(
                engine::Vec3(bird->PlayerX() + PARK_OFFSET, HEIGHT, DEPTH));
            // Only renderObject is switched off; the bird's own object is left active, so Update
            // can go on counting towards the next crossing.
            if (engine::GameObject* look = bird->renderObject.Get()) look->SetActive(false);
        });
}

}  // namespace game
