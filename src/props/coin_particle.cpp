/*
 * Carries the object to the HUD icon's position with a tween and adds one coin to the game's count
 * when the tween ends. MoveToIcon returns at once; the routine it starts waits for the flight,
 * pays, and then recycles the object.
 */
#include "props/coin_particle.h"

#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "flow/game_manager.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "ui/ui_manager.h"

void CoinParticle::MoveToIcon() { StartRoutine(AnimateMove()); }

Routine CoinParticle::AnimateMove() {
    // Both ends are read once: an icon that moves during the flight is not followed.
    const Vec3 start = transform().position();
    // Without a HUD or an icon the target stays at the start, so the coin sits out the flight in
    // place and is still paid.
    Vec3 target = start;
    if (UIManager* hud = UIManager::Instance.get())
        if (hud->coinIcon) target = hud->coinIcon->transform.position();
    world().TraceEvent("coin_flight", {{"from", {start.x, start.y}}, {"to", {target.x, target.y}}});
    Ref<SceneObject> self(&object());
    RoutineHandle flight = MagicLerp::Vector3Lerp(
        start, target, CustomCurve::SlopeUpEasyIn(kFlightTime, 2),
        [self](Vec3 p) {
            // The callback tests its own Ref, so a step that runs after the object is gone moves
            // nothing.
            if (self) self->transform.SetPosition(p);
            return p;
        },
        *this);
    co_await flight;
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->IncrementCoins();
        world().TraceEvent("coin_paid", {{"coins", gm->GetCoins()}, {"levelCoins", gm->levelCoins}});
    }
    world().Recycle(&object());
}

void CoinParticle::Describe(TypeBuilder<CoinParticle>& type) {
    type.Doc("The HUD's flying coin: flies to the coin icon in 0.7 s and pays one coin on arrival")
        .Method("MoveToIcon", &CoinParticle::MoveToIcon, "Starts the flight to the HUD's coin icon");
}
