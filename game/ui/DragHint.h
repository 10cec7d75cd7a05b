#pragma once
// Level 1's "drag to aim" hint: from the frame play starts (LevelManager::OnStartLevel) until
// the player's first press after that, `panel` shows (a hand image and its line "Drag to aim,
// lift to throw"), and the hand slides from `from` to `to` and back (anchored positions in its
// canvas, from the hero toward the target), easing at both ends, once every `period` seconds.
// The first press hides the panel for good in this level; a press before play does not count,
// and the press whose release started play neither. It sits on an object that stays active;
// the panel is authored hidden. Its images and text take no presses (they lie over the play
// area, so a press on them is the player's aim). Levels that carry none show no hint.
#include "engine/math/Vector.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"

namespace game {

class DragHint : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> panel;  // what shows: the hand and the line
    engine::Ref<engine::GameObject> hand;   // the hand image (a RectTransform) that slides
    engine::Vec2 from{0.0f};
    engine::Vec2 to{0.0f};
    float period = 1.6f;  // seconds of one slide there and back

    bool showing() const { return showing_; }
    bool done() const { return done_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    void Hide();
    void PlaceHand();

    engine::NotCopied<bool> showing_;
    engine::NotCopied<bool> done_;
    engine::NotCopied<std::int64_t> shownFrame_;
    engine::NotCopied<double> time_;
};

}  // namespace game
