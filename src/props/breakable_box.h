#pragma once
// The coin box: breaks on any hard impact, except from objects on the harmless layer (10),
// into its pre-cut pieces, and spills minCoins..maxCoins coins times the level's coin
// multiplier. The gold box a completed board drops is one.

#include <string>

#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "props/pieces.h"

class BreakableBox final : public Component {
public:
    /// Squared relative speed (m²/s²) at or below which an impact does not break the box.
    static constexpr float kBreakSqrSpeed = 6.0f;
    /// Objects on this layer never break a box (its own pieces, coins).
    static constexpr int kHarmlessLayer = 10;
    /// Radius of the pieces' impulse, metres.
    static constexpr float kPiecesRadius = 10;

    /// The physical coin spawned for each coin paid.
    TemplateRef coinToSpawn;
    /// The pieces: rigid bodies on inactive child objects.
    Pieces childRBs;
    /// Multiplies the impact speed into the strength of the pieces' impulse.
    float forceModifier = 1;
    /// Fastest speed at which the physics pushes overlapping pieces apart, m/s.
    float maxDepenetrationVelocity = 10;
    /// Inclusive range of the coin count, before the multiplier.
    int minCoins = 0, maxCoins = 0;
    /// Set when the break starts; later impacts are ignored.
    bool isExploding = false;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    bool Validate(std::string& error) const override;

    /// Takes no action: the board calls it on the gold box right after dropping it.
    void Appear() {}

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<BreakableBox>& type);

private:
    void Break(Vec3 contactPosition, float explosionForce, const std::string& by);
};
