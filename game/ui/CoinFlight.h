#pragma once
// The result screen's pay made visible: a handful of coins fly from the earned amount into the
// coin counter while its balance counts up, and a "+N" label rises under the counter. The coins are
// images of the screen (hidden until they fly, on the canvas); each one hides on arrival and pops
// the counter's icon. Only pictures move: the pay is made at once by the screen.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class CoinFlight : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::vector<engine::Ref<engine::RectTransform>> coins;  // the flying coins, in order
    engine::Ref<engine::RectTransform> from;                // where they start (the amount)
    engine::Ref<engine::RectTransform> to;                  // where they land (the coin icon)
    engine::Ref<engine::Text> label;                        // "+N", rises under the counter
    float delay = 0.15f;                                    // seconds before the first coin leaves
    float seconds = 0.55f;                                  // one coin's flight
    float stagger = 0.07f;                                  // between two coins' starts
    float arc = 90.0f;  // how far the path bows up, canvas units
    float popScale = 1.25f;
    // The label's rise, from and to these offsets below the counter's icon (canvas units); it
    // fades over the last third of the coins' time.
    engine::Vec2 labelFrom{0.0f, -230.0f};
    engine::Vec2 labelTo{0.0f, -150.0f};

    // Sends the coins and the label for `amount` (shown as "+amount").
    void Fly(int amount);

    // Where a coin is `k` (0..1) along its path, in canvas units: a bowed line from `start` to
    // `end`, its highest point `arc` above the straight line at the middle.
    static engine::Vec2 PathPoint(engine::Vec2 start, engine::Vec2 end, float arc, float k);

private:
    void Place(engine::RectTransform& widget, engine::Vec2 canvasPoint) const;
    void PopTarget();
};

}  // namespace game
