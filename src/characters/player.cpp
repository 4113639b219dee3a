/*
 * Drives the player's body through one cycle: search ahead, grab, carry while the finger is down,
 * throw when it lifts, fall and get up. Update polls these conditions each frame, and `state`
 * decides which may act, while the timed parts run as routines that move `state` on when they
 * finish. The body is a child of a movement root that the joystick controller moves; after a fall
 * or a carry the root must be brought back to the body before walking resumes. The level start,
 * the revive and the bonuses are handled here too.
 */
#include "characters/player.h"

#include <cmath>

#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "characters/emoji_spawner.h"
#include "characters/ragdoll.h"
#include "control/custom_cam.h"
#include "control/new_joystick_controller.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/services/ad_service.h"
#include "platform/tween/tween.h"
#include "ui/ui_manager.h"

namespace {
constexpr float kFallHeight = 0.3f;  // m: below this the character has dropped off the board
constexpr float kGrabReach = 0.15f;  // s, the reach before the object is attached
constexpr float kGrabHold = 0.2f;    // s, the lift into the hold pose
constexpr float kGetUpTime = 0.35f;  // s
constexpr float kAimLength = 1.5f;   // the aim line's length while carrying
constexpr float kBlastRadius = 4;    // m, what the player's blast reaches
constexpr float kBlastForce = 0.2f;
// Passed on to each reaction as its explosion radius; who is hit at all is decided by the 4 m
// above.
constexpr float kBlastExplosionRadius = 10;
constexpr float kCarryCameraDistance = 20, kWalkCameraDistance = 14, kPsychicCameraDistance = 16;

Vec3 MessagePoint() {
    // Centred across the screen, at 65% of its height: on a 1080 by 1920 screen this is (540,
    // 1248). The floor keeps x whole for odd widths.
    return {std::floor(static_cast<float>(Screen::width()) / 2), static_cast<float>(Screen::height()) * 0.65f, 0};
}

Level* CurrentLevel() { return LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr; }

EmojiSpawner* PlayerEmojis() {
    if (!LevelManager::Instance) return nullptr;
    return dynamic_cast<EmojiSpawner*>(LevelManager::Instance->currentPlayerEmojiSpawner.get());
}

/// A colour from hue, saturation and value (each 0..1; value above 1 allowed).
Rgba FromHsv(float h, float s, float v) {
    // Each channel is a clamped ramp over the hue circle. Hue 0 gives 2, 0 and -2, clamped to 1,
    // 0, 0, which is red; hue 0.5 gives -1, 1 and 1, which is cyan. Saturation then pulls the
    // channels towards 1 and value scales them, so cyan at value 0.24 ends as (0, 0.24, 0.24).
    float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    auto sat = [s, v](float c) { return ((std::clamp(c, 0.0f, 1.0f) - 1) * s + 1) * v; };
    return {sat(r), sat(g), sat(b), 1};
}
}  // namespace

// ---- life ---------------------------------------------------------------------------------------

void Player::Awake() {
    ragdoll = GetComponent<Ragdoll>();
    rb = GetComponent<Rigidbody>();
    anim = GetComponent<Animator>();
}

void Player::OnEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // The handlers hold a Ref and test it, so an event that arrives after the player is gone does
    // nothing. The tokens are kept for OnDisable, which needs them to unsubscribe.
    Ref<Player> self(this);
    startedToken_ = gm->OnGameStarted.Subscribe([self] {
        if (self) self->StartLevel();
    });
    endedToken_ = gm->OnGameEnded.Subscribe([self] {
        if (self) self->OnGameEnded();
    });
}

void Player::OnDisable() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->OnGameStarted.Unsubscribe(startedToken_);
        gm->OnGameEnded.Unsubscribe(endedToken_);
    }
    startedToken_ = endedToken_ = 0;
}

void Player::Start() { Initialize(); }

void Player::Initialize() {
    ragdoll = GetComponent<Ragdoll>();
    rb = GetComponent<Rigidbody>();
    anim = GetComponent<Animator>();
    // The search starts at the parent, as in Validate, so a controller on the body's own object
    // does not count.
    if (SceneObject* parent = object().parentObject())
        controller = parent->GetComponentInParent<NewJoystickController>();
    if (LevelManager* lm = LevelManager::Instance.get()) lm->currentPlayerComponent = this;
}

void Player::Update() {
    CheckGrabables();
    SetGrabbedTransform();
    // The button is polled as held or not, instead of waiting for the moment of release. A finger
    // lifted during the reach is therefore not missed: the throw starts at the first Update after
    // Grab has set Grabbing.
    if (!Input::GetMouseButton(0) && state == State::Grabbing) StartRoutine(ThrowAndAdjust());
    CheckSpeed(1.0f);
    CheckHeigth();
}

// ---- the start of the level ---------------------------------------------------------------------

void Player::StartLevel() {
    if (hasStarted) return;
    Ref<Player> self(this);
    auto afterAdvert = [self] {
        // The advert may close much later, when the player is already destroyed or disabled, so
        // both are checked before the routine starts. Without an advert service the same function
        // runs at once.
        if (self && self->isActiveAndEnabled()) self->StartRoutine(self->StartLevelIE());
    };
    if (AdService* ads = world().Get<AdService>()) ads->ShowInterstitial(afterAdvert, -1, false);
    else afterAdvert();
}

Routine Player::StartLevelIE() {
    hasStarted = true;  // first, so that the start event raised next is ignored here
    world().TraceEvent("player_start");
    if (GameManager* gm = GameManager::Instance.get()) gm->GameStarted();
    if (UIManager* ui = UIManager::Instance.get()) ui->ClearTutorial();
    // Only the first board is woken here.
    if (Level* level = CurrentLevel(); level && !level->boards.empty() && level->boards[0])
        level->boards[0]->ToggleWalk(true);
    co_await WaitForSeconds(0.5f);
    if (UIManager* ui = UIManager::Instance.get()) ui->SpawnMagicText("GET TO THE END !", MessagePoint());
}

void Player::OnGameEnded() {
    if (EmojiSpawner* e = PlayerEmojis()) e->Happy();
}

// ---- grabbing and throwing --------------------------------------------------------------------

void Player::SetControllerCanMove(bool canMove) const {
    if (NewJoystickController* c = controller.get()) c->canMove = canMove;
}

void Player::CheckGrabables() {
    // Under the psychic bonus nothing is grabbed by hand.
    if (Level* level = CurrentLevel(); level && level->HasBonus(Level::Bonus::Psychic)) return;
    // `lastThrowTime` is written when the throw routine has ended, so the cooldown does not
    // include the throw's own duration.
    if (Time::time() - lastThrowTime < grabCooldown) return;
    NewJoystickController* c = controller.get();
    // The movement root's facing sets the direction when there is a root; the body's own facing is
    // only the fallback. The sphere's centre lies `detectionDistance` along it from the body.
    const Vec3 forward = c ? c->transform().forward() : transform().forward();
    const Vec3 centre = transform().position() + forward * detectionDistance;
    const int n = Physics::OverlapSphereNonAlloc(centre, detectionRadius, found_, GrabableMask());
    if (n == 0 || state != State::Walking || !grabs) return;
    // The first collider of the query, in the physics' own order: no sorting by distance.
    Grabable* target = GrabableOf(found_[0]->object());
    // Only the first hit is considered: if it has no Grabable or is the player itself, nothing is
    // grabbed in this frame and the next Update searches again.
    if (!target || target == this) return;
    // Leaves Walking at once, so the next Update cannot start a second grab during the reach. A
    // grabbed character is marked here as well, because AttachTo comes only after the 0.15 s
    // reach.
    state = State::AnimatingGrab;
    grabbedObject = target;
    if (auto* other = dynamic_cast<Character*>(target)) other->state = State::AnimatingAttach;
    world().TraceEvent("grab", {{"by", TraceName()}, {"what", [target] { return NameOf(*target); }}});
    StartRoutine(Grab());
    if (GameManager* gm = GameManager::Instance.get()) gm->Vibrate(0.2f, 0.5f);
}

// Runs in two stages, a 0.15 s reach and a 0.2 s lift, with the attachment between them. Walking
// is blocked during the reach only. The bones become kinematic first, so that the pose animation
// moves them and not the physics.
Routine Player::Grab() {
    for (auto& p : upperBodyParts)
        if (Rigidbody* b = p.get()) b->isKinematic = true;
    SetControllerCanMove(false);
    RoutineHandle reach = StartRoutine(Animate(grabPose.get(), LinearTo(kGrabReach), &upperBodyParts));
    co_await reach;
    // Looked up again after the wait, since the target may have been destroyed during the reach;
    // the poses then play on with an empty hand.
    if (Grabable* g = grabbedObject.get()) g->AttachTo(handPoint.get());
    SetControllerCanMove(true);
    AdjustLine(kAimLength);
    if (ParticleSystem* ps = grabbingPS.get()) ps->Play();
    RoutineHandle hold = StartRoutine(Animate(holdPose.get(), LinearTo(kGrabHold), &upperBodyParts));
    co_await hold;
    if (CustomCam* cam = CustomCam::Instance.get()) cam->SetCameraDistance(kCarryCameraDistance, 2.5f);
    // Set last, about 0.35 s after the grab began. Update throws and CheckHeigth drops the object
    // only in this state, so neither can cut into the lift.
    state = State::Grabbing;
}

Routine Player::ThrowAndAdjust() {
    Grabable* thrown = grabbedObject.get();
    if (thrown) world().TraceEvent("throw", {{"by", TraceName()}, {"what", [thrown] { return NameOf(*thrown); }}});
    RoutineHandle t = StartRoutine(Throw(&upperBodyParts, isGiant ? 2.0f : 1.0f));
    co_await t;
    // Taken after the wait, so that `grabCooldown` counts from the end of the throw.
    lastThrowTime = Time::time();
    if (GameManager* gm = GameManager::Instance.get()) gm->Vibrate(0.2f, 0.5f);
    AdjustLine(0);
    if (CustomCam* cam = CustomCam::Instance.get()) cam->SetCameraDistance(kWalkCameraDistance, 1);
}

void Player::AdjustLine(float target) {
    // The previous animation must stop first, or two of them would write the scale in the same
    // frames. The new one starts from the line's present scale, so an interrupted line continues
    // from where it is: cut off at length 0.9, it shrinks from 0.9 to 0.
    StopRoutine(aimLineRoutine);
    SceneObject* line = aimLine.get();
    if (!line) return;
    // The animation outlives this call, so it holds a Ref and skips the write once the line is
    // gone.
    Ref<SceneObject> lineRef(line);
    aimLineRoutine = MagicLerp::Vector3Lerp(
        line->transform.localScale(), Vec3{0.5f, target, 1}, CustomCurve::SlopeUpEasyIn(0.3f, 2),
        [lineRef](Vec3 s) {
            if (SceneObject* l = lineRef.get()) l->transform.SetLocalScale(s);
            return s;
        },
        *this);
}

void Player::LetGo() {
    // Drops the object without an impulse and leaves the player's own `state` as it is.
    if (Grabable* g = grabbedObject.get()) g->Drop();
    AdjustLine(0);
}

// ---- falling and getting up ---------------------------------------------------------------------

void Player::CheckHeigth() {
    // Acts once per fall: it needs Walking or Grabbing, and ends by setting Fallen, which the next
    // frames turn away. The other states also pass through untouched, so a player lying low while
    // getting up does not fall again.
    if (transform().position().y >= kFallHeight) return;
    if (state == State::Grabbing) {
        // What is carried is dropped before the player goes limp, so it does not stay tied to the
        // falling hand.
        if (Grabable* g = grabbedObject.get()) g->Drop();
        AdjustLine(0);
    } else if (state != State::Walking) {
        return;
    }
    ActivateRagdoll();
    if (ParticleSystem* ps = dustPS.get()) ps->Stop();
    SetControllerCanMove(false);
    state = State::Fallen;
}

Routine Player::GetUp() {
    framesTooSlow = 0;
    // Set before the wait, so that CheckGrabables and CheckHeigth stay idle for the 0.35 s of
    // standing up.
    state = State::GettingUp;
    // The root is brought to the body before control returns; otherwise walking would resume from
    // the place where the body left it.
    ResetControllerPosition();
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    RoutineHandle stand = StartRoutine(Animate(lowerBodyStandUpPose.get(), LinearTo(kGetUpTime), &lowerBodyParts));
    co_await stand;
    // The animator comes back only when the stand-up pose is reached, so that it does not compete
    // with the pose animation for the same bones. Control and the Walking state follow for the
    // same reason: the body is upright by then.
    if (Animator* a = anim.get()) a->SetEnabled(true);
    SetControllerCanMove(true);
    state = State::Walking;
}

// The same steps as GetUp without the wait: the pose is written straight to the bones and the
// player walks again before the call returns. A null `pose` or `parts` skips only the posing.
void Player::InstantGetUp(const Pose* pose, const std::vector<Ref<Rigidbody>>* parts) {
    framesTooSlow = 0;
    ResetControllerPosition();
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    if (pose && parts) {
        // The shorter list sets the count, so lists of different length are not overrun: 6 bones
        // with a pose for 4 leave the last 2 as they are.
        const size_t n = std::min(parts->size(), pose->size());
        for (size_t i = 0; i < n; ++i)
            if (Rigidbody* b = (*parts)[i].get()) {
                b->transform().SetLocalPosition(pose->positions[i]);
                b->transform().SetLocalRotation(pose->rotations[i]);
            }
    }
    if (Animator* a = anim.get()) a->SetEnabled(true);
    SetControllerCanMove(true);
    state = State::Walking;
}

void Player::OnAttach() {
    // The body is carried off and leaves its movement root behind, held where it stands: free,
    // it slid on at its last speed or was pushed along by the carrier, off the board, and its
    // fall ended the game under a player still being carried.
    if (Rigidbody* root = controllerRb.get()) root->isKinematic = true;
}

void Player::ResetControllerPosition() {
    NewJoystickController* c = controller.get();
    if (!c) return;
    // Without a controller none of this method runs, and the body is not stood up either.
    StandBodyUp();
    Transform& own = transform();
    // The body is detached while the root moves, or it would be carried along by the same
    // distance. Unlike the enemy's root, this one takes the body's height as well as its x and z.
    own.SetParent(nullptr, true);
    c->transform().SetPosition(own.position());
    own.SetParent(&c->transform(), true);
    own.SetAsFirstSibling();
    // Undoes the hold that OnAttach put on the root; without it the root would stay kinematic
    // after a carry.
    if (Rigidbody* root = controllerRb.get()) root->isKinematic = false;  // still, after a carry
}

// ---- escape, blast, revive --------------------------------------------------------------------

void Player::ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) {
    // The blast goes to the movement root, which carries the body, and not to the body itself.
    if (NewJoystickController* c = controller.get())
        c->ApplyExplosion(explostionPosition, explosionForce, explosionRadius);
}

// With false the player only gets up; with true the message and the blast come on top.
void Player::Escape(bool explosion) {
    world().TraceEvent("escape", {{"who", TraceName()}, {"explosion", explosion}});
    StartRoutine(GetUp());
    if (explosion) EscapeExplosion();
}

void Player::EscapeExplosion() {
    if (UIManager* ui = UIManager::Instance.get()) ui->SpawnMagicText("ESCAPED !", MessagePoint());
    Explosion();
}

void Player::Explosion() {
    world().TraceEvent("blast", {{"by", TraceName()}});
    if (GameManager* gm = GameManager::Instance.get()) gm->Vibrate(0.7f, 0.5f);
    if (CustomCam* cam = CustomCam::Instance.get()) cam->Shake(2, 0.3f);
    const Vec3 at = transform().position();
    if (ParticleSystem* ps = escapePS.get()) ps->Play();
    if (explosionFX) Instantiate(explosionFX, at, Quat::Identity());
    // Reuses the buffer of the grab search, whose earlier results are not needed once
    // CheckGrabables has picked its target.
    BlastGrabables(at, kBlastRadius, kBlastForce, kBlastExplosionRadius, found_);
}

void Player::Save() {
    Level* level = CurrentLevel();
    if (!level || level->boards.empty()) return;
    // The index is clamped into the list: with 3 boards, an index of 3 becomes 2 and -1 becomes 0.
    // The empty list has to be turned away above, since `last` would then be -1 and the clamp
    // would have no valid range.
    const int last = static_cast<int>(level->boards.size()) - 1;
    Board* b = level->boards[static_cast<size_t>(std::clamp(level->indexCurrentBoard, 0, last))].get();
    if (!b) return;
    world().TraceEvent("revive", {{"who", TraceName()}, {"board", b->object().name()}});
    if (!b->checkEnemies) b->Activate();
    // The body is placed first, because InstantGetUp below moves the root to wherever the body is.
    // A board at (0, 0, 40) gives (1.5, 1, 40), which is above the 0.3 m fall height, so
    // CheckHeigth does not trip at once.
    transform().SetPosition(b->transform().position() + Vec3{1.5f, 1, 0});
    // Clears the speed gained in the fall, which would otherwise carry the root on after the
    // revive.
    if (Rigidbody* c = controllerRb.get()) c->SetVelocity(Vec3::Zero());
    if (CustomCam* cam = CustomCam::Instance.get()) cam->ChangeTarget(&transform());
    InstantGetUp(lowerBodyStandUpPose.get(), &lowerBodyParts);
    const Vec3 at = transform().position();
    // The same effects as in Explosion, but without its call to BlastGrabables.
    if (ParticleSystem* ps = escapePS.get()) ps->Play();
    if (explosionFX) Instantiate(explosionFX, at, Quat::Identity());
    if (EmojiSpawner* e = PlayerEmojis()) e->AttackWithDelay(0.2f);
}

// ---- bonuses ----------------------------------------------------------------------------------

void Player::BodyRenderers(std::vector<Renderer*>& out) const {
    out.clear();
    Renderer* main = renderer.get();
    if (!main) return;
    // Parts are recognised by sharing the main renderer's material, so the list has to be gathered
    // before that material is replaced. Without a main renderer the list comes back empty.
    const std::shared_ptr<Material> body = main->sharedMaterial();
    std::vector<Renderer*> all;
    object().GetComponentsInChildren<Renderer>(all, true);
    for (Renderer* r : all)
        if (r == main || (body && r->sharedMaterial() == body)) out.push_back(r);
}

void Player::SetGiant() {
    isGiant = true;
    world().TraceEvent("player_bonus", {{"bonus", "Giant"}});
    // The root is scaled, so the body grows as its child. `isGiant` acts separately:
    // ThrowAndAdjust reads it and passes 2 instead of 1 to Throw.
    if (NewJoystickController* c = controller.get()) Tween::Scale(c->transform(), 1.5f, 3);
}

void Player::SetCoinsMultiplier() {
    world().TraceEvent("player_bonus", {{"bonus", "CoinMultiplier"}});
    if (!coinsMultiplierMaterial) return;
    std::vector<Renderer*> body;
    // Gathered in full before the first swap, since the swap changes the material the parts are
    // matched by.
    BodyRenderers(body);
    for (Renderer* r : body) r->SetSharedMaterial(coinsMultiplierMaterial);
}

void Player::SetPsychic() {
    world().TraceEvent("player_bonus", {{"bonus", "Psychic"}});
    if (SceneObject* p = psychicPowers.get()) p->SetActive(true);
    if (CustomCam* cam = CustomCam::Instance.get()) cam->SetCameraDistance(kPsychicCameraDistance, 1);
}

void Player::SetInvincibility() {
    world().TraceEvent("player_bonus", {{"bonus", "Invincibility"}});
    Renderer* main = renderer.get();
    if (!main) return;
    // One glowing copy of the body material, worn by every part of the body.
    std::vector<Renderer*> body;
    // Must come before material() below, which gives the main renderer a copy of its own; after
    // that the other parts would no longer match it.
    BodyRenderers(body);
    std::shared_ptr<Material> glow = main->material();
    for (Renderer* r : body)
        if (r != main) r->SetSharedMaterial(glow);
    // The endless sequence holds the material weakly, so it does not keep it alive. Once the
    // material is gone, the getter answers black and the setter does nothing.
    std::weak_ptr<Material> weak = glow;
    // A repeated call ends the earlier sequence, so that two never write the emission colour
    // together.
    invincibility_.Kill();
    invincibility_ = Sequence::Create(world());
    // Hues are 1/8 apart, from 0 to 0.875, at 0.15 s each, so one round takes 1.2 s. The restart
    // eases from the last hue back to hue 0.
    for (int i = 0; i < 8; ++i) {
        invincibility_.Append(Tween::Color(
            [weak] {
                auto m = weak.lock();
                return m ? m->GetColor(Material::kEmissionColor) : Rgba::Black();
            },
            [weak](Rgba c) {
                if (auto m = weak.lock()) m->SetColor(Material::kEmissionColor, c);
            },
            FromHsv(static_cast<float>(i) / 8, 1, 0.24f), 0.15f));
    }
    invincibility_.SetTarget(Ref<Object>(&object())).SetLoops(-1, LoopType::Restart);
}

// ---- data -----------------------------------------------------------------------------------------

bool Player::Validate(std::string& error) const {
    const SceneObject* parent = object().parentObject();
    if (!parent || !parent->GetComponentInParent<NewJoystickController>()) {
        error = "the player's character needs its movement root: a NewJoystickController on an object above it";
        return false;
    }
    bool ok = CheckUpperBodyPoses(upperBodyParts, error);
    // The check stands to the left of `&& ok`, so it runs even when the upper body has already
    // failed.
    ok = CheckPoseFits(lowerBodyStandUpPose, "lowerBodyStandUpPose", lowerBodyParts, "lowerBodyParts", error) && ok;
    return ok;
}

// Some descriptions repeat values fixed in the code above, such as the 4 m blast, the 1.5 scale
// over 3 s, the 16 m camera and the eight hues, so they have to change together with them.
void Player::Describe(TypeBuilder<Player>& type) {
    type.Doc(
            "The character the user controls: grabs what comes within reach ahead of it, carries it while the "
            "finger stays down and throws it when the finger lifts; escapes, revives and takes the level's bonuses")
        .Inherit<Character>()
        .Field("aimLine", &Player::aimLine, "The aim line, scaled along its y axis to its length while carrying")
        .Field("dustPS", &Player::dustPS, "Walking dust, stopped when the character falls")
        .Field("grabbingPS", &Player::grabbingPS, "Played when a grabbed object reaches the hand")
        .Field("escapePS", &Player::escapePS, "The escape and revive effect")
        .Field("explosionFX", &Player::explosionFX, "Blast effect spawned by the escape blast and the revive")
        .Field("renderer", &Player::renderer, "The body renderer; the parts sharing its material are the body")
        .Field("coinsMultiplierMaterial", &Player::coinsMultiplierMaterial, "The body under the coin bonus")
        .Field("psychicPowers", &Player::psychicPowers, "The psychic field, inactive until its bonus")
        .Field("detectionRadius", &Player::detectionRadius, "Radius of the grab search sphere", Unit::kMetres,
               Range{0.01, 10})
        .Field("detectionDistance", &Player::detectionDistance, "Distance of the sphere's centre ahead", Unit::kMetres,
               Range{0, 10})
        .Field("controllerRb", &Player::controllerRb, "The movement controller's rigid body")
        .Field("upperBodyParts", &Player::upperBodyParts, "The bones posed by grabbing and throwing")
        .Field("lowerBodyParts", &Player::lowerBodyParts, "The bones posed by getting up")
        .Field("lowerBodyStandUpPose", &Player::lowerBodyStandUpPose, "Stand-up pose of the lower body")
        .Field("grabCooldown", &Player::grabCooldown, "Shortest time from the end of a throw to the next grab",
               Unit::kSeconds, Range{0, 10})
        .Method("StartLevel", &Player::StartLevel, "Starts the level once (after an interstitial advert)")
        .Method("LetGo", &Player::LetGo, "Drops what it carries")
        .Method("Escape", &Player::Escape, "Breaks free: gets up; with true shows \"ESCAPED !\" and blasts")
        .Method("Explosion", &Player::Explosion, "Blasts every grabbable within 4 m")
        .Method("Save", &Player::Save, "The revive: back on the current board, standing")
        .Method("SetGiant", &Player::SetGiant, "The giant bonus: scale 1.5 over 3 s, throws twice as strong")
        .Method("SetCoinsMultiplier", &Player::SetCoinsMultiplier, "The coin bonus's body material")
        .Method("SetPsychic", &Player::SetPsychic, "The psychic field on; the camera eases to 16 m")
        .Method("SetInvincibility", &Player::SetInvincibility, "The body glows through eight hues, without end");
}
