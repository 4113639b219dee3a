/*
 * Runs the advert services through their public calls and checks the results by callback, count
 * and observer. The tests pass in lambdas that write to local counters or vectors, so a callback
 * that runs twice, or not at all, shows up as a wrong total. The public Show calls of AdService
 * report to the observer and put a once-only guard around the callback before a kind's own Do
 * method gets it. MakeAdService picks the kind by name.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/ad_service.h"
#include "platform/services/ad_service_factory.h"
#include "platform/services/analytics_log.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/no_ad_service.h"

namespace {

// Every observed call as one line, "Name {args}", in order.
struct CallLog {
    std::vector<std::string> lines;
    // The lambda keeps a bare pointer to this log, so the log must stay in place while a service
    // may still call the observer. dump() sorts the keys, which makes whole lines comparable.
    ServiceObserver Observer() {
        return [this](std::string_view call, const nlohmann::json& args) {
            lines.push_back(std::string(call) + " " + args.dump());
        };
    }
};

TEST(InstantAdService, InterstitialClosesInsideTheCall) {
    InstantAdService ads;
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    ads.ShowInterstitial([&] { ++closed; }, 2.5f, true);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ads.GetCounts().interstitials, 2);
}

TEST(InstantAdService, RewardedOutcomeFollowsTheSettings) {
    struct Case {
        bool available;
        bool earnedSetting;
        bool expectedEarned;
    };
    const Case cases[] = {
        {false, true, false},  // nothing to show earns nothing
        {false, false, false},
        {true, true, true},
        {true, false, false},  // closed early
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "available " << c.available << ", earned " << c.earnedSetting);
        InstantAdService ads;
        ads.SetRewardedAvailable(c.available);
        ads.SetRewardedEarned(c.earnedSetting);
        EXPECT_EQ(ads.IsRewardedVideoAvailable(), c.available);
        std::vector<bool> outcomes;
        ads.ShowRewardedVideo([&](bool earned) { outcomes.push_back(earned); });
        // Comparing the whole vector checks two things at once: the outcome, and that the callback
        // ran exactly once before the call returned.
        EXPECT_EQ(outcomes, std::vector<bool>{c.expectedEarned});
        // The one check is the direct question above. Showing the video adds none, and a show is
        // counted even when nothing was available.
        EXPECT_EQ(ads.GetCounts().rewardedChecks, 1);
        EXPECT_EQ(ads.GetCounts().rewardedVideos, 1);
    }
}

TEST(InstantAdService, DefaultsToNoRewardedAdvert) {
    InstantAdService ads;
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
}

TEST(InstantAdService, CountsAndRemembersTheReports) {
    InstantAdService ads;
    EXPECT_EQ(ads.LastStartedBuildIndex(), -1);
    ads.GameStarted(3);
    ads.GameStarted(4);
    ads.GameFinished(true, 0);
    ads.OpenSettingsPanel();
    const InstantAdService::Counts& counts = ads.GetCounts();
    EXPECT_EQ(counts.gamesStarted, 2);
    EXPECT_EQ(counts.gamesFinished, 1);
    EXPECT_EQ(counts.settingsPanels, 1);
    EXPECT_EQ(counts.interstitials, 0);
    EXPECT_EQ(ads.LastStartedBuildIndex(), 4);
    EXPECT_TRUE(ads.LastFinishedWon());
    EXPECT_EQ(ads.LastFinishedScore(), 0);
    ads.ResetCounts();
    EXPECT_EQ(ads.GetCounts().gamesStarted, 0);
}

TEST(InstantAdService, HeldAdvertsCloseWhenTheTestSays) {
    InstantAdService ads;
    ads.SetRewardedAvailable(true);
    ads.SetHoldAdverts(true);
    std::vector<std::string> events;
    ads.ShowInterstitial([&] {
        events.push_back("interstitial");
        // Asked for from inside a closing callback: held for the next round.
        ads.ShowInterstitial([&] { events.push_back("second interstitial"); });
    });
    ads.ShowRewardedVideo([&](bool earned) { events.push_back(earned ? "earned" : "not earned"); });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ads.HeldAdverts(), 2);

    ads.SetRewardedEarned(false);  // decided when the advert closes
    // The return value is the number closed in this round. Two were waiting, and the
    // interstitial's callback asks for a third while the round runs. That one is left over, so
    // HeldAdverts gives 1 and events holds the first two, in the order they were asked for.
    EXPECT_EQ(ads.CloseHeldAdverts(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial", "not earned"}));
    EXPECT_EQ(ads.HeldAdverts(), 1);

    // Switching holding off does not release an advert already held: the next call still finds one
    // to close.
    ads.SetHoldAdverts(false);
    EXPECT_EQ(ads.CloseHeldAdverts(), 1);
    EXPECT_EQ(events.back(), "second interstitial");
    EXPECT_EQ(ads.CloseHeldAdverts(), 0);
}

TEST(NoAdService, SkipsInterstitialsAndHasNoRewardedAdvert) {
    NoAdService ads;
    bool closed = false;
    ads.ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    std::vector<bool> outcomes;
    ads.ShowRewardedVideo([&](bool earned) { outcomes.push_back(earned); });
    EXPECT_EQ(outcomes, std::vector<bool>{false}) << "closes at once, unearned";
    ads.OpenSettingsPanel();  // nothing to open, nothing breaks
}

TEST(AdService, ObserverSeesEveryCallInOrder) {
    // The same script through both kinds the program makes: the instant one has a rewarded
    // advert ready, watched to the end; the one without adverts has none.
    struct Case {
        const char* kind;
        const char* available;
        const char* earned;
    };
    const Case cases[] = {{"instant", "true", "true"}, {"none", "false", "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<AdService> ads = MakeAdService(c.kind);
        ASSERT_NE(ads, nullptr);
        CallLog log;
        ads->SetObserver(log.Observer());
        // The callbacks write to the same log as the observer, so the comparison also fixes their
        // place: the closing is reported first, then the caller's callback runs.
        ads->ShowInterstitial([&] { log.lines.push_back("callback"); });
        ads->IsRewardedVideoAvailable();
        ads->ShowRewardedVideo([&](bool) { log.lines.push_back("callback"); });
        ads->GameStarted(3);
        ads->GameFinished(false, 0);
        ads->OpenSettingsPanel();
        // Keys come out sorted, so score stands before won although GameFinished takes won first.
        // A ShowInterstitial without a delay is reported with -1.0.
        const std::vector<std::string> expected = {
            R"(ShowInterstitial {"delay":-1.0,"force":false})",
            "InterstitialClosed {}",
            "callback",
            std::string(R"(IsRewardedVideoAvailable {"available":)") + c.available + "}",
            "ShowRewardedVideo {}",
            std::string(R"(RewardedVideoClosed {"earned":)") + c.earned + "}",
            "callback",
            R"(GameStarted {"buildIndex":3})",
            R"(GameFinished {"score":0,"won":false})",
            "OpenSettingsPanel {}",
        };
        EXPECT_EQ(log.lines, expected);

        ads->SetObserver(nullptr);
        ads->GameStarted(4);  // no observer: nothing to call
        EXPECT_EQ(log.lines.size(), expected.size());
    }
}

TEST(AdService, EmptyCallbacksAreAllowed) {
    InstantAdService ads;
    ads.SetRewardedAvailable(true);
    CallLog log;
    ads.SetObserver(log.Observer());
    ads.ShowInterstitial(nullptr);
    ads.ShowRewardedVideo(nullptr);
    EXPECT_EQ(log.lines.size(), 4u);  // the shows and the closings are still reported
}

// A faulty kind that reports every advert closed twice.
class TwiceClosingAds final : public AdService {
protected:
    // The callback arrives here already wrapped by the base class, so the second call meets the
    // guard and not the caller.
    void DoShowInterstitial(ClosedCallback onClosed, float, bool) override {
        onClosed();
        onClosed();
    }
    bool DoIsRewardedVideoAvailable() override { return true; }
    // The first call says earned and the second, through a copy, says not earned, so the recorded
    // outcome tells which of the two got through.
    void DoShowRewardedVideo(RewardCallback onClosed) override {
        RewardCallback copy = onClosed;  // copies share the guard
        onClosed(true);
        copy(false);
    }
};

TEST(AdService, ACallbackRunsAtMostOnce) {
    std::vector<std::string> warnings;
    // The sink belongs to Log as a whole and refers to the local vector, so it has to be taken out
    // again before the test returns.
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    TwiceClosingAds ads;
    int closed = 0;
    std::vector<bool> outcomes;
    ads.ShowInterstitial([&] { ++closed; });
    ads.ShowRewardedVideo([&](bool earned) { outcomes.push_back(earned); });
    Log::SetSink(nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(MakeAdService, KnowsInstantAndNoneOnly) {
    struct Case {
        const char* kind;
        bool instant;
        bool none;
    };
    // Names match exactly: a capital letter or a trailing space is enough to get neither service.
    const Case cases[] = {
        {"instant", true, false}, {"none", false, true},     {"simulated", false, false},
        {"", false, false},       {"Instant", false, false}, {"none ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<AdService> ads = MakeAdService(c.kind);
        // dynamic_cast of a null pointer gives null, so a kind without a service reads as false in
        // both columns.
        EXPECT_EQ(dynamic_cast<InstantAdService*>(ads.get()) != nullptr, c.instant);
        EXPECT_EQ(dynamic_cast<NoAdService*>(ads.get()) != nullptr, c.none);
        if (ads) {
            EXPECT_EQ(ads->GetAnalyticsLog(), nullptr) << "no data folder, no analytics file";
        }
    }
}

TEST(MakeAdService, ADataFolderGivesTheAnalyticsFile) {
    // No report is made, so nothing is opened and the folder need not exist: the check is on how
    // the path is put together.
    std::unique_ptr<AdService> ads = MakeAdService("none", std::filesystem::path("/some/data"));
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->GetAnalyticsLog(), nullptr);
    EXPECT_EQ(ads->GetAnalyticsLog()->File(), std::filesystem::path("/some/data/analytics.jsonl"));
}

}  // namespace
