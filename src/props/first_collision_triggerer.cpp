/*
 * Turns collisions into a one-time event. Awake prepares a squared speed threshold,
 * OnCollisionEnter filters by layer, latch and speed before it raises the bound calls, and
 * Describe exposes the settings to data.
 */
#include "props/first_collision_triggerer.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"

// Squared once at creation, so changing minimumTriggerVelocity afterwards does not move the
// threshold used below.
void FirstCollisionTriggerer::Awake() { sqrMinimumTriggerVelocity_ = minimumTriggerVelocity * minimumTriggerVelocity; }

void FirstCollisionTriggerer::OnCollisionEnter(const Collision& collision) {
    if (!layersThatCanTriggerThis.Contains(collision.layer) || hasCollided) return;
    // Comparing squares avoids a square root. With a minimum of 2 the threshold is 4: an impact at
    // exactly 2 is refused, one at 2.1 (4.41) passes.
    if (collision.relativeVelocity.SqrLength() <= sqrMinimumTriggerVelocity_) return;
    // Latched before the calls go out, so a collision reported while they run is already refused.
    hasCollided = true;
    world().TraceEvent("first_collision",
                       {{"name", object().name()},
                        {"by", collision.gameObject ? collision.gameObject->name() : std::string("?")},
                        {"speed", collision.relativeVelocity.Length()}});
    onFirstCollision.Invoke();
}

void FirstCollisionTriggerer::Describe(TypeBuilder<FirstCollisionTriggerer>& type) {
    type.Doc(
            "Raises onFirstCollision once, on the first impact faster than minimumTriggerVelocity from one of "
            "layersThatCanTriggerThis")
        .Field("minimumTriggerVelocity", &FirstCollisionTriggerer::minimumTriggerVelocity,
               "Relative speed at or below which an impact does not trigger", Unit::kMetresPerSecond, AtLeast(0.1))
        .Field("layersThatCanTriggerThis", &FirstCollisionTriggerer::layersThatCanTriggerThis,
               "Only objects on these layers trigger it (default: every layer)")
        .Field("onFirstCollision", &FirstCollisionTriggerer::onFirstCollision, "Calls made once, at the trigger");
}
