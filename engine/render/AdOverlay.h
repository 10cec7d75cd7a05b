#pragma once
// AdOverlay: what the window shows over the game while the ad network has a full-screen ad
// (interstitial, rewarded, app-open) on screen: a dark backdrop, a card saying
// "Advertisement" with the ad's kind, a countdown, then a close button. State, countdown,
// layout and hit test live here, free of GL, so tests can drive them; the UI renderer draws
// what layout() and the texts give.
//
// The player closes the ad through the network, as the harness's `ad` action does: a rewarded
// ad closed after its countdown grants the reward first. Before the countdown ends there is
// no close button, so a rewarded ad cannot be cut short.
//
// While an ad shows, presses belong to the overlay and the game sees no pointer input. A
// press the game already held when the ad came up still ends in the game, so its pointer is
// never left held down.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/math/Vector.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Rect.h"

namespace engine {

class AdOverlay {
public:
    // Countdown before the close button appears, in unscaled seconds.
    static constexpr double INTERSTITIAL_SECONDS = 3.0;  // app-open ads too
    static constexpr double REWARDED_SECONDS = 5.0;
    static constexpr std::string_view TITLE = "Advertisement";

    // In the screen units the pointer uses (pixels, origin bottom-left).
    struct Layout {
        Rect screen;
        Rect card;
        Rect title;
        Rect kind;
        Rect status;
        Rect progress;     // the countdown bar's track
        Rect closeButton;  // the drawn button (a circle in this box)
        Rect closeHit;     // where a press counts as on it: a finger's width larger
        float scale = 1.0f;
    };

    // Follows the ad the network has on screen. Once per frame after the world's tick, with
    // that frame's unscaled time step and the Screen's size.
    void Update(const AdNetwork& network, double unscaledDelta, Vec2 screenSize);

    bool active() const { return active_; }
    AdKind kind() const { return kind_; }
    double countdownSeconds() const {
        return kind_ == AdKind::Rewarded ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    }
    double remaining() const;
    // The countdown as shown: whole seconds, rounded up (3, 2, 1, then the close button).
    int secondsShown() const;
    // Share of the countdown gone, 0 to 1.
    float progress() const;
    bool canClose() const { return active_ && remaining() <= 0.0; }

    std::string_view kindLabel() const;
    // "Reward in 4", "Tap X to continue"...: what the card says under the kind.
    std::string_view status() const { return {status_.data(), statusLength_}; }
    const Layout& layout() const { return layout_; }

    // One raw pointer event, before the game's pointer gets it. True when the overlay takes
    // it (the game must not see it); a click on the close button closes the ad.
    bool Route(const PointerEvent& event, AdNetwork& network);

    // What one raw event comes to, for a caller that closes the ad itself (the window, which
    // records the close as an input of its own): the game's, the overlay's, or the overlay's
    // click on the close button, with or without the reward.
    enum class Routed : std::uint8_t { Game, Taken, Close, CloseWithReward };
    Routed Take(const PointerEvent& event);

private:
    void Start(AdKind kind);
    void LayOut(Vec2 screenSize);
    void WriteStatus();
    static bool Holds(const std::vector<int>& fingers, int finger);
    static void Release(std::vector<int>& fingers, int finger);

    bool active_ = false;
    AdKind kind_ = AdKind::Interstitial;
    double elapsed_ = 0.0;
    Layout layout_;
    Vec2 laidOutFor_{-1.0f};
    std::array<char, 48> status_{};
    std::size_t statusLength_ = 0;
    std::vector<int> overlayFingers_;  // presses that started on the overlay
    std::vector<int> gameFingers_;     // presses that started on the game
    bool pressOnClose_ = false;
};

}  // namespace engine
