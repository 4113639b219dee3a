/*
 * Runs a particle effect from a cycle clock. Play rewinds the clock and Update advances it through
 * Simulate, which first ages and moves the living particles, then calls Emit for the bursts that
 * are due and for the continuous rate. Stop ends only the emission, so Simulate goes on until the
 * last particle dies. ColorOf and SizeOf derive the current look from a particle's age without
 * changing the particle.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"
#include "anim/base/quat.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/sprite_library.h"
#include "platform/core/type_registry.h"

float ParticleSystem::Rand01() {
    // Zero means not yet seeded. Xorshift would stay at zero for good, hence the forced low bit;
    // from a nonzero state it never returns to zero, so seeding happens once.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(object().id() * 2654435761u) | 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

Vec3 ParticleSystem::RandomDirection(Vec3 axis, float halfAngleDeg) {
    // Uniform over the spherical cap of the given half angle around `axis`.
    float cosMax = std::cos(Mathf::Clamp(halfAngleDeg, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Equal steps in z cover equal areas of a sphere, so a uniform z gives an even spread. A half
    // angle of 60 degrees draws z between 0.5 and 1; 180 degrees covers the whole sphere.
    float z = 1 - Rand01() * (1 - cosMax);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    float phi = 2 * Mathf::PI * Rand01();
    Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
    return Quat::FromToRotation({0, 0, 1}, axis) * local;
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    // Simulate walks the bursts with an index that only moves forward within a cycle, so they must
    // be in time order. Particles from an earlier run are kept.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // Bursts at time 0 go out at once, so a Play in this frame shows in this frame.
    Simulate(0);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
    Vec3 origin = transform().position();
    Vec3 axis = transform().TransformDirection(emitDirection.Normalized().SqrLength() > 0 ? emitDirection.Normalized()
                                                                                          : Vec3::Up());
    // Particles beyond maxParticles are dropped, not postponed: with 290 alive and a limit of 300,
    // a burst of 20 adds 10.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vec3 dir = RandomDirection(axis, spreadAngle);
        // The cube root fills the ball evenly; without it the particles would crowd at the centre.
        // A draw of 0.125 lands at half the radius.
        p.position = origin + RandomDirection(Vec3::Up(), 180) * (shapeRadius * std::cbrt(Rand01()));
        p.velocity = dir * (startSpeed * (1 - variation * Rand01()));
        // The floor keeps the lifetime above zero, because ColorOf and SizeOf divide by it.
        p.lifetime = std::max(0.01f, startLifetime * (1 - variation * Rand01()));
        p.size = startSize * (1 - variation * Rand01());
        p.rotation = 360 * Rand01();
        p.spin = spinSpeed * (Rand01() * 2 - 1);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!IsAlive()) return;
    Simulate(Time::deltaTime());
    // Tested after the step, so the object goes in the same update in which its last particle
    // dies.
    if (destroyWhenDone && !IsAlive()) world().Destroy(&object());
}

void ParticleSystem::Simulate(float dt) {
    // Age and move the particles out already.
    const float g = 9.81f * gravityModifier;
    // Drag of 2 over a 0.1 s step keeps 0.8 of the speed. The clamp stops a long step from
    // reversing the motion.
    float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!playing_) return;

    time_ += dt;
    // A looping cycle shorter than a frame would emit its bursts many times per frame.
    const float cycle = looping ? std::max(duration, 0.05f) : duration;
    // Each pass handles one cycle, so a long frame loses no bursts. With a cycle of 1 s and the
    // clock at 1.2, bursts up to 1 s go out, then the clock becomes 0.2 and the next cycle's
    // bursts up to 0.2 s follow. Bursts timed after the cycle's end never fire.
    while (playing_) {
        float cycleEnd = std::min(time_, cycle);
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleEnd) Emit(bursts[nextBurst_++].count);
        if (time_ < cycle) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        // Subtracting keeps the overshoot, so repeated cycles do not drift.
        time_ -= cycle;
        nextBurst_ = 0;
    }
    if (rateOverTime > 0) {
        // The fraction is carried between steps: 2.5 due emits 2 and leaves 0.5, so the next 2.5
        // emits 3.
        emitCarry_ += rateOverTime * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

Rgba ParticleSystem::ColorOf(const Particle& p) const {
    Rgba c = p.color;
    if (fadeOut) c.a *= 1 - Mathf::Clamp01(p.age / p.lifetime);
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // With endSize 0.5, a particle at half its life is drawn at 0.75 of its own size.
    return p.size * Mathf::LerpUnclamped(1, endSize, Mathf::Clamp01(p.age / p.lifetime));
}

const std::shared_ptr<Sprite>& ParticleSystem::sprite() {
    // A fallback sprite is kept until spriteName changes; if "circle" is not found either, each
    // call searches again.
    if (!sprite_ || spriteFor_ != spriteName) {
        spriteFor_ = spriteName;
        sprite_ = SpriteLibrary::Get().Find(spriteName);
        if (!sprite_) sprite_ = SpriteLibrary::Get().Find("circle");
    }
    return sprite_;
}

// Both elements are checked even if the first fails, so one read can report two errors. The target
// is written only when both are valid.
bool FieldCodec<ParticleSystem::Burst>::Read(ParticleSystem::Burst& v, const Json& j, LoadContext& c) {
    if (!j.is_array() || j.size() != 2) {
        c.Error("expected a burst [time in seconds, count]");
        return false;
    }
    ParticleSystem::Burst b;
    bool ok = true;
    {
        PathPart part(c, JsonIndex(0));
        if (!FieldCodec<float>::Read(b.time, j[0], c)) ok = false;
        else if (b.time < 0) {
            c.Error("a burst's time is at least 0 s");
            ok = false;
        }
    }
    {
        PathPart part(c, JsonIndex(1));
        if (!FieldCodec<int>::Read(b.count, j[1], c)) ok = false;
        else if (b.count < 0) {
            c.Error("a burst's count is at least 0");
            ok = false;
        }
    }
    if (ok) v = b;
    return ok;
}

// Data names equal the member names, except "sprite", which sets spriteName.
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
    type.Doc("Billboard particles emitted in bursts and continuously from the object, living in world space")
        .Field("duration", &ParticleSystem::duration, "Length of one emission cycle", Unit::kSeconds, Range{0, 3600})
        .Field("looping", &ParticleSystem::looping, "Start a new cycle after each one")
        .Field("playOnAwake", &ParticleSystem::playOnAwake, "Play when the object becomes active")
        .Field("startLifetime", &ParticleSystem::startLifetime, "Life of a particle", Unit::kSeconds, Range{0, 3600})
        .Field("startSpeed", &ParticleSystem::startSpeed, "Speed of a new particle", Unit::kMetresPerSecond,
               Range{0, 10000})
        .Field("startSize", &ParticleSystem::startSize, "Size of a new particle", Unit::kMetres, Range{0, 10000})
        .Field("startColor", &ParticleSystem::startColor, "Colour of a new particle")
        .Field("variation", &ParticleSystem::variation, "Lifetime, speed and size vary down by up to this fraction",
               Range{0, 1})
        .Field("gravityModifier", &ParticleSystem::gravityModifier, "Gravity pulling the particles down",
               Unit::kGravities, Range{-100, 100})
        .Field("drag", &ParticleSystem::drag, "Fraction of speed lost per second", Unit::kPerSecond, Range{0, 1000})
        .Field("rateOverTime", &ParticleSystem::rateOverTime, "Particles emitted per second while playing",
               Unit::kPerSecond, Range{0, 100000})
        .Field("bursts", &ParticleSystem::bursts, "Timed bursts of each cycle, [time in s, count] each")
        .Field("emitDirection", &ParticleSystem::emitDirection, "Local direction of emission")
        .Field("spreadAngle", &ParticleSystem::spreadAngle, "Half angle of the emission cone (180: every way)",
               Unit::kDegrees, Range{0, 180})
        .Field("shapeRadius", &ParticleSystem::shapeRadius, "Particles start within this distance of the centre",
               Unit::kMetres, Range{0, 100000})
        .Field("endSize", &ParticleSystem::endSize, "Size multiplier reached at the end of a particle's life",
               Range{0, 1000})
        .Field("fadeOut", &ParticleSystem::fadeOut, "Alpha falls to 0 over a particle's life")
        .Field("spinSpeed", &ParticleSystem::spinSpeed, "Largest spin, with a random sign", Unit::kDegreesPerSecond,
               Range{0, 100000})
        .Field("maxParticles", &ParticleSystem::maxParticles, "Most particles alive at once", Range{0, 100000})
        .Field("sprite", &ParticleSystem::spriteName, "Name of a built-in sprite")
        .Field("destroyWhenDone", &ParticleSystem::destroyWhenDone, "Destroy the object once stopped and empty")
        .Method("Play", &ParticleSystem::Play, "Starts (or restarts) emission from the beginning of a cycle")
        .Method("Stop", &ParticleSystem::Stop, "Stops emitting; particles already out live their life");
}
