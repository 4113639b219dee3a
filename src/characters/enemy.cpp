/*
 * Runs an enemy as a machine around `state`, which decides what each frame, contact or blast may
 * do. Walking, it grabs the player by the back; Grab then starts ThrowAfterDelay, and enough taps
 * or a blast end that chain through PlayerEscape. Hard contacts and blasts turn it limp, and once
 * it has lain slow for long enough GetUp poses it back to Walking. Contacts of the body and of its
 * bones meet in OnBodyContact. Initialize must run before ToggleWalk, since it saves the walking
 * speed that ToggleWalk gives back.
 */
#include "characters/enemy.h"

#include "characters/emoji_spawner.h"
#include "characters/enemy_controller.h"
#include "characters/player.h"
#include "characters/ragdoll.h"
#include "control/custom_cam.h"
#include "control/new_joystick_controller.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "ui/ui_manager.h"

namespace {
constexpr float kDefeatedLinger = 3;  // seconds a defeated enemy stays before it goes
constexpr float kGrabReach = 0.2f;    // s
constexpr float kGrabHold = 0.3f;     // s
constexpr float kStandUp = 0.35f;     // s
// Compared with a squared length, so the limit is about 2.45 m/s: a contact at 3 m/s (9) knocks
// the enemy over, one at 2 m/s (4) does not.
constexpr float kKnockSqrSpeed = 6;   // m²/s²: harder contacts knock a walking enemy over
constexpr float kKnockPush = 0.8f;    // share of the contact's velocity given as an impulse
constexpr int kHarmlessLayer = 10;    // what is on it never knocks an enemy over
constexpr float kBlastRadius = 4;     // m
constexpr float kBlastForce = 0.2f;
constexpr float kBlastExplosionRadius = 10;
// Factors on the force handed to ApplyExplosion: a force of 0.2 becomes an impulse strength of 20
// for a walking enemy and 7 for one already down or getting up.
constexpr float kWalkingBlast = 100, kFallenBlast = 35;
constexpr float kBlastCoolDown = 0.3f;  // s during which further blasts do nothing
constexpr int kCoinsPerEnemy = 10;

/// The grab trigger: the box on the enemy's own object, or else the trigger box of one of its
/// children (where it can sit on a layer that meets only the player's back).
BoxCollider* GrabTrigger(SceneObject& own) {
    // A box on the enemy's own object wins whether or not it is a trigger; on a child only a
    // trigger box counts. Only direct children are searched, and the result may be null, which
    // SetCollider allows for.
    if (BoxCollider* b = own.GetComponent<BoxCollider>()) return b;
    for (int i = 0; i < own.transform.childCount(); ++i)
        if (BoxCollider* b = own.transform.GetChild(i)->object().GetComponent<BoxCollider>(); b && b->isTrigger)
            return b;
    return nullptr;
}

Level* CurrentLevel() { return LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr; }
// False when there is no level manager or no current level, so callers need no check of their own
// before asking for a bonus.
bool LevelHas(Level::Bonus b) {
    Level* l = CurrentLevel();
    return l && l->HasBonus(b);
}
}  // namespace

// ---- life ---------------------------------------------------------------------------------------

void Enemy::Awake() { Initialize(); }

void Enemy::Initialize() {
    ragdoll = GetComponent<Ragdoll>();
    rb = GetComponent<Rigidbody>();
    anim = GetComponent<Animator>();
    rootCollider = GrabTrigger(object());
    collisionCollider = GetComponent<CapsuleCollider>();
    if (SceneObject* parent = object().parentObject()) {
        board_ = parent->GetComponentInParent<Board>();
        controller = parent->GetComponentInParent<EnemyController>();
    }
    if (!board_) Log::Warning("Enemy " + object().name() + " stands on no board: it can never be counted off");
    if (EnemyController* c = controller.get()) {
        // The controller's speed moves into the enemy's own field and is zeroed at the source.
        // Running this again while the controller stands still would save 0, and ToggleWalk would
        // then start a walk without speed.
        moveSpeed = c->moveSpeed;
        c->moveSpeed = 0;  // stands still until its board wakes it
    }
    // The cast drops the fraction: a draw of 7.9 means 7 taps to break free. Drawn once here, so
    // the enemy keeps the same resistance for each grab.
    escapeResistance = static_cast<int>(Random::Range(escapeResistanceRange.x, escapeResistanceRange.y));
}

void Enemy::Update() {
    SetGrabbedTransform();
    SetPsychicTransform();
    // The two grabbing states move as well, which is how the enemy walks away while it holds the
    // player. A limp, carried, throwing or rising enemy is not moved by its controller.
    if (state == State::Walking || state == State::AnimatingGrab || state == State::Grabbing)
        if (EnemyController* c = controller.get()) c->Move();
    // The limit is a squared speed, so slow means below about 0.71 m/s. CheckSpeed counts such
    // frames in a row while Fallen and is what leads to GetUp.
    CheckSpeed(0.5f);
    // One press counts as one tap, wherever it lands on the screen. Every enemy sees it, and
    // Escape ignores it unless this one has its throw under way.
    if (Input::GetMouseButtonDown(0)) Escape();
}

std::string Enemy::TraceName() const {
    // Falls back to the enemy's own object when no root is set, so a trace always has a name. On a
    // board the name becomes "board/root", which tells apart enemies with equal names on different
    // boards.
    const SceneObject& root = rootObject ? *rootObject : object();
    const Board* b = board_.get();
    return b ? b->object().name() + "/" + root.name() : root.name();
}

void Enemy::ToggleWalk(bool walk) {
    EnemyController* c = controller.get();
    if (walk) {
        if (c) {
            if (roaming) c->StartRandomWalk();
            else c->attackPlayer = true;
            c->moveSpeed = moveSpeed;
        }
        // Scales the walk animation to the speed: 2.5 gives 1, and a speed of 5 gives 2.
        if (Animator* a = anim.get()) a->SetFloat("speed", moveSpeed / 2.5f);
    } else {
        if (c) {
            c->attackPlayer = false;
            c->moveSpeed = 0;
        }
        if (Animator* a = anim.get()) a->SetFloat("speed", 0);
    }
    // Traced only when the value changes, so repeated calls with the same argument leave one
    // event; the controller and the animator are set again each time.
    if (walking_ != walk) world().TraceEvent("enemy_walk", {{"enemy", [this] { return TraceName(); }}, {"walk", walk}});
    walking_ = walk;
}

void Enemy::SetCollider(bool solid, bool trigger) {
    if (CapsuleCollider* c = collisionCollider.get()) c->SetEnabled(solid);
    if (BoxCollider* b = rootCollider.get()) b->SetEnabled(trigger);
}

void Enemy::GoLimp() {
    // The ragdoll comes on first, then the enemy's own body is handed to the simulation. Callers
    // push the body after this call, because a kinematic body does not respond to forces.
    ActivateRagdoll();
    if (Rigidbody* body = rb.get()) body->isKinematic = false;
}

// ---- grabbing the player ------------------------------------------------------------------------

void Enemy::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("PlayerBack") || state != State::Walking) return;
    Transform* root = other.object().transform.root();
    Player* p = root ? root->object().GetComponentInChildren<Player>() : nullptr;
    // The player can be taken while walking or while carrying something. In any other state, such
    // as already being pulled to another enemy's hand, the contact is ignored, so two enemies
    // cannot hold the player at once.
    if (!p || (p->state != State::Walking && p->state != State::Grabbing)) return;
    // With the bonus the touch sets off the player's own explosion and no grab follows, even if
    // the level manager has no player to explode.
    if (LevelHas(Level::Bonus::Invincibility)) {
        if (auto* player = dynamic_cast<Player*>(LevelManager::Instance->currentPlayerComponent.get()))
            player->Explosion();
        return;
    }
    // Set before the routine starts, so a further trigger contact fails the Walking test above and
    // cannot start a second Grab.
    state = State::AnimatingGrab;
    // Comes before the player's state is overwritten, since the Grabbing state is the sign that
    // there is something to let go of.
    if (p->state == State::Grabbing) p->LetGo();
    p->state = State::AnimatingGrab;
    grabbedObject = p;
    world().TraceEvent("grab", {{"by", [this] { return TraceName(); }}, {"what", [p] { return p->TraceName(); }}});
    StartRoutine(Grab());
    if (GameManager* gm = GameManager::Instance.get()) gm->VibratePattern(3, 0.2f);
}

Routine Enemy::Grab() {
    if (CapsuleCollider* c = collisionCollider.get()) c->SetEnabled(false);
    if (auto* p = dynamic_cast<Player*>(grabbedObject.get()))
        if (NewJoystickController* pc = p->controller.get()) pc->canMove = false;
    // The bones are posed by Animate, so they must be kinematic; simulated, gravity and the joints
    // would pull against the blend.
    for (auto& part : upperBodyParts)
        if (Rigidbody* b = part.get()) b->isKinematic = true;
    if (EnemyController* c = controller.get()) c->StartRandomWalk();  // wanders off with its prey
    RoutineHandle reach = StartRoutine(Animate(grabPose.get(), LinearTo(kGrabReach), &upperBodyParts));
    co_await reach;
    if (EnemyController* c = controller.get()) c->SetRandomDirection(90);
    // Looked up again after the wait, because the object may have gone during the reach of 0.2 s.
    // The hold blend starts only once the player hangs on the hand.
    if (Grabable* g = grabbedObject.get()) g->AttachTo(handPoint.get());
    RoutineHandle hold = StartRoutine(Animate(holdPose.get(), LinearTo(kGrabHold), &upperBodyParts));
    co_await hold;
    state = State::Grabbing;
    if (UIManager* ui = UIManager::Instance.get()) ui->ToggleEscapeUI(true);
    // Opens the time in which taps count. Reach and hold take 0.2 + 0.3 = 0.5 s before this point,
    // and presses made during them are not counted towards breaking free.
    throwing_ = true;
    // Kept in a handle so that PlayerEscape can stop the pending throw.
    throwRoutine = StartRoutine(ThrowAfterDelay());
}

// Waits a random time within `throwDelay`, throws, then poses the whole body upright. Each stage
// is awaited, so the blend to standing cannot run at the same time as the throw's own poses.
Routine Enemy::ThrowAfterDelay() {
    co_await WaitForSeconds(Random::Range(throwDelay.x, throwDelay.y));
    if (Grabable* g = grabbedObject.get())
        world().TraceEvent("throw", {{"by", [this] { return TraceName(); }}, {"what", [g] { return NameOf(*g); }}});
    RoutineHandle t = StartRoutine(Throw(&upperBodyParts, throwMultiplier));
    co_await t;
    RoutineHandle stand = StartRoutine(Animate(standUpPose.get(), LinearTo(kStandUp), &wholeBodyParts));
    co_await stand;
    // Posing is over: the first upper body part stays kinematic as the fixed end, and the others
    // go back to the simulation. GetUp ends in the same way, so the order of `upperBodyParts` in
    // the data matters.
    for (size_t i = 0; i < upperBodyParts.size(); ++i)
        if (Rigidbody* b = upperBodyParts[i].get()) b->isKinematic = i == 0;
    if (EmojiSpawner* e = emojiSpawner.get()) e->HappyWithDelay(Random::Range(0.0f, 0.1f));
    currenEscape = 0;
    if (UIManager* ui = UIManager::Instance.get()) ui->ToggleEscapeUI(false);
    throwing_ = false;
    throwRoutine = {};
    if (!roaming)
        if (EnemyController* c = controller.get()) c->attackPlayer = true;
}

void Enemy::Escape() {
    if (!throwing_) return;
    ++currenEscape;
    // The meter's share: 3 taps of 8 fill it to 0.375. A resistance of 0 would divide by zero, so
    // it counts as full, and the first tap then frees the player.
    const float fill =
        escapeResistance > 0 ? static_cast<float>(currenEscape) / static_cast<float>(escapeResistance) : 1;
    world().TraceEvent("escape_tap",
                       {{"enemy", [this] { return TraceName(); }}, {"taps", currenEscape}, {"of", escapeResistance}});
    if (UIManager* ui = UIManager::Instance.get()) ui->UpdateEscapeMeter(fill);
    if (currenEscape >= escapeResistance) PlayerEscape(true);
}

// Ends the grip and leaves the enemy limp on the ground. Taps pass true and a blast passes false;
// the flag goes on to the player's own Escape.
void Enemy::PlayerEscape(bool explosion) {
    state = State::Fallen;
    GoLimp();
    if (auto* p = dynamic_cast<Player*>(grabbedObject.get())) p->Escape(explosion);
    currenEscape = 0;
    if (!roaming)
        if (EnemyController* c = controller.get()) c->attackPlayer = true;
    // Without this the delay could still run out and start a throw from an enemy that lies on the
    // ground.
    StopRoutine(throwRoutine);
    throwRoutine = {};
    throwing_ = false;
    object().SetLayer(kGrabableLayer);
    if (UIManager* ui = UIManager::Instance.get()) ui->ToggleEscapeUI(false);
    // Comes last, as the player is reached through this reference further up.
    grabbedObject.reset();
}

// ---- being thrown, knocked over, blasted --------------------------------------------------------

void Enemy::OnAttach() {
    if (CapsuleCollider* c = collisionCollider.get()) c->SetEnabled(false);
}

void Enemy::OnRelease() {
    if (EmojiSpawner* e = emojiSpawner.get()) e->SadWithDelay(Random::Range(0.3f, 0.65f));
    // Arms the blast: with the bonus, the next suitable contact after a release makes the enemy
    // explode in OnBodyContact.
    if (LevelHas(Level::Bonus::Explosions)) hasExploded = false;
}

void Enemy::OnCollisionEnter(const Collision& collision) { OnBodyContact(collision); }

// Takes contacts from the enemy's own body and, through RagdollContact, from its bones. One hit
// may arrive by both ways; the first changes `state` or `hasExploded`, so the second does not
// repeat the effect.
void Enemy::OnBodyContact(const Collision& collision) {
    const Vec3 v = collision.relativeVelocity;
    // Its own bones never knock a character over.
    if (SceneObject* other = collision.gameObject.get(); other && other->transform.IsChildOf(transform())) return;
    if (state == State::Walking && collision.layer != kHarmlessLayer && v.SqrLength() > kKnockSqrSpeed) {
        state = State::Fallen;
        world().TraceEvent("knocked_over",
                           {{"enemy", [this] { return TraceName(); }},
                            {"speed", v.Length()},
                            {"by", collision.gameObject ? collision.gameObject->name() : std::string("?")}});
        GoLimp();
        if (CapsuleCollider* c = collisionCollider.get()) c->SetEnabled(false);
        // Pushes along the contact's relative velocity: at 3 m/s the impulse is 0.8 × 3 = 2.4. It
        // must follow GoLimp, which makes the body respond to it.
        if (Rigidbody* body = rb.get()) body->AddForce(kKnockPush * v, ForceMode::Impulse);
        if (EmojiSpawner* e = emojiSpawner.get()) e->Sad();
    }
    // Tested after the knock-over, which may just have set Fallen, so one contact can both topple
    // an armed enemy and set it off. `hasExploded` then holds back further blasts until a release
    // arms it again.
    if (!hasExploded && state == State::Fallen && collision.layer != kTransitLayer) {
        Explosion();
        hasExploded = true;
    }
}

void Enemy::Explosion() {
    world().TraceEvent("enemy_explosion", {{"enemy", [this] { return TraceName(); }}});
    if (CustomCam* cam = CustomCam::Instance.get()) cam->Shake(2, 0.3f);
    if (ParticleSystem* ps = explosionPS.get()) ps->Play();
    const Vec3 at = transform().position();
    if (explosionFX) Instantiate(explosionFX, at, Quat::Identity());
    // Reaches grabbables within 4 m of the body. This method does not look at `hasExploded`, so a
    // direct call blasts each time.
    BlastGrabables(at, kBlastRadius, kBlastForce, kBlastExplosionRadius, found_);
}

void Enemy::ApplyExplosion(Vec3 explosionPosition, float explosionForce, float explosionRadius) {
    // A blast during the cool-down is dropped whole, with neither push nor change of state. This
    // also keeps two cool-down routines from overlapping.
    if (!canBeAffectedByExplosion) return;
    auto push = [&](float strength) {
        if (Rigidbody* body = rb.get())
            body->AddExplosionForce(explosionForce * strength, explosionPosition, explosionRadius, 0,
                                    ForceMode::Impulse);
    };
    auto sadLater = [this] {
        if (EmojiSpawner* e = emojiSpawner.get()) e->SadWithDelay(Random::Range(0.3f, 0.6f));
    };
    // What a blast does depends on the state: an upright or rising enemy falls, a fallen one is
    // only pushed, and one holding the player loses its grip without a push. The remaining states
    // are left as they are, but the cool-down starts for them too.
    switch (state.get()) {
        case State::Walking:
            state = State::Fallen;
            GoLimp();
            push(kWalkingBlast);
            sadLater();
            break;
        case State::GettingUp:
            state = State::Fallen;
            StopRoutine(animationRoutine);
            GoLimp();
            push(kFallenBlast);
            sadLater();
            break;
        case State::Fallen:
            push(kFallenBlast);
            break;
        case State::Grabbing:
            if (dynamic_cast<Player*>(grabbedObject.get())) PlayerEscape(false);
            break;
        default:
            break;
    }
    StartRoutine(ExplosionCoolDown());
}

Routine Enemy::ExplosionCoolDown() {
    canBeAffectedByExplosion = false;
    co_await WaitForSeconds(kBlastCoolDown);
    canBeAffectedByExplosion = true;
}

// ---- getting up, defeat, the psychic power -----------------------------------------------------

Routine Enemy::GetUp() {
    // Cleared so that the next fall counts its slow frames from zero.
    framesTooSlow = 0;
    state = State::GettingUp;
    // The body went limp under physics; standing, it is carried by its walking root again. Left
    // simulated, a body that was blasted while down drifts off on its own, out of the level.
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    // The body is set upright on the floor where it came to rest before the controller resets its
    // position, because that spot is where the walking root has to go.
    StandBodyUp();
    if (EnemyController* c = controller.get()) c->ResetPosition();
    object().SetLayer(kGrabableLayer);
    if (Ragdoll* r = ragdoll.get()) r->Toggle(false);
    SetCollider(true, true);
    RoutineHandle stand = StartRoutine(Animate(standUpPose.get(), LinearTo(kStandUp), &wholeBodyParts));
    co_await stand;
    for (size_t i = 0; i < upperBodyParts.size(); ++i)
        if (Rigidbody* b = upperBodyParts[i].get()) b->isKinematic = i == 0;
    // The animator stays off until the blend has ended, since it would write its own pose over the
    // bones. Only then does the state become Walking, so until that moment the enemy can neither
    // grab nor be knocked over by a contact.
    if (Animator* a = anim.get()) a->SetEnabled(true);
    state = State::Walking;
    if (Random::value() > 0.3f)
        if (EmojiSpawner* e = emojiSpawner.get()) e->AttackWithDelay(Random::Range(0.0f, 0.15f));
}

void Enemy::DestroyEnemy() {
    // The enemy stays in the world for 3 s after its defeat, so a second call can come in that
    // time; it must not spill coins again or count the enemy off its board twice.
    if (defeated_) return;
    defeated_ = true;
    world().TraceEvent("enemy_defeated", {{"enemy", [this] { return TraceName(); }}});
    Level* level = CurrentLevel();
    // A multiplier of 3 gives 30 coins; without a current level the count is 10.
    const int coins = (level ? level->coinsMultiplier : 1) * kCoinsPerEnemy;
    for (int i = 0; i < coins; ++i) SpawnCoin();
    if (EmojiSpawner* e = emojiSpawner.get()) e->Defeat();
    if (Board* b = board_.get()) {
        b->DecrementEnemies();
        b->RemoveEnemy(*this);
    }
    // While it lingers, its box can no longer start a grab and its capsule no longer blocks
    // anything.
    SetCollider(false, false);
    world().Destroy(&RootObject(), kDefeatedLinger);
}

void Enemy::SpawnCoin() {
    if (!coinToSpawn) return;
    const Vec3 p = transform().position();
    const float x = Random::Range(-0.2f, 0.2f), y = Random::Range(-0.2f, 0.2f), z = Random::Range(-0.2f, 0.2f);
    const float ax = static_cast<float>(Random::Range(0, 360)), ay = static_cast<float>(Random::Range(0, 360)),
                az = static_cast<float>(Random::Range(0, 360));
    SceneObject* coin = InstantiateReusable(coinToSpawn, p + Vec3{x, y, z}, Quat::Euler(ax, ay, az));
    if (!coin) return;
    // The push starts from the body's centre, so each coin flies off towards the side it was
    // placed on. Its offset is at most about 0.35 m, tiny beside the radius of 200.
    const float strength = Random::Range(2.0f, 4.0f);
    if (Rigidbody* body = coin->GetComponent<Rigidbody>())
        body->AddExplosionForce(strength, p, 200, 0.08f, ForceMode::Impulse);
}

void Enemy::InstantDestroy() { world().Destroy(&RootObject()); }

// Unlike GoLimp this leaves the enemy's own body kinematic: the bones hang loose while
// SetPsychicTransform can place the body. `state` is not changed here.
void Enemy::AttachToPsychicPower() {
    StopRoutine(animationRoutine);
    ActivateRagdoll();
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    if (CapsuleCollider* c = collisionCollider.get()) c->SetEnabled(false);
}

// ---- data -----------------------------------------------------------------------------------------

bool Enemy::Validate(std::string& error) const {
    const SceneObject* parent = object().parentObject();
    const EnemyController* walker = parent ? parent->GetComponentInParent<EnemyController>() : nullptr;
    if (!walker) {
        error = "an enemy needs its movement root: an EnemyController on an object above it";
        return false;
    }
    // In a bigger tree than its own template (a board, a scene), an enemy must stand on a board.
    if (walker->object().parentObject() && !parent->GetComponentInParent<Board>()) {
        error = "an enemy stands off any board: its walking root must lie under a Board";
        return false;
    }
    bool ok = CheckUpperBodyPoses(upperBodyParts, error);
    // The check stands before `&& ok` so that it runs even when the upper body poses have failed,
    // and `error` can report both.
    ok = CheckPoseFits(standUpPose, "standUpPose", wholeBodyParts, "wholeBodyParts", error) && ok;
    return ok;
}

void Enemy::Describe(TypeBuilder<Enemy>& type) {
    // Some texts below repeat constants from the top of the file: ten coins, 3 s and 4 m. They
    // must be changed together with them.
    type.Doc(
            "An enemy of the boards: chases or roams, grabs the player by its back and throws it; grabbed and "
            "thrown in turn, knocked over by hard contacts and blasts; counted off its board in the death zone")
        .Inherit<Character>()
        .Field("rootObject", &Enemy::rootObject, "The enemy's whole object tree, destroyed when it dies", kRequired)
        .Field("emojiSpawner", &Enemy::emojiSpawner, "The enemy's emoji reactions")
        .Field("throwDelay", &Enemy::throwDelay, "Range of the time it carries the player before throwing",
               Unit::kSeconds, Range{0, 60})
        .Field("throwMultiplier", &Enemy::throwMultiplier, "Force multiplier of its throw", Range{0, 100})
        .Field("escapeResistanceRange", &Enemy::escapeResistanceRange, "Range of the taps needed to break free",
               Range{0, 100})
        .Field("explosionPS", &Enemy::explosionPS, "Played when it explodes")
        .Field("explosionFX", &Enemy::explosionFX, "Blast effect spawned when it explodes")
        .Field("upperBodyParts", &Enemy::upperBodyParts, "The bones posed by grabbing and throwing")
        .Field("wholeBodyParts", &Enemy::wholeBodyParts, "The bones posed by standing up")
        .Field("roaming", &Enemy::roaming, "Walks at random instead of chasing the player")
        .Field("coinToSpawn", &Enemy::coinToSpawn, "The physical coin spilled (ten of them) when it is defeated")
        .Method("ToggleWalk", &Enemy::ToggleWalk, "Starts (true) or stops (false) walking")
        .Method("DestroyEnemy", &Enemy::DestroyEnemy, "Defeated: coins spill, counted off its board, gone 3 s later")
        .Method("InstantDestroy", &Enemy::InstantDestroy, "Gone at once, without coins or counting")
        .Method("Explosion", &Enemy::Explosion, "Blasts every grabbable within 4 m")
        .Method("AttachToPsychicPower", &Enemy::AttachToPsychicPower, "Taken by the psychic power");
}

// ---- bone contacts ------------------------------------------------------------------------------

void RagdollContact::Awake() {
    // The search starts at the parent and goes up, so the component can sit on a bone at any depth
    // below the enemy. Without an enemy above, contacts are ignored.
    if (SceneObject* parent = object().parentObject()) enemy_ = parent->GetComponentInParent<Enemy>();
}

void RagdollContact::OnCollisionEnter(const Collision& collision) {
    if (Enemy* e = enemy_.get()) e->OnBodyContact(collision);
}

void RagdollContact::Describe(TypeBuilder<RagdollContact>& type) {
    type.Doc("On a bone of an enemy: the bone's contacts count as the enemy's own (knock-overs, impact blasts)");
}
