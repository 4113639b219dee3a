// The body plan template: it loads through the asset loader into 11 jointed bones, its joints
// hold their limits on a ragdoll thrown onto the floor, and fallen ragdolls come to rest and
// sleep.

#include <cmath>

#include "physics_fixture.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/physics_components.h"
#include "platform/render/material_library.h"
#include "platform/render/render_components.h"

namespace {

const char* kBones[] = {"Pelvis",   "Chest",  "Head",  "UpperArmL", "ForearmL", "UpperArmR",
                        "ForearmR", "ThighL", "ShinL", "ThighR",    "ShinR"};

class RagdollTest : public PhysicsTest {
protected:
    AssetDatabase assets{BOARDBRAWL_ASSETS_DIR};
    MaterialLibrary materials;

    SceneObject* Spawn(Vec3 at, Quat rotation = Quat{}) {
        RegisterPhysicsComponents();
        // The bones carry meshes in the shared materials too.
        RegisterRenderComponents();
        std::string error;
        if (!world.Get<MaterialLibrary>()) {
            EXPECT_TRUE(materials.LoadFile(std::string(BOARDBRAWL_ASSETS_DIR) + "/materials.json", error)) << error;
            world.AddSystem(&materials);
        }
        auto t = assets.LoadTemplate("templates/body_plan", error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        std::vector<std::string> errors;
        SpawnPose pose{at, rotation};
        SceneObject* o = InstantiateInto(world, *t, nullptr, &pose, &errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        return o;
    }
};

/// Swing and twist (degrees) of a joint's body relative to its connected body, measured from
/// the pose when the joint was made.
struct JointAngles {
    float swing, twist;
};
JointAngles Angles(Quat parent0, Quat child0, Quat parent, Quat child, Vec3 axisLocal) {
    Quat rest = parent0.Inverse() * child0;
    Quat now = parent.Inverse() * child;
    Quat d = rest.Inverse() * now;  // in the child's rest frame
    Vec3 axis = axisLocal.Normalized();
    float proj = d.x * axis.x + d.y * axis.y + d.z * axis.z;
    Quat twist = Quat{axis.x * proj, axis.y * proj, axis.z * proj, d.w}.Normalized();
    Quat swing = d * twist.Inverse();
    float twistDeg = 2 * std::atan2(std::fabs(proj), std::fabs(d.w)) * 57.2957795f;
    float swingDeg = 2 * std::acos(std::min(1.0f, std::fabs(swing.w))) * 57.2957795f;
    return {swingDeg, twistDeg};
}

TEST_F(RagdollTest, TemplateLoadsAsElevenJointedBones) {
    SceneObject* body = Spawn({0, 0, 0});
    ASSERT_NE(body, nullptr);
    float mass = 0;
    for (const char* name : kBones) {
        SceneObject* bone = nullptr;
        std::vector<Rigidbody*> rbs;
        body->GetComponentsInChildren(rbs);
        for (Rigidbody* rb : rbs)
            if (rb->name() == name) bone = &rb->object();
        ASSERT_NE(bone, nullptr) << name;
        mass += bone->GetComponent<Rigidbody>()->mass;
        bool root = std::string(name) == "Pelvis";
        EXPECT_EQ(bone->GetComponent<CharacterJoint>() == nullptr, root) << name;
        if (!root) {
            EXPECT_TRUE(bone->GetComponent<CharacterJoint>()->connectedBody) << name;
        }
    }
    EXPECT_FLOAT_EQ(mass, 46.0f);
    Step();
    std::vector<Collider*> cs;
    body->GetComponentsInChildren(cs);
    ASSERT_EQ(cs.size(), 11u);
    // The head sits at 1.5 m, radius 0.12; the feet at 0.
    for (Collider* c : cs) {
        Bounds b = c->bounds();
        // One step of falling: 9.81 × 0.02² = 0.004 m.
        if (c->name() == "Head") {
            EXPECT_NEAR(b.center.y, 1.5f - 0.0039f, 2e-4f);
            EXPECT_NEAR(b.extents.x, 0.12f, 1e-4f);
        }
        if (c->name() == "ShinL") {
            EXPECT_NEAR(b.min().y, 0.04f - 0.0039f, 2e-4f);
        }
    }
}

// In flight and at rest the joints hold their limits; the impact on the floor may stretch them
// for a few steps (contacts and joints are solved together, iteratively), and they recover.
TEST_F(RagdollTest, JointsHoldTheirLimitsOnAThrownRagdoll) {
    SceneObject* floor = Floor(1);
    auto* floorRec = floor->AddComponent<EventRecorder>();
    SceneObject* body = Spawn({0, 1, 0});
    ASSERT_NE(body, nullptr);
    std::vector<CharacterJoint*> joints;
    body->GetComponentsInChildren(joints);
    ASSERT_EQ(joints.size(), 10u);
    struct Phase {
        float swing = 0, twist = 0, gap = 0;
    };
    struct Watch {
        CharacterJoint* j;
        Quat parent0, child0;
        Vec3 pivotOnParent;  // the joint's pivot in the connected body's local space
        Phase flight, impact, rest;
    };
    std::vector<Watch> watches;
    for (CharacterJoint* j : joints) {
        Transform& parent = j->connectedBody->transform();
        watches.push_back({j,
                           parent.rotation(),
                           j->transform().rotation(),
                           parent.InverseTransformPoint(j->transform().TransformPoint(j->anchor)),
                           {},
                           {},
                           {}});
    }
    Step();
    // Thrown as a whole, forwards and up, turning over; it lands and tumbles.
    Rigidbody* pelvis = nullptr;
    std::vector<Rigidbody*> rbs;
    body->GetComponentsInChildren(rbs);
    Vec3 spin{3, 0, 1.5f};  // rad/s, the same for every bone: a rigid throw
    Vec3 centre = body->transform.TransformPoint({0, 1, 0});
    for (Rigidbody* rb : rbs) {
        if (rb->name() == "Pelvis") pelvis = rb;
        rb->SetVelocity(Vec3{0, 4, 8} + Vec3::Cross(spin, rb->worldCenterOfMass() - centre));
        rb->SetAngularVelocity(spin);
    }
    ASSERT_NE(pelvis, nullptr);
    int landedAt = -1;
    const int kSteps = 250;
    for (int step = 0; step < kSteps; ++step) {
        Step();
        if (landedAt < 0 && !floorRec->hits.empty()) landedAt = step;
        for (Watch& w : watches) {
            Transform& child = w.j->transform();
            Transform& parent = w.j->connectedBody->transform();
            JointAngles a = Angles(w.parent0, w.child0, parent.rotation(), child.rotation(), w.j->axis);
            float gap = Vec3::Distance(child.TransformPoint(w.j->anchor), parent.TransformPoint(w.pivotOnParent));
            Phase& ph = landedAt < 0 ? w.flight : (step < kSteps - 50 ? w.impact : w.rest);
            ph.swing = std::max(ph.swing, a.swing);
            ph.twist = std::max(ph.twist, a.twist);
            ph.gap = std::max(ph.gap, gap);
        }
    }
    ASSERT_GT(landedAt, 10);
    for (const Watch& w : watches) {
        float swingLimit = std::max(w.j->swing1Limit, w.j->swing2Limit);
        float twistLimit = std::max(std::fabs(w.j->lowTwistLimit), std::fabs(w.j->highTwistLimit));
        for (const Phase* ph : {&w.flight, &w.rest}) {
            const char* when = ph == &w.flight ? "in flight" : "at rest";
            // A swing about both axes at once may reach a little past a single axis' limit.
            EXPECT_LE(ph->swing, swingLimit + 5) << w.j->name() << " " << when;
            EXPECT_LE(ph->twist, twistLimit + 5) << w.j->name() << " " << when;
            EXPECT_LE(ph->gap, 0.01f) << w.j->name() << " " << when;
        }
        EXPECT_LE(w.impact.gap, 0.25f) << w.j->name() << " on impact: stretched, never torn apart";
    }
    // It went forwards and lies on the floor.
    EXPECT_GT(pelvis->transform().position().z, 1.0f);
    EXPECT_LT(pelvis->transform().position().y, 0.3f);
    EXPECT_GT(pelvis->transform().position().y, 0.0f);
}

// A character's bones are kinematic while it is animated, and its joints rest meanwhile (both
// sides are placed by code); once bones are let go, the joints hold them again at once: all of
// them thrown spinning, or all but the pelvis, which stays held up while the limbs fall from it.
TEST_F(RagdollTest, JointsHoldBonesLetGoAfterAnimation) {
    struct Case {
        const char* what;
        bool keepPelvis;
    } cases[] = {{"every bone let go", false}, {"every bone but the held pelvis", true}};
    float x = 0;
    for (const Case& k : cases) {
        SceneObject* body = Spawn({x, 1, 0});
        ASSERT_NE(body, nullptr);
        x += 10;
        std::vector<Rigidbody*> rbs;
        body->GetComponentsInChildren(rbs);
        for (Rigidbody* rb : rbs) rb->isKinematic = true;
        std::vector<CharacterJoint*> joints;
        body->GetComponentsInChildren(joints);
        ASSERT_EQ(joints.size(), 10u);
        std::vector<Vec3> pivotsOnParent;
        for (CharacterJoint* j : joints)
            pivotsOnParent.push_back(
                j->connectedBody->transform().InverseTransformPoint(j->transform().TransformPoint(j->anchor)));
        Step(5);
        const Vec3 spin{3, 0, 1.5f};
        const Vec3 centre = body->transform.TransformPoint({0, 1, 0});
        for (Rigidbody* rb : rbs) {
            if (k.keepPelvis && rb->name() == "Pelvis") continue;
            rb->isKinematic = false;
            if (k.keepPelvis) continue;  // the limbs just hang
            rb->SetVelocity(Vec3{0, 2, 4} + Vec3::Cross(spin, rb->worldCenterOfMass() - centre));
            rb->SetAngularVelocity(spin);
        }
        float widest = 0;
        for (int step = 0; step < 40; ++step) {
            Step();
            for (size_t i = 0; i < joints.size(); ++i) {
                CharacterJoint* j = joints[i];
                float gap = Vec3::Distance(j->transform().TransformPoint(j->anchor),
                                           j->connectedBody->transform().TransformPoint(pivotsOnParent[i]));
                widest = std::max(widest, gap);
            }
        }
        // A few centimetres as the limbs swing down (the solver is iterative); a bone with no
        // joint holding it would be metres away by now.
        EXPECT_LE(widest, 0.05f) << k.what;
    }
}

// Ragdolls fallen side by side, touching, fall asleep, and so do those beside something that
// never stops: a character standing idle (its movement root glides to a stop under a velocity
// set every step, its own object, with no colliders, over its bones is turned by an animation
// every step), or a walking root that passes through them on a layer that does not meet theirs.
// Each pile lies on its own, far from the others.
TEST_F(RagdollTest, FallenRagdollsFallAsleepBesideWhatNeverStops) {
    constexpr int kWalkerLayer = 12;
    physics.SetLayersCollide(0, kWalkerLayer, false);
    Floor();
    enum class Beside { Nothing, IdleCharacter, Walker };
    struct Pile {
        const char* beside;
        Beside what;
        std::vector<Rigidbody*> bones;
        Rigidbody* root = nullptr;
        SceneObject* own = nullptr;
        bool Asleep() const {
            for (Rigidbody* b : bones)
                if (!b->IsSleeping()) return false;
            return what != Beside::IdleCharacter || root->IsSleeping();
        }
    } piles[] = {{"nothing", Beside::Nothing, {}},
                 {"an idle character", Beside::IdleCharacter, {}},
                 {"a walking root on a layer that does not meet theirs", Beside::Walker, {}}};
    float z = 0;
    for (Pile& p : piles) {
        for (int i = 0; i < 3; ++i) {
            const float f = static_cast<float>(i);
            SceneObject* body = Spawn({0.6f * f, 0.3f, z}, Quat::Euler(80 + 5 * f, 37 * f, 0));
            ASSERT_NE(body, nullptr);
            std::vector<Rigidbody*> own;
            body->GetComponentsInChildren(own);
            p.bones.insert(p.bones.end(), own.begin(), own.end());
        }
        if (p.what != Beside::Nothing) {
            SceneObject* r = world.CreateObject("Root");
            r->transform.SetPosition({p.what == Beside::Walker ? 0.6f : 1.9f, 0.9f, z});
            auto* capsule = r->AddComponent<CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            p.root = r->AddComponent<Rigidbody>();
            p.root->constraints = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
            p.root->SetVelocity({0.5f, 0, 0});
        }
        if (p.what == Beside::IdleCharacter) {
            p.own = world.CreateObject("Own");
            p.own->transform.SetParent(&p.root->transform(), false);
            p.own->AddComponent<Rigidbody>()->isKinematic = true;
        } else if (p.what == Beside::Walker) {
            p.root->object().SetLayer(kWalkerLayer);
            p.root->useGravity = false;
        }
        z += 20;
    }
    for (int step = 0; step < 1500; ++step) {
        const float t = static_cast<float>(step);
        for (Pile& p : piles) {
            if (p.what == Beside::IdleCharacter) {
                // A controller whose joystick was let go: the glide decays every step.
                const Vec3 v = p.root->velocity();
                p.root->SetVelocity({v.x * 0.9f, v.y, v.z * 0.9f});
                p.own->transform.SetLocalRotation(Quat::Euler(0, 2 * std::sin(0.1f * t), 0));
            } else if (p.what == Beside::Walker) {
                // To and fro over the pile, as a chasing enemy's root walks through the fallen.
                const Vec3 at = p.root->transform().position();
                p.root->MovePosition({0.6f + std::sin(0.02f * t), at.y, at.z});
            }
        }
        Step();
    }
    for (const Pile& p : piles) EXPECT_TRUE(p.Asleep()) << "the pile beside " << p.beside;
}

}  // namespace
