// The bonus offer before a level, on its template as the game ships it: two different
// records on the buttons, an earned advert turning its button green with its glow and the
// closing label to "GO", a declined one changing nothing, and no offer where there is no
// level, no rewarded advert, or no adverts at all.

#include "screens_fixture.h"

#include "platform/assets/instantiate.h"
#include "platform/services/no_ad_service.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/level_bonus_ui.h"

namespace {

// Alpha is left out, so two colours that differ only in opacity count as the same here.
bool SameColor(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

class LevelBonusOfferTest : public ScreensFixture {
protected:
    // Owned by the instantiated object. SetUp's fatal assertions keep a test body from running
    // while it is still null.
    LevelBonusUI* offer = nullptr;

    void SetUp() override {
        // An advert is ready by default, so a test that expects no offer has to take that
        // condition away itself.
        ads.SetRewardedAvailable(true);
        std::string error;
        auto t = assets.LoadTemplate("templates/level_bonus_ui", error);
        ASSERT_TRUE(t) << error;
        std::vector<std::string> errors;
        SceneObject* root = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        ASSERT_TRUE(root && errors.empty()) << (errors.empty() ? "" : errors.front());
        offer = root->GetComponent<LevelBonusUI>();
        ASSERT_TRUE(offer);
        world.Frame(kDt);
        ASSERT_EQ(offer->bonuses().size(), 5u) << "a record for each bonus in LevelBonuses";
    }
    // Dereferenced without a check: `offer` is known to be set after SetUp, but the button
    // references on it are not asserted there.
    BonusButtonUI& First() { return *offer->first(); }
    BonusButtonUI& Second() { return *offer->second(); }
    std::string Label() { return offer->closeLabel()->text(); }
};

TEST_F(LevelBonusOfferTest, TheTwoButtonsNeverShowTheSameRecordAndEveryRecordComesUp) {
    std::set<std::string> seen;
    // Each round shows two of the five records. If pairs were drawn evenly, a given record would
    // be missed in all 40 rounds with a chance of 0.6^40, about one in a billion, so the final
    // count does not depend on luck. The build index cycles through 3 to 7.
    for (int i = 0; i < 40; ++i) {
        levels->Register(3 + i % 5, 2);
        ASSERT_TRUE(offer->isOpen());
        ASSERT_TRUE(First().current() && Second().current());
        EXPECT_NE(First().current(), Second().current());
        // Records are told apart by their text, so the count of five also needs five different
        // texts.
        seen.insert(First().current()->text);
        seen.insert(Second().current()->text);
        EXPECT_EQ(Label(), "NO THANKS");
        // Closing here means that the next round's isOpen() can only come from its own Register().
        offer->Close();
        EXPECT_FALSE(offer->isOpen());
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(LevelBonusOfferTest, AnEarnedAdvertTurnsItsButtonGreenAndTheLabelGoADeclinedOneChangesNothing) {
    levels->Register(3, 2);
    // Copied before any click, to compare with what the level receives once the advert is earned.
    const LevelBonus first = First().current()->bonusType;
    EXPECT_TRUE(SameColor(First().backgroundImage()->color, BonusButtonUI::kOffered)) << "blue on offer";
    EXPECT_FALSE(First().glowObject()->activeSelf());

    ads.SetRewardedEarned(false);
    // No frame runs between the click and the checks, so the advert's outcome has to reach the
    // button within Click().
    First().tapTarget()->Click();
    EXPECT_TRUE(SameColor(First().backgroundImage()->color, BonusButtonUI::kOffered));
    EXPECT_TRUE(First().tapTarget()->interactable) << "it can be tapped again";
    EXPECT_EQ(Label(), "NO THANKS");
    EXPECT_TRUE(levels->bonuses.empty());

    ads.SetRewardedEarned(true);
    First().tapTarget()->Click();
    EXPECT_TRUE(SameColor(First().backgroundImage()->color, BonusButtonUI::kTaken)) << "green once taken";
    EXPECT_FALSE(First().tapTarget()->interactable);
    EXPECT_TRUE(First().glowObject()->activeSelf());
    EXPECT_EQ(Label(), "GO");
    EXPECT_EQ(levels->bonuses, std::vector<LevelBonus>{first});
    EXPECT_TRUE(SameColor(Second().backgroundImage()->color, BonusButtonUI::kOffered)) << "the other stays on offer";
    EXPECT_TRUE(Second().tapTarget()->interactable);

    // Both can be taken, each for its own advert; a new level offers afresh.
    Second().tapTarget()->Click();
    EXPECT_EQ(levels->bonuses.size(), 2u);
    // No Close() comes first: registering a level must by itself reset the label, both buttons and
    // the glow.
    levels->Register(4, 2);
    EXPECT_EQ(Label(), "NO THANKS");
    EXPECT_TRUE(First().tapTarget()->interactable && Second().tapTarget()->interactable);
    EXPECT_FALSE(First().glowObject()->activeSelf());
}

TEST_F(LevelBonusOfferTest, NoOfferWithoutALevelARewardedAdvertOrAdvertsAtAll) {
    NoAdService adFree;
    // Index 3, an advert ready and the `ads` service would make an offer, as the tests above show;
    // each row spoils just one of these.
    const struct {
        const char* what;
        int index;
        bool ready;
        AdService* service;
    } cases[] = {{"build index 0", 0, true, &ads},
                 {"build index 1", 1, true, &ads},
                 {"no rewarded advert ready", 3, false, &ads},
                 {"ad-free play", 3, true, &adFree},
                 {"no advert service", 3, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ads.SetRewardedAvailable(c.ready);
        // Taken out for every row, even those that put it straight back, so that the row's service
        // is the only advert service in the world, or there is none when it is null.
        world.RemoveSystem(&ads);
        if (c.service) world.AddSystem(c.service);
        offer->Close();
        levels->Register(c.index, 2);
        EXPECT_FALSE(offer->isOpen());
        // `adFree` is local and dies before the fixture's world, so it must not stay registered.
        // Putting `ads` back restores the state the next row starts from.
        if (c.service) world.RemoveSystem(c.service);
        world.AddSystem(&ads);
    }
}

}  // namespace
