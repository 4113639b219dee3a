/*
 * Delays an animation by driving the animator's "speed" parameter. Start finds the animator and,
 * for a positive delay, runs a routine that sets the parameter to 0, waits, then sets it to the
 * chosen speed.
 */
#include "props/piston.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"

void Piston::Start() {
    animator = GetComponentInChildren<Animator>(true);
    if (delay > 0) StartRoutine(StartWithDelay());
}

Routine Piston::StartWithDelay() {
    // With a delay of 0.5 and a speed of 2, the parameter is 0 for half a second and then 2.
    if (animator) animator->SetFloat("speed", 0);
    co_await WaitForSeconds(delay);
    // Tested again because the animator may have gone during the wait.
    if (animator) animator->SetFloat("speed", speed);
    world().TraceEvent("piston_pumping", {{"piston", object().name()}, {"speed", speed}});
}

bool Piston::Validate(std::string& error) const {
    // The same lookup as in Start, so data that passes here gives Start an animator to find.
    if (GetComponentInChildren<Animator>(true)) return true;
    error = "animator: the piston has no Animator on it or below it to pump";
    return false;
}

void Piston::Describe(TypeBuilder<Piston>& type) {
    type.Doc(
            "A pumping piston: its template's Animator (on it or below it) does the pumping; the piston holds it still "
            "for delay seconds, then lets it run at speed")
        .Field("delay", &Piston::delay,
               "Time the piston stands still from its first frame; 0 or less: it pumps at once at the animator's own "
               "speed",
               Unit::kSeconds)
        .Field("speed", &Piston::speed, "The animator's \"speed\" once the delay is over", Range{0, 100});
}
