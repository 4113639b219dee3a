/*
 * Carries a prop through grab, approach, carry and release, and adds a one-time coin payout for
 * chest lids. AttachTo makes the body kinematic and starts Approach, which steps the prop to the
 * hand frame by frame and then sets `attached`; from there Update keeps it on the point. Release
 * and Drop clear that flag and hand the body back to the simulation. ChestLid reuses this path and
 * sends both of its triggers through StartPayout, whose flag lets a single Payout run. Payout
 * starts one SpawnCoin routine per coin.
 */
#include "characters/throwable_object.h"

#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace {
constexpr float kArrivedSqrDistance = 0.1f;  // m²: within about 0.32 m the prop is on the hand
constexpr float kThrowTransit = 0.09f;       // s on the transit layer after a throw
constexpr float kBlastScale = 25;            // blast strength per unit of force and kilogram
constexpr float kCoinOffset = 0.2f;          // m of scatter of a chest coin on each axis
constexpr float kCoinColliderOff = 0.5f;     // s a chest coin passes through everything
constexpr float kCoinMinLift = 0.5f, kCoinMaxLift = 1.5f;

// A null object gives the world origin, so the result needs no check but can be far from the
// scene's action.
Vec3 Where(const SceneObject* o) { return o ? o->transform.position() : Vec3::Zero(); }

/// Whether a template's root object carries a component whose type name passes `is`.
template <class Pred>
bool RootHas(const Template& t, Pred is) {
    const auto& root = t.root();
    auto it = root.find("components");
    // A root without a component list, or with one that is not an array, counts as having no
    // match.
    if (it == root.end() || !it->is_array()) return false;
    for (const auto& c : *it) {
        auto type = c.find("type");
        // The string check comes before the conversion, so an entry with a missing or non-text
        // type is skipped instead of raising a JSON error.
        if (type != c.end() && type->is_string() && is(type->template get<std::string>())) return true;
    }
    return false;
}
}  // namespace

// ---- ThrowableObject ----------------------------------------------------------------------------

void ThrowableObject::Awake() { rb = GetComponent<Rigidbody>(); }

void ThrowableObject::Start() { Initialize(); }

void ThrowableObject::Initialize() { rb = GetComponent<Rigidbody>(); }

void ThrowableObject::Update() {
    if (attached)
        if (SceneObject* point = attachPoint.get(); point && rb) {
            // The carried body is kinematic, so it is driven through the rigid body's move calls,
            // not by forces.
            rb->MovePosition(point->transform.position());
            rb->MoveRotation(point->transform.rotation());
        }
    // Runs every frame for free props too, not just for carried ones.
    SetPsychicTransform();
}

// The onGrab listeners run before `attachPoint` changes, so attachedTo() still gives them the
// previous point.
void ThrowableObject::AttachTo(SceneObject* playerAttachPoint) {
    onGrab.Invoke();
    attachPoint = playerAttachPoint;
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    world().TraceEvent("prop_grab", {{"prop", object().name()}});
    // Not kept: a throw or a drop does not stop the approach.
    StartRoutine(Approach());
}

Routine ThrowableObject::Approach() {
    object().SetLayer(kTransitLayer);
    for (;;) {
        // Both references are resolved again on each pass, because the hand point or the body may
        // be destroyed during the wait for the next frame.
        SceneObject* point = attachPoint.get();
        Rigidbody* body = rb.get();
        if (!point || !body) co_return;
        const Vec3 own = transform().position(), target = point->transform.position();
        // From 0.5 m away q is 0.25, so the prop moves 0.25 m; the next pass finds q = 0.0625,
        // below the limit, and ends the approach.
        const float q = (target - own).SqrLength();
        if (q <= kArrivedSqrDistance) {
            object().SetLayer(kGrabableLayer);
            // From here on Update does the following; until this is set, the prop is moved by this
            // routine alone.
            attached = true;
            co_return;
        }
        // The squared distance used as the step: from 1 m away the prop lands on the point at once.
        PlaceKinematic(*body, Vec3::MoveTowards(own, target, q));
        co_await WaitForNextFrame();
    }
}

void ThrowableObject::Release(Vec3 throwDirection) {
    onThrow.Invoke();
    // Cleared so that Update stops pulling the prop back to the hand after the throw.
    attached = false;
    StartRoutine(TransitAfterThrow());
    const Vec3 impulse = throwForce * throwDirection;
    if (Rigidbody* body = rb.get()) {
        // Must come before the impulse: a kinematic body does not respond to forces.
        body->isKinematic = false;
        body->AddForce(impulse, ForceMode::Impulse);
    }
    world().TraceEvent("prop_throw",
                       {{"prop", object().name()}, {"ix", impulse.x}, {"iy", impulse.y}, {"iz", impulse.z}});
}

Routine ThrowableObject::TransitAfterThrow() {
    object().SetLayer(kTransitLayer);
    co_await WaitForSeconds(kThrowTransit);
    object().SetLayer(kGrabableLayer);
}

// Unlike Release, this adds no impulse, calls no onThrow listeners and leaves the layer alone.
void ThrowableObject::Drop() {
    attached = false;
    if (Rigidbody* body = rb.get()) body->isKinematic = false;
    world().TraceEvent("prop_drop", {{"prop", object().name()}});
}

void ThrowableObject::ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) {
    Rigidbody* body = rb.get();
    if (!body) return;
    // The mass factor cancels when the impulse becomes velocity. With force 10, a 2 kg prop gets
    // strength 500 and a 4 kg prop 1000, which is 250 m/s for both before distance falloff. The 0
    // means no extra upward lift.
    body->AddExplosionForce(body->mass * explosionForce * kBlastScale, explostionPosition, explosionRadius, 0,
                            ForceMode::Impulse);
    world().TraceEvent("prop_blast", {{"prop", object().name()}});
}

// Reports the first missing part only; `error` is left untouched when the prop passes.
bool ThrowableObject::Validate(std::string& error) const {
    if (!GetComponent<Rigidbody>()) {
        error = "a thrown prop needs a Rigidbody on its own object";
        return false;
    }
    if (!GetComponent<Collider>()) {
        error = "a thrown prop needs a collider on its own object";
        return false;
    }
    return true;
}

void ThrowableObject::Describe(TypeBuilder<ThrowableObject>& type) {
    type.Doc("A prop the player's character picks up, carries over its head and throws; blasts send it flying")
        .Inherit<Grabable>()
        .Field("onGrab", &ThrowableObject::onGrab, "Called when the prop is grabbed")
        .Field("onThrow", &ThrowableObject::onThrow, "Called when the prop is thrown")
        .Method("Initialize", &ThrowableObject::Initialize, "Repeats the first-frame set-up")
        .Method("Drop", &ThrowableObject::Drop, "Stops following the hand and falls, with no impulse");
}

// ---- ChestLid -----------------------------------------------------------------------------------

void ChestLid::AttachTo(SceneObject* playerAttachPoint) {
    // The normal grab comes first, so the lid travels to the hand while the coins pour out.
    ThrowableObject::AttachTo(playerAttachPoint);
    StartPayout(numbeOfCoins, "grab");
}

void ChestLid::Activate() { StartPayout(numbeOfCoins, "psychic"); }

void ChestLid::StartPayout(int amount, const char* how) {
    if (hasSpawnedCoins) return;
    // Set before the routine starts, so a second grab or pull during a long payout is refused as
    // well.
    hasSpawnedCoins = true;
    StartRoutine(Payout(amount, how));
}

Routine ChestLid::Payout(int amount, const char* how) {
    if (ParticleSystem* ps = chestParticles.get()) ps->Play();
    Level* level = LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
    // The multiplier is read once, so a later change does not affect a running payout. With 40
    // coins and a multiplier of 3, 120 coins appear over 120 frames; without a level the factor is
    // 1.
    const int m = level ? level->coinsMultiplier : 1;
    world().TraceEvent("chest_payout", {{"chest", object().name()}, {"coins", m * amount}, {"by", how}});
    for (int i = 0; i < m * amount; ++i) {
        // Each coin has its own routine, so the half-second collider waits overlap and do not hold
        // up the next coin.
        StartRoutine(SpawnCoin());
        co_await WaitForNextFrame();
    }
}

Routine ChestLid::SpawnCoin() {
    const float ox = Random::Range(-kCoinOffset, kCoinOffset), oy = Random::Range(-kCoinOffset, kCoinOffset),
                oz = Random::Range(-kCoinOffset, kCoinOffset);
    const float px = Random::Range(-kCoinOffset, kCoinOffset), pz = Random::Range(-kCoinOffset, kCoinOffset);
    const float ax = static_cast<float>(Random::Range(0, 360)), ay = static_cast<float>(Random::Range(0, 360)),
                az = static_cast<float>(Random::Range(0, 360));
    SceneObject* coin =
        InstantiateReusable(coinToSpawn, Where(chestPosition.get()) + Vec3{ox, oy, oz}, Quat::Euler(ax, ay, az));
    // A coin that could not be created is not counted, so coinsSpawned() can stay below the traced
    // total.
    if (!coin) co_return;
    ++spawned_;
    // One factor scales all three axes, so it changes the strength but not the direction. With px
    // 0.1, pz -0.2 and r 1.5 the impulse is (0.15, 1.5, -0.3): mostly upward, with a slight
    // spread.
    const float r = Random::Range(kCoinMinLift, kCoinMaxLift);
    if (Rigidbody* body = coin->GetComponent<Rigidbody>()) body->AddForce({px * r, r, pz * r}, ForceMode::Impulse);
    // Held as a Ref because the coin may be destroyed during the wait below, which would leave a
    // raw pointer dangling.
    Ref<Collider> collider(coin->GetComponent<Collider>());
    if (!collider) co_return;
    // Coins start within 0.2 m of the same point on each axis; with colliders on they would
    // overlap and push each other apart.
    collider->SetEnabled(false);
    co_await WaitForSeconds(kCoinColliderOff);
    if (Collider* c = collider.get()) c->SetEnabled(true);
}

bool ChestLid::Validate(std::string& error) const {
    if (!ThrowableObject::Validate(error)) return false;
    const Template* coin = coinToSpawn.get();
    if (!coin) {
        error = "coinToSpawn: a chest needs the coin it pays out";
        return false;
    }
    const bool body = RootHas(*coin, [](const std::string& t) { return t == "Rigidbody"; });
    // Matches on the ending, so "BoxCollider" passes, while the bare word "Collider" fails the
    // length test.
    const bool collider = RootHas(
        *coin, [](const std::string& t) { return t.size() > 8 && t.compare(t.size() - 8, 8, "Collider") == 0; });
    if (!body || !collider) {
        error = "coinToSpawn: the coin " + coin->name() + " needs " +
                (!body && !collider ? "a Rigidbody and a collider"
                 : !body            ? "a Rigidbody"
                                    : "a collider") +
                " on its root object";
        return false;
    }
    if (!chestPosition) {
        error = "chestPosition: a chest needs the point its coins appear at";
        return false;
    }
    return true;
}

void ChestLid::Describe(TypeBuilder<ChestLid>& type) {
    type.Doc("The lid of a chest: grabbed or pulled by the psychic power, it pays out a shower of coins, once")
        .Inherit<ThrowableObject>()
        .Field("coinToSpawn", &ChestLid::coinToSpawn, "The physical coin paid out (a rigid body and a collider)",
               kRequired)
        .Field("numbeOfCoins", &ChestLid::numbeOfCoins, "Coins paid before the level's coin multiplier",
               Range{0, 10000})
        .Field("chestPosition", &ChestLid::chestPosition, "Where the coins appear", kRequired)
        .Field("chestParticles", &ChestLid::chestParticles, "Played when the payout starts")
        .Method("Activate", &ChestLid::Activate, "Pays out the coins, once (the psychic power's pull)");
}
