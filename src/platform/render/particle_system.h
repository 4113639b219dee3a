#pragma once
// Particle effects: billboard sprites emitted in bursts and continuously from the object's
// position, each with a lifetime, a start speed along a cone around the object's emit
// direction, a size, the start colour, and gravity. Particles live in world space, so they
// stay where they were emitted when the object moves. They fade and shrink over their life
// as set.
//
// Particles vary by a private generator seeded from the object, so effects never change the
// shared game random sequence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/image.h"
#include "platform/core/type_registry.h"

class ParticleSystem : public Component {
public:
    /// `count` particles at `time` seconds into each cycle.
    struct Burst {
        float time = 0;
        int count = 10;
    };
    struct Particle {
        Vec3 position, velocity;      ///< metres, metres per second
        float age = 0, lifetime = 1;  ///< seconds
        float size = 1;               ///< metres
        float rotation = 0;           ///< degrees about the view axis
        float spin = 0;               ///< degrees per second
        Rgba color;
    };

    float duration = 1;               ///< length of one emission cycle, seconds
    bool looping = false;             ///< start a new cycle after each one
    bool playOnAwake = true;          ///< play when the object becomes active
    float startLifetime = 0.8f;       ///< seconds
    float startSpeed = 3;             ///< metres per second
    float startSize = 0.3f;           ///< metres
    Rgba startColor = Rgba::White();  ///< colour of newly emitted particles
    float variation = 0.3f;           ///< 0..1: lifetime, speed and size vary down by up to this fraction
    float gravityModifier = 0;        ///< multiples of 9.81 m/s² downwards
    float drag = 0;                   ///< fraction of speed lost per second
    float rateOverTime = 0;           ///< particles per second while playing
    std::vector<Burst> bursts;        ///< timed bursts of each cycle
    Vec3 emitDirection{0, 1, 0};      ///< local direction of emission
    float spreadAngle = 30;           ///< half angle of the emission cone, degrees (180: every way)
    float shapeRadius = 0.1f;         ///< particles start within this distance of the centre, metres
    float endSize = 1;                ///< size multiplier reached at the end of a particle's life
    bool fadeOut = true;              ///< alpha falls to 0 over a particle's life
    float spinSpeed = 0;              ///< largest spin, degrees per second, random sign
    int maxParticles = 300;
    std::string spriteName = "dust";  ///< SpriteLibrary name
    bool destroyWhenDone = false;     ///< destroy the object once stopped and empty

    /// Starts (or restarts) emission from the beginning of a cycle.
    void Play();
    /// Stops emitting; particles already out live their life.
    void Stop();
    /// Removes every particle now.
    void Clear() { particles_.clear(); }
    /// Emits `count` particles at once.
    void Emit(int count);
    /// Emitting.
    bool isPlaying() const { return playing_; }
    /// Emitting or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour of a particle now (start colour with the fade).
    Rgba ColorOf(const Particle& p) const;
    /// Size of a particle now, metres.
    float SizeOf(const Particle& p) const;
    const std::shared_ptr<Sprite>& sprite();

    void OnEnable() override;
    void Update() override;
    /// Advances by `dt` seconds (Update calls it with the frame time).
    void Simulate(float dt);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ParticleSystem>& type);

private:
    float Rand01();
    Vec3 RandomDirection(Vec3 axis, float halfAngleDeg);

    std::vector<Particle> particles_;
    std::shared_ptr<Sprite> sprite_;
    std::string spriteFor_;
    float time_ = 0, emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    uint32_t rng_ = 0;
};

template <>
struct FieldCodec<ParticleSystem::Burst> {
    static constexpr const char* kType = "burst [time, count]";
    /// [time, count]
    static bool Read(ParticleSystem::Burst& v, const Json& j, LoadContext& c);
    static Json Write(const ParticleSystem::Burst& v) { return Json::array({v.time, v.count}); }
};
