#include "engine_crowd.h"

#include <vector>

#include "body_plan_table.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace crowd {
namespace {

constexpr int kBoneLayer = 0;
constexpr int kArenaLayer = 1;

/// Poses its character's bones by the walk cycle every physics step and makes the scene's
/// sphere query.
class Walker final : public Component {
public:
    int index = 0, count = 1;
    long* hits = nullptr;
    std::array<Transform*, kBones.size()> bones{};
    std::vector<Collider*> found;

    void FixedUpdate() override {
        float t = static_cast<float>(world().time().fixedTime);
        WalkPose w = Walk(index, count, t);
        transform().SetPosition(w.rootPosition);
        transform().SetRotation(Quat::Euler(0, w.headingDeg, 0));
        bones[kPelvis]->SetLocalPosition(kBones[kPelvis].centre + Vec3{0, w.pelvisBob, 0});
        bones[kThighL]->SetLocalRotation(Quat::Euler(w.thighL, 0, 0));
        bones[kThighR]->SetLocalRotation(Quat::Euler(w.thighR, 0, 0));
        bones[kShinL]->SetLocalRotation(Quat::Euler(w.shinL, 0, 0));
        bones[kShinR]->SetLocalRotation(Quat::Euler(w.shinR, 0, 0));
        bones[kUpperArmL]->SetLocalRotation(Quat::Euler(w.armL, 0, 0));
        bones[kUpperArmR]->SetLocalRotation(Quat::Euler(w.armR, 0, 0));
        Vec3 ahead = w.rootPosition + transform().forward() * 1.0f + Vec3{0, 1.0f, 0};
        *hits += Physics::OverlapSphereNonAlloc(ahead, 0.6f, found, 1u << kBoneLayer, QueryTriggers::Ignore);
    }
};

void ArenaBox(World& w, Vec3 centre, Vec3 half) {
    SceneObject* o = w.CreateObject("Arena");
    o->SetLayer(kArenaLayer);
    o->transform.SetPosition(centre);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = half * 2.0f;
    c->friction = kFriction;
}

SceneObject* Character(World& w, Vec3 feet, bool kinematic, std::array<Transform*, kBones.size()>& bones) {
    SceneObject* root = w.CreateObject("Character");
    root->transform.SetPosition(feet);
    std::array<SceneObject*, kBones.size()> made{};
    for (size_t i = 0; i < kBones.size(); ++i) {
        const Bone& b = kBones[i];
        SceneObject* parent = b.parent < 0 ? root : made[static_cast<size_t>(b.parent)];
        Vec3 parentCentre = b.parent < 0 ? Vec3{} : kBones[static_cast<size_t>(b.parent)].centre;
        SceneObject* o = w.CreateObject(b.name, parent);
        o->SetLayer(kBoneLayer);
        o->transform.SetLocalPosition(b.centre - parentCentre);
        Collider* c = nullptr;
        if (b.shape == BoneShape::Box) {
            auto* box = o->AddComponent<BoxCollider>();
            box->size = b.size * 2.0f;
            c = box;
        } else if (b.shape == BoneShape::Sphere) {
            auto* s = o->AddComponent<SphereCollider>();
            s->radius = b.size.x;
            c = s;
        } else {
            auto* cap = o->AddComponent<CapsuleCollider>();
            cap->radius = b.size.x;
            cap->height = b.size.y + 2 * b.size.x;
            cap->direction = static_cast<int>(b.size.z);
            c = cap;
        }
        c->friction = kFriction;
        c->bounciness = 0;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = b.mass;
        rb->drag = kDrag;
        rb->angularDrag = kAngularDrag;
        rb->isKinematic = kinematic;
        if (b.parent >= 0) {
            auto* j = o->AddComponent<CharacterJoint>();
            j->connectedBody = made[static_cast<size_t>(b.parent)]->GetComponent<Rigidbody>();
            j->anchor = b.pivot - b.centre;
            j->axis = b.twistAxis;
            j->swingAxis = b.twistAxis.y != 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            j->lowTwistLimit = -b.twist;
            j->highTwistLimit = b.twist;
            j->swing1Limit = j->swing2Limit = b.swing;
        }
        made[i] = o;
        bones[i] = &o->transform;
    }
    return root;
}

}  // namespace

EngineCrowd::EngineCrowd(bool walkers, int n) {
    world_ = std::make_unique<World>();
    physics_ = std::make_unique<PhysicsWorld>(*world_);
    World& w = *world_;
    ArenaBox(w, {0, -0.5f, 0}, {50, 0.5f, 50});
    ArenaBox(w, {0, 2, 12.5f}, {12, 2, 0.5f});
    ArenaBox(w, {0, 2, -12.5f}, {12, 2, 0.5f});
    ArenaBox(w, {12.5f, 2, 0}, {0.5f, 2, 12});
    ArenaBox(w, {-12.5f, 2, 0}, {0.5f, 2, 12});
    for (int i = 0; i < n; ++i) {
        std::array<Transform*, kBones.size()> bones{};
        Vec3 feet = GridPoint(i, n) + Vec3{0, walkers ? 0.0f : 2.0f, 0};
        SceneObject* root = Character(w, feet, walkers, bones);
        if (walkers) {
            auto* walker = root->AddComponent<Walker>();
            walker->index = i;
            walker->count = n;
            walker->hits = &hits_;
            walker->bones = bones;
        }
    }
}

EngineCrowd::~EngineCrowd() {
    physics_.reset();
    world_.reset();
}

void EngineCrowd::Step() { world_->Frame(kStep); }

}  // namespace crowd
