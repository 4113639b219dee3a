/*
 * Two fixtures over one base that registers the types and gathers log warnings. The bare world
 * loads the materials, adds its systems, then creates the catalogue, after which tests build
 * characters and look up skins in it. The whole-game fixture builds a run, attaches services and
 * input, starts it and steps frames until the first level is ready. Its other helpers read that
 * run, so they need a successful Start first.
 */
#include "skins_fixture.h"

#include "app/app.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/core/log.h"
#include "skins/skin_button_ui.h"
#include "skins/skin_manager.h"
#include "skins/skin_setter.h"
#include "skins/skins_ui.h"

namespace {
constexpr int kLevelOne = 3;
}

SkinsTest::SkinsTest() {
    // The constructor runs for each test, but a function-local static is initialised once per
    // process, so the types are registered a single time.
    static const bool registered = (RegisterAllTypes(), true);
    (void)registered;
    Log::SetEcho(false);
    Log::SetSink([this](Log::Level level, std::string_view m) {
        if (level == Log::Level::Warning) warnings.emplace_back(m);
    });
}

SkinsTest::~SkinsTest() {
    // The sink holds this fixture's address, so it has to be gone before the warnings vector is
    // destroyed.
    Log::SetSink(nullptr);
    Log::SetEcho(true);
}

bool SkinsTest::Warned(const std::string& part) const {
    for (const std::string& w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// ---- a bare world with the catalogue --------------------------------------------------------

SkinWorld::SkinWorld() {
    std::string error;
    EXPECT_TRUE(materials.LoadFile(std::string(SKINS_ASSETS_DIR) + "/materials.json", error)) << error;
    world.AddSystem(&materials);
    world.AddSystem(&assets);
    world.AddSystem(store.get());
    World::Scope scope(world);
    catalogue = world.CreateObject("Skins")->AddComponent<SkinManager>();
}

SkinSetter* SkinWorld::Character(float chance, bool isOnPlayer) {
    World::Scope scope(world);
    // Chance, owner flag and head are filled in while the batch is open, so the setter has them by
    // the time CommitBatch wakes it.
    world.BeginBatch();
    SceneObject* root = world.CreateObject(isOnPlayer ? "Player" : "Enemy");
    SceneObject* head = world.CreateObject("Head", root);
    head->transform.SetLocalPosition({0, 1.6f, 0});
    auto* setter = root->AddComponent<SkinSetter>();
    setter->chanceToHaveARandomSkin = chance;
    setter->isOnPlayer = isOnPlayer;
    setter->attachementPoints.push_back({SkinData::AttachmentPoint::Head, Ref<SceneObject>(head)});
    world.CommitBatch();
    return setter;
}

SkinRef SkinWorld::Skin(const std::string& identifier) {
    SkinRef skin = catalogue->GetSkin(identifier);
    EXPECT_TRUE(skin) << "no skin " << identifier;
    return skin;
}

// ---- the whole game --------------------------------------------------------------------------

ShopGame::~ShopGame() { run.reset(); }

// A failed ASSERT leaves this function only, not the calling test, so shop can still be null when
// it returns.
void ShopGame::Start(SettingsStore* on) {
    GameRunConfig config;
    config.assets = SKINS_ASSETS_DIR;
    config.screenWidth = screenWidth;
    config.screenHeight = screenHeight;
    run = std::make_unique<GameRun>(config);
    ASSERT_TRUE(run->ok()) << run->error();
    run->UseServices(on ? on : store.get(), &ads, &haptics);
    run->input().SetSource(&finger);
    std::string error;
    ASSERT_TRUE(run->Start(0, error)) << error;
    // Waits for three things together: the level's scene, a registered player setter and no
    // "Loading" object. At 60 frames a second, 300 frames cap this at five seconds of game time,
    // and the asserts below report a timeout.
    for (int i = 0;
         i < 300 && !(world().activeScene() == kLevelOne && Player() && world().FindObject("Loading") == nullptr); ++i)
        Frames(1);
    ASSERT_EQ(world().activeScene(), kLevelOne);
    ASSERT_NE(Player(), nullptr) << "the player's skin setter never registered";
    World::Scope scope(world());
    shop = world().FindFirst<SkinsUI>();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->skinButtonsDict.empty());
}

void ShopGame::Frames(int n) {
    for (int i = 0; i < n; ++i) run->Frame(1.0f / 60.0f);
}

SkinSetter* ShopGame::Player() {
    LevelManager* levels = world().SingletonOf<LevelManager>();
    // Null when there is no level manager, when no setter is registered yet, or when the
    // registered one is of another type.
    return levels ? dynamic_cast<SkinSetter*>(levels->currentPlayerSkinSetter.get()) : nullptr;
}

SkinRef ShopGame::Skin(const std::string& identifier) {
    SkinManager* catalogue = world().SingletonOf<SkinManager>();
    SkinRef skin = catalogue ? catalogue->GetSkin(identifier) : nullptr;
    EXPECT_TRUE(skin) << "no skin " << identifier;
    return skin;
}

SkinButtonUI& ShopGame::ButtonOf(const std::string& identifier) {
    SkinRef skin = Skin(identifier);
    // Buttons are keyed by the address of the skin record, and at() throws for a skin without a
    // button.
    return *shop->skinButtonsDict.at(skin.get());
}

int ShopGame::Coins() {
    GameManager* game = world().SingletonOf<GameManager>();
    // -1 marks a missing game manager, so it can't be mistaken for an empty purse.
    return game ? game->GetCoins() : -1;
}
