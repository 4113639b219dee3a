// The finish line: the player's first entry wins the level (OnGameEnded, then LevelComplete),
// shows a support phrase at 70 % of the screen height and starts the letters: 0.55 s, then one
// letter every 0.13 s, each tinted from the chosen gradient at index / n, each falling only
// once its own growth has ended.

#include "props_fixture.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "props/finish_zone.h"
#include "props/letters.h"

// Checks the ending on a finish line put together in code, with no walking into a trigger: Build
// makes the letters, the zone and a tagged player, and the tests then call Entered themselves. The
// zone answers at once with trace lines and the game's state, while the letters need frames to run
// before their objects show anything. Build has to come first in a test, since zone, letters and
// player are null until it has run.
class FinishLineTest : public PropsTest {
protected:
    FinishZone* zone = nullptr;
    Letters* letters = nullptr;
    SceneObject* player = nullptr;
    // Kept in creation order, so row[i] is the letter expected to start at 0.55 + 0.13 * i and to
    // take the gradient at i / n.
    std::vector<SceneObject*> row;

    // Also the end time of the growth curve set in Build, so a letter's fall is expected this long
    // after it is shown.
    static constexpr float kGrowTime = 0.3f;

    /// A finish line whose Letters hold `n` letters built as the ending builds them.
    void Build(int n, std::vector<Gradient> gradients) {
        LoadMain();
        SceneObject* holder = world.CreateObject("Letters");
        for (int i = 0; i < n; ++i) {
            SceneObject* l = world.CreateObject("Letter" + std::to_string(i), holder);
            l->AddComponent<MeshRenderer>();
            world.CreateObject("Back", l)->AddComponent<MeshRenderer>();
            l->AddComponent<ParticleSystem>()->playOnAwake = false;
            // Kinematic, with its collider off and the object inactive: the tests time a letter by
            // watching these states flip, so a letter built active would count as shown on the
            // first frame.
            l->AddComponent<Rigidbody>()->isKinematic = true;
            l->AddComponent<BoxCollider>()->SetEnabled(false);
            l->SetActive(false);
            row.push_back(l);
        }
        letters = holder->AddComponent<Letters>();
        letters->gradients = std::move(gradients);
        letters->curve = Curve::Linear(0, 0, kGrowTime, 1);
        letters->Awake();  // the letters are its children at creation, as in data
        SceneObject* line = world.CreateObject("FinishLine");
        line->AddComponent<BoxCollider>()->isTrigger = true;
        zone = line->AddComponent<FinishZone>();
        zone->letters = holder;
        player = world.CreateObject("PlayerRoot");
        player->SetTag("Player");
    }
    static Gradient RedToBlue() { return Gradient({{0, Rgba::Red()}, {1, Rgba::Blue()}}); }
};

TEST_F(FinishLineTest, OnlyThePlayersFirstEntryWinsTheLevel) {
    Build(2, {RedToBlue()});
    SceneObject* crate = world.CreateObject("Crate");
    // The crate carries no Player tag, so its entry must neither use up the single activation nor
    // leave a trace line.
    zone->Entered(*crate);
    EXPECT_FALSE(zone->hasBeenActivated);
    EXPECT_TRUE(TraceOf("game_ended").empty());
    zone->Entered(*player);
    zone->Entered(*player);
    EXPECT_TRUE(zone->hasBeenActivated);
    EXPECT_EQ(TraceOf("game_ended").size(), 1u);
    EXPECT_EQ(Game().state, GameManager::State::LevelComplete);
    std::vector<nlohmann::json> texts = TraceOf("floating_text");
    ASSERT_EQ(texts.size(), 1u);
    // The screen is 1080 by 1920, which puts the phrase at x = 540 and y = 1344.
    EXPECT_EQ(texts[0].value("y", 0.0), 0.7 * 1920);
    EXPECT_EQ(texts[0].value("x", 0.0), 0.5 * 1080);
    EXPECT_EQ(TraceOf("letters_appear").size(), 1u);
}

TEST_F(FinishLineTest, SixLettersPopUpOneAfterAnotherAndFallOnceGrown) {
    Build(6, {RedToBlue()});
    const double entered = Now();
    zone->Entered(*player);
    // -1 stands for "not seen yet", so the loop records the first frame of each change and leaves
    // it alone afterwards.
    std::vector<double> shown(6, -1), falls(6, -1);
    // The sixth letter starts at 0.55 + 5 * 0.13 = 1.2 s and has grown by 1.5 s, so 2.5 s covers
    // the whole row.
    while (Now() < entered + 2.5) {
        world.Frame(kDt);
        for (size_t i = 0; i < row.size(); ++i) {
            if (shown[i] < 0 && row[i]->activeSelf()) shown[i] = Now() - entered;
            if (falls[i] < 0 && !row[i]->GetComponent<Rigidbody>()->isKinematic) falls[i] = Now() - entered;
        }
    }
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i], 0.55 + 0.13 * static_cast<double>(i), 1.5 * kDt);
        EXPECT_GE(falls[i], shown[i] + kGrowTime - 1e-3) << "a letter falls only once it has grown";
        EXPECT_LE(falls[i], shown[i] + kGrowTime + 2 * kDt);
        EXPECT_TRUE(row[i]->GetComponent<BoxCollider>()->enabled());
        EXPECT_NEAR(row[i]->transform.localScale().x, Letters::kFullScale, 1e-4);
    }
    EXPECT_NEAR(shown.back(), 1.2, 1.5 * kDt) << "the last of six starts 1.2 s after the entry";
}

TEST_F(FinishLineTest, EachLetterTakesItsShareOfTheGradientFromItsStart) {
    Build(4, {RedToBlue()});
    zone->Entered(*player);
    // The last of four letters starts at 0.55 + 3 * 0.13 = 0.94 s and has grown by 1.24 s, so the
    // row is complete here.
    Step(1.5f);
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        // The divisor is the number of letters, not the last index: the shares are 0, 0.25, 0.5
        // and 0.75, and the last letter stops short of pure blue.
        const Rgba expected = RedToBlue().Evaluate(static_cast<float>(i) / 4);
        const Rgba c = row[i]->GetComponent<MeshRenderer>()->material()->color();
        EXPECT_NEAR(c.r, expected.r, 1e-5);
        EXPECT_NEAR(c.b, expected.b, 1e-5);
        const Rgba back = row[i]->children().front()->GetComponent<MeshRenderer>()->material()->color();
        EXPECT_EQ(back, c);
        EXPECT_EQ(row[i]->GetComponent<ParticleSystem>()->startColor, c);
    }
    EXPECT_EQ(row[0]->GetComponent<MeshRenderer>()->material()->color(), Rgba::Red()) << "the start colour";
}

TEST_F(FinishLineTest, WithoutLettersTheLevelIsStillWon) {
    Build(0, {RedToBlue()});
    zone->Entered(*player);
    EXPECT_EQ(TraceOf("game_ended").size(), 1u);
    EXPECT_EQ(TraceOf("floating_text").size(), 1u);
    // Just past the 0.55 s at which a first letter would start, so an empty trace means that no
    // letter ran and not that it was too early to look.
    Step(0.6f);
    EXPECT_TRUE(TraceOf("letter").empty());
}
