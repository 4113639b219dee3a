/*
 * Turns one hard impact into loose pieces, coins and a trace event, then removes the box. Awake
 * prepares the pieces' depenetration limit ahead of any break. OnCollisionEnter filters impacts
 * and lets one through to Break, which does the rest in order and destroys the object last.
 */
#include "props/breakable_box.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"
#include "props/coin_spill.h"

void BreakableBox::Awake() { SetPiecesDepenetration(childRBs, maxDepenetrationVelocity); }

void BreakableBox::OnCollisionEnter(const Collision& collision) {
    if (collision.layer == kHarmlessLayer || isExploding) return;
    const Vec3 v = collision.relativeVelocity;
    // Compares squares to spare a root for weak impacts: 2.4 m/s gives 5.76 and leaves the box
    // whole, 2.5 m/s gives 6.25 and breaks it.
    if (v.SqrLength() <= kBreakSqrSpeed) return;
    // Raised before Break, so another impact reported before the box is gone cannot pay the coins
    // twice.
    isExploding = true;
    const std::string by = collision.gameObject ? collision.gameObject->name() : std::string("?");
    Break(collision.contacts.front().point, v.Length() * forceModifier, by);
}

void BreakableBox::Break(Vec3 contactPosition, float explosionForce, const std::string& by) {
    // The pieces are children of this object, so they must be released before it is destroyed.
    const int pieces = ReleasePieces(childRBs, contactPosition, explosionForce, kPiecesRadius, false);
    const int multiplier = CurrentCoinsMultiplier();
    const Vec3 p = transform().position();
    const int coins = SpillCoins(coinToSpawn, p, multiplier, minCoins, maxCoins);
    world().TraceEvent("box_broken", {{"name", object().name()},
                                      {"by", by},
                                      {"pieces", pieces},
                                      {"coins", coins},
                                      {"multiplier", multiplier},
                                      {"x", p.x},
                                      {"y", p.y},
                                      {"z", p.z}});
    // Comes last because the steps above still read this object's name, transform and fields.
    world().Destroy(&object());
}

// Equal bounds pass and give a fixed count. The coin range is checked first, so a box with both
// faults reports that one.
bool BreakableBox::Validate(std::string& error) const {
    if (minCoins > maxCoins) {
        error = "minCoins, maxCoins: the fewest coins must not be more than the most";
        return false;
    }
    return ValidatePieces(*this, childRBs, "childRBs", error);
}

void BreakableBox::Describe(TypeBuilder<BreakableBox>& type) {
    // The 2.45 m/s in this text is the square root of kBreakSqrSpeed (6); change both together.
    type.Doc(
            "A coin box: a hard impact (relative speed above 2.45 m/s) from anything but the Harmless layer breaks "
            "it into its pieces and spills minCoins..maxCoins coins, times the level's coin multiplier")
        .Field("coinToSpawn", &BreakableBox::coinToSpawn, "The physical coin template (with a rigid body)", kRequired)
        .Field("childRBs", &BreakableBox::childRBs,
               "The pieces: rigid bodies on inactive child objects, released at the break", kRequired)
        .Field("forceModifier", &BreakableBox::forceModifier,
               "Multiplies the impact speed into the strength of the pieces' impulse", Range{0, 100})
        .Field("maxDepenetrationVelocity", &BreakableBox::maxDepenetrationVelocity,
               "Fastest speed at which overlapping pieces are pushed apart", Unit::kMetresPerSecond, AtLeast(0.1))
        .Field("minCoins", &BreakableBox::minCoins, "Fewest coins, before the multiplier", Range{0, 1000})
        .Field("maxCoins", &BreakableBox::maxCoins, "Most coins, before the multiplier", Range{0, 1000})
        .Method("Appear", &BreakableBox::Appear, "Called on the gold box as it is dropped; takes no action");
}
