/*
 * Builds a crowd of template characters inside a walled arena and advances it one frame at a time.
 * The constructor sets up materials, assets, world and physics, loads the body plan, spawns the
 * characters and compares the first one with the bone table. In the walkers scene a component on
 * each character's root poses the bones from Walk() and adds its query's finds to one shared
 * count; in the pile the bones are left to the physics. A failed load or spawn prints to stderr
 * and ends the process.
 */
#include "engine_crowd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "body_plan_table.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material_library.h"
#include "platform/render/render_components.h"

namespace crowd {
namespace {

// The query mask is built from the bone layer: 1u << 0 is 1, while the arena's layer 1 is bit 2,
// so floor and walls are left out of the hit count.
constexpr int kBoneLayer = 0;
constexpr int kArenaLayer = 1;

/// Poses its character's bones by the walk cycle every physics step and makes the scene's
/// sphere query.
class Walker final : public Component {
public:
    // The constructor of EngineCrowd fills these fields right after AddComponent. FixedUpdate uses
    // them unchecked, so they must be set before the first Step().
    int index = 0, count = 1;
    // Points at EngineCrowd::hits_, which the walkers of one crowd share.
    long* hits = nullptr;
    std::array<Transform*, kBones.size()> bones{};
    // A member rather than a local, so that its storage can be reused from step to step.
    std::vector<Collider*> found;

    void FixedUpdate() override {
        // The pose is computed afresh from the physics clock, not advanced from the last pose, so
        // no error builds up over a long run.
        float t = static_cast<float>(world().time().fixedTime);
        WalkPose w = Walk(index, count, t);
        transform().SetPosition(w.rootPosition);
        transform().SetRotation(Quat::Euler(0, w.headingDeg, 0));
        bones[kPelvis]->SetLocalPosition(kBones[kPelvis].centre + Vec3{0, w.pelvisBob, 0});  // origin at its centre
        // These are local rotations about the joints, so a thigh's turn carries its shin along,
        // and the shin angle is added on top.
        bones[kThighL]->SetLocalRotation(Quat::Euler(w.thighL, 0, 0));
        bones[kThighR]->SetLocalRotation(Quat::Euler(w.thighR, 0, 0));
        bones[kShinL]->SetLocalRotation(Quat::Euler(w.shinL, 0, 0));
        bones[kShinR]->SetLocalRotation(Quat::Euler(w.shinR, 0, 0));
        bones[kUpperArmL]->SetLocalRotation(Quat::Euler(w.armL, 0, 0));
        bones[kUpperArmR]->SetLocalRotation(Quat::Euler(w.armR, 0, 0));
        // The query centre is 1 m ahead and 1 m up. forward() is read from the transform, so the
        // heading has to be set before this line.
        Vec3 ahead = w.rootPosition + transform().forward() * 1.0f + Vec3{0, 1.0f, 0};
        *hits += Physics::OverlapSphereNonAlloc(ahead, 0.6f, found, 1u << kBoneLayer, QueryTriggers::Ignore);
    }
};

void ArenaBox(World& w, Vec3 centre, Vec3 half) {
    SceneObject* o = w.CreateObject("Arena");
    o->SetLayer(kArenaLayer);
    o->transform.SetPosition(centre);
    auto* c = o->AddComponent<BoxCollider>();
    // The collider takes full extents while the arguments are half extents: the floor's (50, 0.5,
    // 50) becomes 100 x 1 x 100 m.
    c->size = half * 2.0f;
    c->friction = kFriction;
}

// Where each bone of the table sits in the template, as a path from its root.
std::string PathOf(size_t bone) {
    // Walks up the parents and puts each name in front. For ShinL it goes through ThighL to Pelvis
    // and gives "Pelvis/ThighL/ShinL".
    std::string path = kBones[bone].name;
    for (int p = kBones[bone].parent; p >= 0; p = kBones[static_cast<size_t>(p)].parent)
        path = std::string(kBones[static_cast<size_t>(p)].name) + "/" + path;
    return path;
}

/// Differences between the template's bones and the crowd scenes' body plan, one line each.
std::vector<std::string> Differences(SceneObject& root) {
    std::vector<std::string> out;
    // The tolerance is absolute, 0.0001 in whatever unit the value has, to absorb float rounding
    // from the transforms.
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    auto nearV = [&](Vec3 a, Vec3 b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); };
    for (size_t i = 0; i < kBones.size(); ++i) {
        const Bone& b = kBones[i];
        Transform* t = root.transform.Find(PathOf(i));
        if (!t) {
            out.push_back(std::string(b.name) + ": missing");
            continue;
        }
        SceneObject& o = t->object();
        auto* rb = o.GetComponent<Rigidbody>();
        auto* c = o.GetComponent<Collider>();
        if (!rb || !c) {
            out.push_back(std::string(b.name) + ": no rigid body or collider");
            continue;
        }
        // Subtracting the root's position brings the centre back to the table's coordinates, with
        // the feet at y = 0. This holds only for a character still in its unrotated spawn pose, so
        // the check has to come before any step.
        Vec3 centre = t->TransformPoint(c->shapeCenter()) - root.transform.position();
        if (!nearV(centre, b.centre)) out.push_back(std::string(b.name) + ": centre");
        if (!near(rb->mass, b.mass)) out.push_back(std::string(b.name) + ": mass");
        if (!near(rb->drag, kDrag) || !near(rb->angularDrag, kAngularDrag))
            out.push_back(std::string(b.name) + ": damping");
        if (!near(c->friction, kFriction) || c->bounciness != 0) out.push_back(std::string(b.name) + ": friction");
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            if (b.shape != BoneShape::Box || !nearV(box->size, b.size * 2.0f))
                out.push_back(std::string(b.name) + ": shape");
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            if (b.shape != BoneShape::Sphere || !near(sphere->radius, b.size.x))
                out.push_back(std::string(b.name) + ": shape");
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            // The table stores the cylinder's length, the collider the height with both caps: a
            // thigh of 0.30 and radius 0.07 must show 0.44. size.z holds the axis number, 0 for x
            // and 1 for y.
            if (b.shape != BoneShape::Capsule || !near(cap->radius, b.size.x) ||
                !near(cap->height, b.size.y + 2 * b.size.x) || cap->direction != static_cast<int>(b.size.z))
                out.push_back(std::string(b.name) + ": shape");
        }
        auto* j = o.GetComponent<CharacterJoint>();
        // True when exactly one side holds: a root bone that has a joint, or a child bone that has
        // none.
        if ((b.parent < 0) != (j == nullptr)) {
            out.push_back(std::string(b.name) + ": joint");
        } else if (j) {
            Vec3 pivot = t->TransformPoint(j->anchor) - root.transform.position();
            // The table has one swing for both swing limits and one twist for a symmetric range,
            // so the chest's 20 means -20 to 20 degrees.
            if (!nearV(pivot, b.pivot) || !near(j->swing1Limit, b.swing) || !near(j->swing2Limit, b.swing) ||
                !near(j->lowTwistLimit, -b.twist) || !near(j->highTwistLimit, b.twist) || !nearV(j->axis, b.twistAxis))
                out.push_back(std::string(b.name) + ": joint");
        }
    }
    return out;
}

/// One character from the game's body plan template, feet at `feet`, with the crowd scenes'
/// values applied over the game's: sleeping off and no rolling friction (the game's ragdolls
/// have both so that they come to rest), and kinematic bones for the walkers.
SceneObject* Character(World& w, const Template& plan, Vec3 feet, bool kinematic,
                       std::array<Transform*, kBones.size()>& bones) {
    SpawnPose pose{feet, Quat{}};
    std::vector<std::string> errors;
    SceneObject* root = InstantiateInto(w, plan, nullptr, &pose, &errors);
    if (!root) {
        for (const std::string& e : errors) std::fprintf(stderr, "bench_crowd: %s\n", e.c_str());
        std::exit(1);
    }
    // Bones are stored in table order, which lets Walker index them with kPelvis, kThighL and the
    // rest. None of the values changed here is among those that Differences compares.
    for (size_t i = 0; i < kBones.size(); ++i) {
        Transform* t = root->transform.Find(PathOf(i));
        if (!t) {
            std::fprintf(stderr, "bench_crowd: the body plan has no %s\n", PathOf(i).c_str());
            std::exit(1);
        }
        t->object().SetLayer(kBoneLayer);
        auto* rb = t->object().GetComponent<Rigidbody>();
        rb->sleepThreshold = 0;
        rb->isKinematic = kinematic;
        std::vector<Collider*> colliders;
        t->object().GetComponents(colliders);
        for (Collider* c : colliders) c->rollingFriction = 0;
        bones[i] = t;
    }
    return root;
}

}  // namespace

EngineCrowd::EngineCrowd(bool walkers, int n) {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    std::string error;
    materials_ = std::make_unique<MaterialLibrary>();
    if (!materials_->LoadFile(std::string(BOARDBRAWL_ASSETS_DIR) + "/materials.json", error)) {
        std::fprintf(stderr, "bench_crowd: %s\n", error.c_str());
        std::exit(1);
    }
    assets_ = std::make_unique<AssetDatabase>(BOARDBRAWL_ASSETS_DIR);
    world_ = std::make_unique<World>();
    World& w = *world_;
    // The world gets plain pointers while EngineCrowd keeps ownership, so both systems have to
    // live as long as the world does.
    w.AddSystem(materials_.get());
    w.AddSystem(assets_.get());
    physics_ = std::make_unique<PhysicsWorld>(w);
    std::shared_ptr<const Template> plan = assets_->LoadTemplate("templates/body_plan", error);
    if (!plan) {
        std::fprintf(stderr, "bench_crowd: %s\n", error.c_str());
        std::exit(1);
    }
    // The floor's top is at y = 0 and the walls' inner faces are 12 m from the middle, 4 m high.
    // For n = 200 the grid has 15 columns and reaches 10.5 m out, so the pile starts inside the
    // walls. RawCrowd builds the same five boxes; change both together.
    ArenaBox(w, {0, -0.5f, 0}, {50, 0.5f, 50});
    ArenaBox(w, {0, 2, 12.5f}, {12, 2, 0.5f});
    ArenaBox(w, {0, 2, -12.5f}, {12, 2, 0.5f});
    ArenaBox(w, {12.5f, 2, 0}, {0.5f, 2, 12});
    ArenaBox(w, {-12.5f, 2, 0}, {0.5f, 2, 12});
    for (int i = 0; i < n; ++i) {
        std::array<Transform*, kBones.size()> bones{};
        Vec3 feet = GridPoint(i, n) + Vec3{0, walkers ? 0.0f : 2.0f, 0};
        SceneObject* root = Character(w, *plan, feet, walkers, bones);
        // One check is enough, as the characters are all spawned from the same template. It runs
        // here, before the first step, while the bones still stand in the spawn pose.
        if (i == 0) differences_ = Differences(*root);
        if (walkers) {
            auto* walker = root->AddComponent<Walker>();
            walker->index = i;
            walker->count = n;
            walker->hits = &hits_;
            walker->bones = bones;
        }
    }
}

// Tears down in reverse order of construction: the physics was built on the world, and the world
// holds pointers to the assets and materials.
EngineCrowd::~EngineCrowd() {
    physics_.reset();
    world_.reset();
    assets_.reset();
    materials_.reset();
}

// The frame lasts kStep, the step length for which kDrag and kAngularDrag match Bullet's damping.
void EngineCrowd::Step() { world_->Frame(kStep); }

}  // namespace crowd
