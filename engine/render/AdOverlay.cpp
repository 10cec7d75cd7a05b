/*
 * Runs the on-screen side of a full-screen ad: countdown, card layout, status text and the sorting
 * of pointer events between ad and game. Update follows the network once a frame, restarting the
 * countdown when an ad appears or its kind changes, and Take judges presses against the state and
 * layout it left. A finger's owner is fixed when it goes down and lasts until it goes up, whatever
 * the ad does in between.
 */
#include "engine/render/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
Rect Around(Vec2 centre, Vec2 half) {
    return {centre - half, centre + half};
}
}  // namespace

// The finger lists are left alone, so presses already held keep their owner. Clearing
// pressOnClose_ stops a press begun on an earlier ad from closing this one.
void AdOverlay::Start(AdKind kind) {
    active_ = true;
    kind_ = kind;
    elapsed_ = 0.0;
    pressOnClose_ = false;
}

void AdOverlay::Update(const AdNetwork& network, double unscaledDelta, Vec2 screenSize) {
    const std::optional<AdKind> showing = network.Showing();
    // Take also clears active_ on a close click; if the network still reports the ad at the next
    // update, the countdown starts over.
    if (!showing) {
        active_ = false;
    } else if (!active_ || *showing != kind_) {
        Start(*showing);  // the frame it came up shows the whole countdown
    } else {
        elapsed_ += std::max(0.0, unscaledDelta);
    }
    if (screenSize != laidOutFor_) LayOut(screenSize);
    WriteStatus();
}

double AdOverlay::remaining() const {
    return std::max(0.0, countdownSeconds() - elapsed_);
}

int AdOverlay::secondsShown() const {
    // The small subtraction absorbs rounding error: 2.5 left shows 3, but 2.0000000001 shows 2
    // instead of jumping back to 3.
    return static_cast<int>(std::ceil(remaining() - 1e-9));
}

float AdOverlay::progress() const {
    // Clamped because elapsed_ keeps growing after the countdown: 1.5 of 3 seconds gives 0.5, and
    // 7 seconds still gives 1.
    return static_cast<float>(std::clamp(elapsed_ / countdownSeconds(), 0.0, 1.0));
}

std::string_view AdOverlay::kindLabel() const {
    switch (kind_) {
        case AdKind::Rewarded:
            return "Rewarded video";
        case AdKind::AppOpen:
            return "App open";
        default:
            return "Interstitial";
    }
}

void AdOverlay::WriteStatus() {
    int n = 0;
    if (!canClose())
        n = std::snprintf(status_.data(), status_.size(),
                          kind_ == AdKind::Rewarded ? "Reward in %d" : "Close in %d",
                          secondsShown());
    else
        n = std::snprintf(status_.data(), status_.size(), "%s",
                          kind_ == AdKind::Rewarded ? "Reward earned! Tap X" : "Tap X to continue");
    // snprintf returns the length the full text needs, or a negative value on failure, so the
    // count is capped at the 47 characters that fit beside the terminator.
    statusLength_ = n > 0 ? std::min(static_cast<std::size_t>(n), status_.size() - 1) : 0;
}

// Sized for a phone held upright (540 x 1170 is scale 1) and kept inside smaller screens.
void AdOverlay::LayOut(Vec2 screenSize) {
    laidOutFor_ = screenSize;
    Layout l;
    const Vec2 size = glm::max(screenSize, Vec2(1.0f));
    l.screen = {{0.0f, 0.0f}, size};
    // The tighter side decides: 1080 x 1170 gives min(2, 1) = 1. Below 0.25 the scale stops
    // shrinking.
    const float s = std::max(0.25f, std::min(size.x / 540.0f, size.y / 1170.0f));
    l.scale = s;
    const float margin = 24.0f * s;
    // The screen-edge bound takes over once the scale sits at its floor: a width of 100 gives a
    // margin of 6 and a half width of min(57.5, 44) = 44.
    const Vec2 cardHalf{std::min(230.0f * s, size.x * 0.5f - margin),
                        std::min(160.0f * s, size.y * 0.5f - margin)};
    // On a tiny screen the half size can come out negative; raising it to 1 keeps min below max.
    l.card = Around(size * 0.5f, glm::max(cardHalf, Vec2(1.0f)));
    const float pad = 28.0f * s;
    const float top = l.card.max.y;
    // y grows upward, so the rows are measured down from the card's top. At scale 1 the title
    // starts 70 below it, just clear of the close button, which ends at 68.
    l.title = {{l.card.min.x + pad, top - 130.0f * s}, {l.card.max.x - pad, top - 70.0f * s}};
    l.kind = {{l.card.min.x + pad, top - 180.0f * s}, {l.card.max.x - pad, top - 134.0f * s}};
    l.status = {{l.card.min.x + pad, top - 240.0f * s}, {l.card.max.x - pad, top - 196.0f * s}};
    l.progress = {{l.card.min.x + pad, l.card.min.y + pad},
                  {l.card.max.x - pad, l.card.min.y + pad + 12.0f * s}};
    const float radius = 26.0f * s;
    const Vec2 corner{l.card.max.x - 16.0f * s - radius, l.card.max.y - 16.0f * s - radius};
    l.closeButton = Around(corner, Vec2(radius));
    l.closeHit = Around(corner, Vec2(radius + 18.0f * s));
    layout_ = l;
}

bool AdOverlay::Holds(const std::vector<int>& fingers, int finger) {
    return std::find(fingers.begin(), fingers.end(), finger) != fingers.end();
}

void AdOverlay::Release(std::vector<int>& fingers, int finger) {
    std::erase(fingers, finger);
}

bool AdOverlay::Route(const PointerEvent& e, AdNetwork& network) {
    // Take has already cleared active_ by the time the network is told to close.
    const Routed routed = Take(e);
    if (routed == Routed::Close || routed == Routed::CloseWithReward)
        network.CloseShowing(routed == Routed::CloseWithReward);
    return routed != Routed::Game;
}

AdOverlay::Routed AdOverlay::Take(const PointerEvent& e) {
    const auto taken = [](bool ours) { return ours ? Routed::Taken : Routed::Game; };
    const bool ours = Holds(overlayFingers_, e.finger);
    const bool games = Holds(gameFingers_, e.finger);
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            if (ours || games) return taken(ours);  // a repeated down: the press keeps its owner
            if (!active_) {
                gameFingers_.push_back(e.finger);
                return Routed::Game;
            }
            overlayFingers_.push_back(e.finger);
            // A press made before the countdown ends stays false here, so holding a finger on the
            // spot and letting go later does not close the ad.
            pressOnClose_ = canClose() && layout_.closeHit.Contains(e.position);
            return Routed::Taken;
        case PointerEvent::Kind::Move:
            if (games) return Routed::Game;
            // Moves with no press behind them are swallowed too while an ad shows.
            return taken(ours || active_);
        case PointerEvent::Kind::Up: {
            if (games) {
                Release(gameFingers_, e.finger);
                return Routed::Game;
            }
            if (!ours) return taken(active_);
            Release(overlayFingers_, e.finger);
            // A click: pressed and released on the button, once it is there.
            const bool click = pressOnClose_ && canClose() && layout_.closeHit.Contains(e.position);
            pressOnClose_ = false;
            if (!click) return Routed::Taken;
            // Cleared at once, so a press arriving before the next Update already goes to the
            // game.
            active_ = false;
            return kind_ == AdKind::Rewarded ? Routed::CloseWithReward : Routed::Close;
        }
    }
    return Routed::Game;
}

}  // namespace engine
