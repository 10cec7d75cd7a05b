#pragma once
// The ordinary mission object of a level: a coconut, a flower pot, a shirt, a person. When
// the rope takes it, its placed form gives way to a dragged form that hangs from the rope tip;
// when the pull ends it hides, stays on the hero as a death object, or is set down at an
// authored pose. It turns into its ragdoll when hit, breaks on contact when it has a broken
// form, can run away, and can fade its dragged form out.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Event.h"
#include "engine/physics/Collision.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "game/core/GameState.h"
#include "game/level/AnimState.h"
#include "game/level/MissionItem.h"

namespace game {

class Ragdoll;

class Item : public MissionItem {
public:
    static void DeclareType(engine::ComponentType& t);
    // Item's fields and operations on top of the mission item's; derived kinds call this.
    static void DeclareItem(engine::ComponentType& t);

    static constexpr float RUN_DISTANCE = 5.0f;  // along its forward direction
    static constexpr float RUN_TIME = 3.0f;
    static constexpr float FADE_TIME = 0.5f;
    // Pushes given to a ragdoll: times the offset from what struck it, or times the forward
    // direction when set down.
    static constexpr float HIT_PUSH = 2.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<AnimState> animState;
    engine::Ref<engine::GameObject> itemRender;  // as placed; hidden when taken
    engine::Ref<engine::GameObject> itemDrag;    // the form the rope pulls
    engine::Ref<engine::GameObject> censorObj;   // cover left where the item was
    engine::Ref<engine::AudioSource> soundrop;   // played when the item touches a character
    bool isLastItem = false;                     // taking it ends the carrier's walk
    engine::Ref<engine::Animator> charAnimator;  // the character holding or carrying it
    float pointY = 0.0f;                         // not read
    engine::Ref<engine::GameObject> nextItem;
    engine::Ref<engine::GameObject> nextItem_2;
    engine::Ref<Ragdoll> ragdoll;
    engine::Ref<engine::GameObject> brokenObject;
    bool canDieWithRagdoll = false;
    // Raised when an item is taken; scripted actors and chases listen. Per item: a copy (an
    // instanced item) has none of the original's listeners.
    engine::NotCopied<engine::Event<>> OnTakedItem;
    engine::Ref<Item> charInteraction;  // partner character pulled, stunned or set down with it
    bool hasAnimWhenDone = false;
    bool needTurnAround = false;

    // --- operations ---------------------------------------------------------------------------
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void ActiveItem() override;
    void Taked(engine::Transform* anchor, bool follow) override;
    void DragDone() override;
    void FixPos() override;
    void Hitted(engine::Vec3 _dir) override;
    virtual void Run();
    void FadeOutObject();

protected:
    // The game state, read as Start when there is no game manager (nothing has begun).
    static GameState CurrentGameState();
    // One log line naming this item, the field that is missing and what is skipped for it.
    void LogMissing(const char* field, const char* skipped) const;

private:
    // Taking the last carried item ends the carrier's walk.
    void EndCarrierWalk();
};

}  // namespace game
