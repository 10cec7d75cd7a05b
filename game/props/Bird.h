#pragma once
// Birds that cross the screen past the player after a warning marker, on a random timer that
// runs while the game does.
// - Bird crosses at the player's height or up to 2 above, from 30 off on its own side to 30
//   off on the other, the marker standing 1.4 from the player on the side it comes from.
// - Bird_2 crosses at a fixed height in the swing plane: the marker shows, a second later
//   the bird flies from just behind the player to 20 ahead of him. Its collider is what
//   knocks a swinging hero off (tag "Bird"); the swing controller disables it on contact and
//   the next crossing enables it again. A countdown that runs out mid-crossing restarts it.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace game {

class Bird : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float NOTICE_OFFSET = 1.4f;  // marker beside the player, bird's side
    static constexpr float START_OFFSET = 30.0f;  // where the bird starts, same side
    static constexpr float CROSSING = 60.0f;      // how far it flies
    static constexpr float DEPTH = 5.83f;         // the plane it crosses in
    static constexpr float REST_AFTER = 2.0f;     // before the next countdown

    // --- fields (declaration order of the game's data) ---------------------------------------
    float durationFly = 2.0f;
    engine::Ref<engine::GameObject> notice;  // the warning marker
    float posY = 0.0f;                       // run-time: the current crossing's height
    float minTimeToFly = 3.0f, maxTimeToFly = 6.0f;
    float currentTimeToFly = 0.0f;
    engine::Ref<engine::GameObject> player;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowBird();

private:
    float Side() const { return transform().position().x > 0.0f ? 1.0f : -1.0f; }
    void PlaceNotice(float side);
    engine::Routine Fly();
};

class Bird_2 : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float HEIGHT = 6.0f, DEPTH = 7.3f;
    static constexpr float NOTICE_OFFSET = -0.5f;  // from the player's x
    static constexpr float START_OFFSET = -2.5f;
    static constexpr float END_OFFSET = 20.0f;
    static constexpr float PARK_OFFSET = -5.0f;  // where it waits, unseen, after a crossing
    static constexpr float WARNING = 1.0f;       // marker alone before the bird flies

    // --- fields (declaration order of the game's data) ---------------------------------------
    float durationFly = 2.0f;
    engine::Ref<engine::GameObject> notice;
    float posY = 0.0f;  // not read: the crossing height is fixed
    float minTimeToFly = 3.0f, maxTimeToFly = 6.0f;
    float currentTimeToFly = 0.0f;
    engine::Ref<engine::GameObject> player;
    bool isFlying = false;  // run-time: a crossing is under way
    engine::Ref<engine::GameObject> renderObject;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowBird();

private:
    float PlayerX() const;
    engine::Routine Fly();
};

}  // namespace game
