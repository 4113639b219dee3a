#pragma once
// The explosive crate: on any hard impact (relative speed above about 3.87 m/s) except from
// the harmless layer (10) it bursts into its pre-cut pieces and blasts everything grabbable
// around it, the player included.

#include <string>
#include <vector>

#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "props/pieces.h"

class Collider;

class ExplosiveBox final : public Component {
public:
    /// Squared relative speed (m²/s²) at or below which an impact does not set it off.
    static constexpr float kExplodeSqrSpeed = 15.0f;
    /// Objects on this layer never set it off.
    static constexpr int kHarmlessLayer = 10;

    /// The pieces: rigid bodies on inactive child objects.
    Pieces childRBs;
    /// Strength of the blast.
    float explosionForce = 10;
    /// Radius of the blast, metres.
    float explosionRadius = 5;
    /// Blast effect spawned where the crate was.
    TemplateRef particlesToSpawn;
    /// Set when the explosion starts.
    bool isExploding = false;

    void OnCollisionEnter(const Collision& collision) override;
    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ExplosiveBox>& type);

private:
    void Explode(const std::string& by);
    std::vector<Collider*> found_;
};
