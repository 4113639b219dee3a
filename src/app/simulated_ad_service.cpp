/*
 * Plays a pretend advert inside the game's own UI: a backdrop, some labels and a countdown that
 * hold the game at time scale 0 until they close. The service's entry points first check that no
 * advert is showing, then go through Show, which builds the objects and hands the callback to a
 * SimulatedAdvert. That component counts down, and both ways of ending, running out and the close
 * button, meet in Finish.
 */
#include "app/simulated_ad_service.h"

#include <cmath>
#include <string>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace {

RectTransform* Place(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pos) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

Text* Label(World& w, SceneObject* parent, const char* name, Vec2 pos, Vec2 size, float fontSize, std::string s) {
    SceneObject* o = w.CreateObject(name, parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
    Text* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = Rgba::White();
    t->SetText(std::move(s));
    return t;
}

}  // namespace

// Counts in unscaled time, because Show has set the time scale to 0 and scaled time would stand
// still. Rounding up shows 3 for 2.3 seconds left, and 0 appears only once the time is up.
void SimulatedAdvert::Update() {
    if (finished_) return;
    remaining -= Time::unscaledDeltaTime();
    if (countdown) countdown->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining)))));
    if (remaining <= 0) Finish(true);
}

void SimulatedAdvert::Close() { Finish(false); }

// finished_ lets the first ending win, so the callback runs at most once even if a click on the
// close button and the end of the countdown fall together.
void SimulatedAdvert::Finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    // Give the game its time back unless it changed the scale itself meanwhile.
    if (paused_ && Time::timeScale() == 0) Time::SetTimeScale(savedTimeScale_);
    // Moved into a local so that the call does not depend on this component after Destroy. It
    // comes last, when the time scale has been dealt with.
    auto cb = std::move(onClosed);
    world().Destroy(&object());
    if (cb) cb(watched);
}

SimulatedAdvert* SimulatedAdService::Show(const char* title, float seconds, bool rewarded,
                                          std::function<void(bool)> onClosed) {
    if (!world()) {
        // Outside a world nothing can show: the advert closes at once, unwatched.
        onClosed(false);
        return nullptr;
    }
    World& w = *world();
    SceneObject* root = w.CreateObject("SimulatedAdvert");
    w.DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 10000;  // over every screen of the game

    SceneObject* back = w.CreateObject("Backdrop", root);
    // Anchored to opposite corners with no extra size or offset, so it fills the parent.
    Place(back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->AddComponent<UiImage>()->color = Rgba{0.08f, 0.09f, 0.14f, 0.96f};

    Label(w, root, "Title", {0, 360}, {1000, 160}, 96, title);
    Label(w, root, "Note", {0, 200}, {1000, 100}, 44,
          rewarded ? "Watch to the end to earn the reward" : "The game goes on when it closes");
    Text* count = Label(w, root, "Countdown", {0, -80}, {600, 300}, 240, "");

    auto* advert = root->AddComponent<SimulatedAdvert>();
    advert->remaining = seconds;
    advert->rewarded = rewarded;
    advert->countdown = count;
    advert->onClosed = std::move(onClosed);
    // Must be read before SetTimeScale(0) below, or Finish would restore 0 and the game would stay
    // frozen.
    advert->savedTimeScale_ = Time::timeScale();
    advert->paused_ = true;
    Time::SetTimeScale(0);

    if (rewarded) {
        SceneObject* close = w.CreateObject("Close", root);
        Place(close, {1, 1}, {1, 1}, {220, 120}, {-150, -110});
        close->AddComponent<UiImage>()->color = Rgba{0.35f, 0.35f, 0.4f, 1};
        Label(w, close, "Label", {0, 0}, {220, 120}, 48, "CLOSE");
        // The button's listener holds a Ref and tests it, so a click after the advert has gone
        // does nothing.
        Ref<SimulatedAdvert> ref(advert);
        close->AddComponent<Button>()->onClick.AddListener([ref] {
            if (ref) ref->Close();
        });
    }
    showing_ = advert;
    return advert;
}

// The cap runs from the close of the last interstitial. With a cap of 60 and a close at 100, a
// request at 130 calls back at once and one at 160 shows. force skips the cap, but not the check
// for an advert already showing.
void SimulatedAdService::DoShowInterstitial(ClosedCallback onClosed, float /*delay*/, bool force) {
    double now = Time::unscaledTime();
    if (showing() || (!force && now - lastInterstitialClosed_ < interstitialCapSeconds)) {
        onClosed();
        return;
    }
    Show("ADVERT", interstitialSeconds, false, [this, onClosed = std::move(onClosed)](bool) {
        // Noted before the callback, so a request made from inside it already meets the cap.
        lastInterstitialClosed_ = Time::unscaledTime();
        onClosed();
    });
}

// A request made while another advert is up is answered with false at once, so no reward is
// earned.
void SimulatedAdService::DoShowRewardedVideo(RewardCallback onClosed) {
    if (showing()) {
        onClosed(false);
        return;
    }
    Show("REWARDED ADVERT", rewardedSeconds, true,
         [onClosed = std::move(onClosed)](bool watched) { onClosed(watched); });
}

void SimulatedAdService::DoOpenSettingsPanel() {
    // The publisher's own panel: nothing to set in the stand-in but a note that it opened.
    if (showing()) return;
    Show("ADVERT SETTINGS", 2, false, [](bool) {});
}
