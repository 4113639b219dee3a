/*
 * Draws two different bonuses for a level and lets the player earn either through a rewarded
 * advert. LevelBonusUI loads the records in Awake, listens for newly registered levels from Start,
 * and in Setup hands one record to each BonusButtonUI. From there a button works alone: it shows
 * its record, plays the advert and, on a reward, passes the bonus to LevelProgress and tells the
 * screen to change its closing label. The records are shared and read-only, so buttons and screen
 * can hold the same ones.
 */
#include "ui/level_bonus_ui.h"

#include "platform/assets/resources.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/level_progress.h"

namespace {
constexpr const char* kNoThanks = "NO THANKS";
constexpr const char* kGo = "GO";

/// The world's advert service, or null (no offer then; a tap answers "not earned").
AdService* Adverts(const Component& c) { return c.world().Get<AdService>(); }
}  // namespace

// ---- BonusData ----------------------------------------------------------------------------------

void BonusData::Describe(TypeBuilder<BonusData>& type) {
    type.Doc("A bonus offered before a level for a rewarded advert (a record under LevelBonuses)")
        .Field("bonusType", &BonusData::bonusType, "The bonus granted", kRequired)
        .Field("text", &BonusData::text, "The text shown on the button", kRequired)
        .Field("illustrationSprite", &BonusData::illustrationSprite, "The picture shown on the button", kRequired);
}

// ---- LevelBonusUI -------------------------------------------------------------------------------

void LevelBonusUI::Awake() { loadedBonuses = Resources::LoadAll<BonusData>(kFolder); }

void LevelBonusUI::Start() {
    // Never unsubscribed: the screen lives as long as the main scene.
    if (LevelProgress* levels = LevelProgress::Current.get()) {
        Ref<LevelBonusUI> self(this);
        loadedToken_ = levels->NewLevelFinishedLoadingEvent().Subscribe([self](int index) {
            if (self) self->Setup(index);
        });
        // A level that registered before this subscription will not be announced to it, so the
        // current one is handled directly. If the event follows as well, Setup just draws a fresh
        // pair.
        Setup(levels->CurrentBuildIndex());
    }
}

void LevelBonusUI::Setup(int index) {
    // Build indexes 0 and 1 get no offer.
    if (index <= 1) return;
    AdService* ads = Adverts(*this);
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    // Two different bonuses need at least two records. The checks all come before the first
    // change, so a refused offer leaves panel and buttons as they were.
    if (loadedBonuses.size() < 2 || !button1 || !button2) return;
    if (SceneObject* p = panel.get()) p->SetActive(true);
    // A copy of the list, so that removing the first draw leaves loadedBonuses whole for the next
    // level.
    std::vector<std::shared_ptr<const BonusData>> pool = loadedBonuses;
    const int first = Random::Range(0, static_cast<int>(pool.size()));
    button1->SetupFromData(pool[static_cast<size_t>(first)]);
    pool.erase(pool.begin() + first);
    // The pool is one shorter now, and so is the range. With five records, a first draw of 1
    // leaves records 0, 2, 3 and 4; a second draw of 1 then picks record 2, and the same record
    // can't come up twice.
    const int second = Random::Range(0, static_cast<int>(pool.size()));
    button2->SetupFromData(pool[static_cast<size_t>(second)]);
    // Put back for each offer, since a bonus taken in an earlier one left the label at GO.
    if (Text* t = goText.get()) t->SetText(kNoThanks);
    world().TraceEvent("bonus_offer", {{"phase", "shown"},
                                       {"index", index},
                                       {"first", BonusName(button1->current()->bonusType)},
                                       {"second", BonusName(button2->current()->bonusType)}});
}

void LevelBonusUI::Close() {
    // Traced only when the panel was showing, so closing twice records one event.
    if (SceneObject* p = panel.get(); p && p->activeSelf()) world().TraceEvent("bonus_offer", {{"phase", "closed"}});
    if (SceneObject* p = panel.get()) p->SetActive(false);
}

void LevelBonusUI::UpdateText() {
    if (Text* t = goText.get()) t->SetText(kGo);
}

// Reads the panel's own state, so there is no separate flag to keep in step; false without a
// panel.
bool LevelBonusUI::isOpen() const { return panel && panel->activeSelf(); }

void LevelBonusUI::Describe(TypeBuilder<LevelBonusUI>& type) {
    type.Doc("The bonus offer before a level: two bonuses for rewarded adverts, then GO")
        .Field("panel", &LevelBonusUI::panel, "The offer panel", kRequired)
        .Field("button1", &LevelBonusUI::button1, "The first bonus button", kRequired)
        .Field("button2", &LevelBonusUI::button2, "The second bonus button", kRequired)
        .Field("goText", &LevelBonusUI::goText, "The closing button's label", kRequired)
        .Method("Setup", &LevelBonusUI::Setup, "Offers two bonuses for the level with this build index")
        .Method("Close", &LevelBonusUI::Close, "Hides the offer")
        .Method("UpdateText", &LevelBonusUI::UpdateText, "The closing button reads GO");
}

// ---- BonusButtonUI ------------------------------------------------------------------------------

void BonusButtonUI::SetupFromData(const std::shared_ptr<const BonusData>& data) {
    if (!data) return;
    if (Text* t = text.get()) t->SetText(data->text);
    if (UiImage* i = illustration.get()) i->sprite = data->illustrationSprite;
    if (UiImage* b = background.get()) b->color = kOffered;
    // Undoes what a taken bonus did to this button in an earlier offer; the colour and the glow
    // are reset for the same reason.
    if (Button* b = button.get()) b->interactable = true;
    currentBonusData = data;
    if (SceneObject* g = glow.get()) g->SetActive(false);
}

void BonusButtonUI::WatchAdToValidate() {
    if (!currentBonusData) return;
    world().TraceEvent("bonus_offer", {{"phase", "advert"}, {"bonus", BonusName(currentBonusData->bonusType)}});
    Ref<BonusButtonUI> self(this);
    auto answered = [self](bool earned) {
        if (!self || !self->currentBonusData) return;
        const char* name = BonusName(self->currentBonusData->bonusType);
        // A refusal changes nothing on the button: it stays blue and tappable, and the player may
        // try again.
        if (!earned) {
            self->world().TraceEvent("bonus_offer", {{"phase", "declined"}, {"bonus", name}});
            return;
        }
        if (UiImage* b = self->background.get()) b->color = kTaken;
        // A taken bonus can't be tapped again, so one offer grants it once per button.
        if (Button* b = self->button.get()) b->interactable = false;
        if (SceneObject* g = self->glow.get()) g->SetActive(true);
        if (LevelProgress* levels = LevelProgress::Current.get()) levels->AddBonus(self->currentBonusData->bonusType);
        self->world().TraceEvent("bonus_offer", {{"phase", "taken"}, {"bonus", name}});
        if (LevelBonusUI* offer = self->levelBonusUI.get()) offer->UpdateText();
    };
    // With no service the tap is answered as not earned at once, which takes the same path as a
    // declined advert.
    if (AdService* ads = Adverts(*this)) ads->ShowRewardedVideo(answered);
    else answered(false);
}

// The glow alone is not marked required: a button works without one, since both places that switch
// it test for null first.
void BonusButtonUI::Describe(TypeBuilder<BonusButtonUI>& type) {
    type.Doc("One bonus on offer before a level: its text and picture; a rewarded advert grants it")
        .Field("glow", &BonusButtonUI::glow, "Shown once the bonus is taken")
        .Field("text", &BonusButtonUI::text, "The bonus's text", kRequired)
        .Field("illustration", &BonusButtonUI::illustration, "The bonus's picture", kRequired)
        .Field("background", &BonusButtonUI::background, "The button's background, blue then green", kRequired)
        .Field("button", &BonusButtonUI::button, "The tappable button", kRequired)
        .Field("levelBonusUI", &BonusButtonUI::levelBonusUI, "The offer screen", kRequired)
        .Method("WatchAdToValidate", &BonusButtonUI::WatchAdToValidate, "Plays a rewarded advert for the bonus");
}
