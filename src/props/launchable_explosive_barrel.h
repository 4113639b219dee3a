#pragma once
// The explosive barrel: harmless until armed (SetupExplosion, bound in level data, for
// example to a prop's throw or a first impact); once armed, the next hard impact from
// anything (relative speed above about 3.87 m/s) blasts everything grabbable around it.

#include <vector>

#include "platform/assets/template.h"
#include "platform/core/component.h"

class Collider;

class LaunchableExplosiveBarrel final : public Component {
public:
    /// Squared relative speed (m²/s²) at or below which an impact does not set it off.
    static constexpr float kExplodeSqrSpeed = 15.0f;

    /// Strength of the blast.
    float explosionForce = 10;
    /// Radius of the blast, metres.
    float explosionRadius = 5;
    /// Blast effect spawned where the barrel was.
    TemplateRef particlesToSpawn;
    /// Set when the explosion starts.
    bool isExploding = false;
    /// Set by SetupExplosion; until then impacts do nothing.
    bool canExplode = false;

    /// Arms the barrel; again has no further effect.
    void SetupExplosion();
    void OnCollisionEnter(const Collision& collision) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<LaunchableExplosiveBarrel>& type);

private:
    void Explode(const std::string& by);
    std::vector<Collider*> found_;
};
