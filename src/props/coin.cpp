#include "props/coin.h"

#include "flow/game_manager.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "ui/ui_manager.h"

void Coin::Start() {
    const Vec3 p = transform().position();
    world().TraceEvent("coin_spilled", {{"x", p.x}, {"y", p.y}, {"z", p.z}});
    StartRoutine(CashIn());
}

Routine Coin::CashIn() {
    co_await WaitForSeconds(Random::Range(kMinDelay, kMaxDelay));
    // Where the coin has rolled to, not where it was spilled.
    const Vec3 p = transform().position();
    UIManager* hud = UIManager::Instance.get();
    SceneObject* flying = hud ? hud->SpawnCoinParticle(p) : nullptr;
    world().TraceEvent("coin_cashed_in", {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"flying", flying != nullptr}});
    // Without a HUD to fly to (a run without the main scene, a HUD without its flying coin)
    // the coin is paid at once rather than lost.
    if (!flying)
        if (GameManager* gm = GameManager::Instance.get()) gm->IncrementCoins();
    world().Recycle(&object());
}

void Coin::Describe(TypeBuilder<Coin>& type) {
    type.Doc(
        "A physical coin (on the coin template): 0.9 to 2.2 s after it appears it flies to the HUD's coin "
        "counter, which pays it on arrival");
}
