// The window's full-screen ad overlay without GL: it follows the ad network, counts down,
// closes the ad through the network only by a click on its close button once the countdown
// is over (the reward first for a rewarded ad), keeps pointer input from the game while it
// shows, and lays itself out inside any screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/AdOverlay.h"
#include "engine/sdk/AdNetwork.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr Vec2 SCREEN{540.0f, 1170.0f};
constexpr double FRAME = 1.0 / 60.0;

using Kind = PointerEvent::Kind;

struct AdOverlayTest : testing::Test {
    AdNetwork& net = AdNetwork::Global();
    AdOverlay overlay;
    std::vector<std::string> notes;  // what the game hears from the network, in order

    AdOverlayTest() {
        net.Reset();
        net.OnRewarded.Join([this](AdKind k, const std::string&) {
            notes.push_back(std::string("reward ") + AdKindName(k));
        });
        net.OnHidden.Join([this](AdKind k, const std::string&) {
            notes.push_back(std::string("hidden ") + AdKindName(k));
        });
    }
    ~AdOverlayTest() override { net.Reset(); }

    // Loads an ad of `kind`, shows it and lets the overlay see it.
    void Show(AdKind kind) {
        net.Load(kind, "unit");
        net.Advance(net.settings().loadSeconds);
        net.Show(kind, "unit");
        Frame();
    }
    void Frame(double seconds = FRAME) {
        net.Advance(seconds);
        overlay.Update(net, seconds, SCREEN);
    }
    void RunOutTheCountdown() {
        for (int i = 0; i < 400 && !overlay.canClose(); ++i) Frame();
    }
    bool Feed(Kind kind, Vec2 at, int finger = 0) { return overlay.Route({kind, at, finger}, net); }
    // A press and release at one point; true when the overlay took both.
    bool Click(Vec2 at) {
        const bool down = Feed(Kind::Down, at);
        return Feed(Kind::Up, at) && down;
    }
    Vec2 CloseButton() const { return overlay.layout().closeButton.center(); }
};

TEST_F(AdOverlayTest, FollowsTheAdOnScreenAndCountsDownByKind) {
    struct Case {
        AdKind kind;
        int seconds;
        const char* label;
        const char* counting;
        const char* done;
    };
    const Case cases[] = {
        {AdKind::Interstitial, 3, "Interstitial", "Close in 3", "Tap X to continue"},
        {AdKind::AppOpen, 3, "App open", "Close in 3", "Tap X to continue"},
        {AdKind::Rewarded, 5, "Rewarded video", "Reward in 5", "Reward earned! Tap X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        net.Reset();
        overlay = AdOverlay();
        Frame();
        EXPECT_FALSE(overlay.active()) << "nothing on screen, no overlay";
        Show(c.kind);
        ASSERT_TRUE(overlay.active());
        EXPECT_EQ(overlay.kind(), c.kind);
        EXPECT_EQ(overlay.kindLabel(), c.label);
        EXPECT_EQ(overlay.secondsShown(), c.seconds)
            << "the frame it comes up shows the whole countdown";
        EXPECT_EQ(overlay.status(), c.counting);
        EXPECT_FALSE(overlay.canClose());
        Frame(c.seconds - 1.0);
        EXPECT_EQ(overlay.secondsShown(), 1);
        EXPECT_NEAR(overlay.progress(), (c.seconds - 1.0) / c.seconds, 1e-3);
        EXPECT_FALSE(overlay.canClose());
        Frame(1.0);
        EXPECT_TRUE(overlay.canClose());
        EXPECT_EQ(overlay.secondsShown(), 0);
        EXPECT_EQ(overlay.status(), c.done);
        EXPECT_FLOAT_EQ(overlay.progress(), 1.0f);
        // Closed from elsewhere (the harness, an auto-close): the overlay goes with it.
        net.CloseShowing(false);
        Frame();
        EXPECT_FALSE(overlay.active());
    }
}

TEST_F(AdOverlayTest, ClickingCloseAfterTheCountdownGrantsTheRewardThenCloses) {
    Show(AdKind::Rewarded);
    RunOutTheCountdown();
    EXPECT_TRUE(Click(CloseButton()));
    EXPECT_FALSE(overlay.active()) << "gone at once, not a frame later";
    EXPECT_FALSE(net.Showing().has_value());
    Frame();
    EXPECT_THAT(notes, ElementsAre("reward rewarded", "hidden rewarded"));
}

TEST_F(AdOverlayTest, ClosingAnInterstitialGrantsNothing) {
    Show(AdKind::Interstitial);
    RunOutTheCountdown();
    EXPECT_TRUE(Click(CloseButton()));
    Frame();
    EXPECT_THAT(notes, ElementsAre("hidden interstitial"));
}

TEST_F(AdOverlayTest, TheAdCannotBeClosedBeforeTheCountdownNorByAPressOffTheButton) {
    Show(AdKind::Rewarded);
    EXPECT_TRUE(Click(CloseButton())) << "taken, but nothing to close yet";
    // Held through the end of the countdown: the press began before there was a button.
    EXPECT_TRUE(Feed(Kind::Down, CloseButton()));
    RunOutTheCountdown();
    EXPECT_TRUE(Feed(Kind::Up, CloseButton()));
    // Pressed on the button, released away from it; pressed away, released on it.
    EXPECT_TRUE(Feed(Kind::Down, CloseButton()));
    EXPECT_TRUE(Feed(Kind::Up, overlay.layout().card.center()));
    EXPECT_TRUE(Feed(Kind::Down, {10.0f, 10.0f}));
    EXPECT_TRUE(Feed(Kind::Up, CloseButton()));
    Frame();
    EXPECT_TRUE(overlay.active());
    EXPECT_THAT(notes, IsEmpty());
    // The button's touch area reaches a little past its drawing.
    const Rect hit = overlay.layout().closeHit;
    EXPECT_TRUE(Click({hit.max.x - 1.0f, hit.min.y + 1.0f}));
    Frame();
    EXPECT_THAT(notes, ElementsAre("reward rewarded", "hidden rewarded"));
}

TEST_F(AdOverlayTest, TheGameGetsNoPointerInputWhileTheAdShows) {
    const Vec2 somewhere{270.0f, 300.0f};
    EXPECT_FALSE(Feed(Kind::Move, somewhere)) << "no ad: everything goes to the game";
    EXPECT_FALSE(Click(somewhere));
    Show(AdKind::Interstitial);
    EXPECT_TRUE(Feed(Kind::Move, somewhere)) << "a hovering mouse included";
    EXPECT_TRUE(Feed(Kind::Down, somewhere, 1));
    EXPECT_TRUE(Feed(Kind::Move, somewhere, 1));
    EXPECT_TRUE(Feed(Kind::Up, somewhere, 1));
    // A press on the overlay when the ad closes by itself stays the overlay's to its release:
    // the game never saw it go down.
    EXPECT_TRUE(Feed(Kind::Down, somewhere, 2));
    net.CloseShowing(false);
    Frame();
    EXPECT_FALSE(overlay.active());
    EXPECT_TRUE(Feed(Kind::Move, somewhere, 2));
    EXPECT_TRUE(Feed(Kind::Up, somewhere, 2));
    EXPECT_FALSE(Feed(Kind::Move, somewhere, 2));
}

TEST_F(AdOverlayTest, APressTheGameHeldWhenTheAdCameUpEndsInTheGame) {
    const Vec2 aim{200.0f, 400.0f};
    EXPECT_FALSE(Feed(Kind::Down, aim, 0));
    Show(AdKind::Rewarded);
    EXPECT_FALSE(Feed(Kind::Move, aim, 0)) << "the game's drag goes on to its release";
    EXPECT_TRUE(Feed(Kind::Down, aim, 1)) << "a new finger is the overlay's";
    EXPECT_FALSE(Feed(Kind::Up, aim, 0));
    EXPECT_TRUE(Feed(Kind::Up, aim, 1));
    EXPECT_TRUE(Feed(Kind::Move, aim, 0)) << "released: the mouse's hover is the overlay's again";
}

TEST_F(AdOverlayTest, LayoutStaysInsideTheScreenAtAnySize) {
    const Vec2 screens[] = {{540, 1170}, {1080, 1920}, {320, 480}, {1920, 1080}, {200, 200}};
    Show(AdKind::Interstitial);
    for (Vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        overlay.Update(net, 0.0, screen);
        const AdOverlay::Layout& l = overlay.layout();
        const auto inside = [](const Rect& inner, const Rect& outer) {
            return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y &&
                   inner.max.x <= outer.max.x && inner.max.y <= outer.max.y;
        };
        EXPECT_EQ(l.screen, (Rect{{0, 0}, screen}));
        EXPECT_TRUE(inside(l.card, l.screen));
        EXPECT_NEAR(l.card.center().x, screen.x * 0.5f, 0.5f);
        EXPECT_NEAR(l.card.center().y, screen.y * 0.5f, 0.5f);
        EXPECT_TRUE(inside(l.closeButton, l.card));
        EXPECT_TRUE(inside(l.closeButton, l.closeHit));
        EXPECT_TRUE(inside(l.progress, l.card));
        EXPECT_GT(l.closeButton.width(), 0.0f);
    }
}

}  // namespace
