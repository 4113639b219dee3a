// The procedural animator: the body plan's walk, generic clips, and hands off while disabled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/core/world.h"
#include "platform/render/animator.h"

namespace {
// A character with the body plan's bones, legs and arms hanging from the pelvis and chest.
struct Body {
    SceneObject* root;
    std::map<std::string, SceneObject*> bones;
    explicit Body(World& w) {
        root = w.CreateObject("Enemy");
        auto add = [&](const char* name, SceneObject* parent, Vec3 local) {
            SceneObject* o = w.CreateObject(name, parent);
            o->transform.SetLocalPosition(local);
            bones[name] = o;
            return o;
        };
        SceneObject* pelvis = add("Pelvis", root, {0, 0.95f, 0});
        SceneObject* chest = add("Chest", pelvis, {0, 0.25f, 0});
        add("Head", chest, {0, 0.3f, 0});
        add("ForearmL", add("UpperArmL", chest, {-0.32f, 0.08f, 0}), {-0.26f, 0, 0});
        add("ForearmR", add("UpperArmR", chest, {0.32f, 0.08f, 0}), {0.26f, 0, 0});
        add("ShinL", add("ThighL", pelvis, {-0.09f, -0.1f, 0}), {0, -0.4f, 0});
        add("ShinR", add("ThighR", pelvis, {0.09f, -0.1f, 0}), {0, -0.4f, 0});
    }
    std::map<std::string, std::pair<Vec3, Quat>> Pose() const {
        std::map<std::string, std::pair<Vec3, Quat>> p;
        for (auto& [n, o] : bones) p[n] = {o->transform.localPosition(), o->transform.localRotation()};
        return p;
    }
};

void Step(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.Frame(1 / 60.0f);
}
}  // namespace

TEST(Animator, LeavesTheBonesAloneWhileDisabled) {
    World world;
    Body body(world);
    auto* anim = body.root->AddComponent<Animator>();
    anim->SetFloat("speed", 2);
    Step(world, 10);
    auto walking = body.Pose();
    EXPECT_NE(walking["ThighL"].second, Quat::Identity()) << "the run moves the legs";

    anim->SetEnabled(false);
    // What a ragdoll or a pose routine does to the bones while the animator is off.
    body.bones["ThighL"]->transform.SetLocalRotation(Quat::Euler(80, 0, 0));
    auto posed = body.Pose();
    anim->SetFloat("speed", 1);
    Step(world, 30);
    EXPECT_EQ(body.Pose(), posed);

    anim->SetEnabled(true);
    Step(world, 1);
    EXPECT_NE(body.bones["ThighL"]->transform.localRotation(), Quat::Euler(80, 0, 0))
        << "enabled again, it drives the bones";
}

TEST(Animator, SpeedBlendsIdleWalkAndRun) {
    // The widest thigh swing over two seconds at each speed.
    auto swing = [](float speed) {
        World world;
        Body body(world);
        auto* anim = body.root->AddComponent<Animator>();
        anim->SetFloat("speed", speed);
        float widest = 0;
        for (int i = 0; i < 120; ++i) {
            anim->Evaluate(1 / 60.0f);
            widest = std::max(widest, Quat::Angle(Quat::Identity(), body.bones["ThighL"]->transform.localRotation()));
        }
        return widest;
    };
    EXPECT_LT(swing(0), 0.01f) << "standing still the legs stay";
    EXPECT_NEAR(swing(1), 24, 1) << "walking swings the thighs 24 degrees";
    EXPECT_GT(swing(2), swing(1) + 5) << "running swings them wider";
}

TEST(Animator, LegsSwingInOppositionAndKneesBendOnlyBackwards) {
    World world;
    Body body(world);
    auto* anim = body.root->AddComponent<Animator>();
    anim->SetFloat("speed", 1);
    for (int i = 0; i < 90; ++i) {
        anim->Evaluate(1 / 60.0f);
        Vec3 footL = body.bones["ThighL"]->transform.localRotation() * Vec3::Down();
        Vec3 footR = body.bones["ThighR"]->transform.localRotation() * Vec3::Down();
        EXPECT_NEAR(footL.z, -footR.z, 1e-4f);
        for (const char* shin : {"ShinL", "ShinR"}) {
            Vec3 foot = body.bones[shin]->transform.localRotation() * Vec3::Down();
            EXPECT_LE(foot.z, 1e-4f) << shin << " bends forwards";
        }
    }
}

// At full speed the humanoid runs: over a stride the legs swing fore and aft under the hips
// (the feet never splay sideways), the knee of the leg swinging forwards folds, the arms hang
// close to the sides, bent at the elbow, each swinging against its leg, and the hips bob.
TEST(Animator, FullSpeedReadsAsARun) {
    World world;
    Body body(world);
    auto* anim = body.root->AddComponent<Animator>();
    anim->SetFloat("speed", 2);
    auto dir = [&](const char* bone, Vec3 along) { return body.bones[bone]->transform.rotation() * along; };
    auto degrees = [](Vec3 a, Vec3 b) { return Vec3::Angle(a, b); };
    float widestFold = 0, widestSplay = 0, widestArmOut = 0, fewestElbow = 180, lowHip = 10, highHip = -10;
    int armsAgainstLegs = 0, frames = 0;
    for (int i = 0; i < 60; ++i) {
        anim->Evaluate(1 / 60.0f);
        for (const char* side : {"L", "R"}) {
            std::string s(side);
            Vec3 out = s == "L" ? Vec3::Left() : Vec3::Right();
            Vec3 thigh = dir(("Thigh" + s).c_str(), Vec3::Down()), shin = dir(("Shin" + s).c_str(), Vec3::Down());
            widestFold = std::max(widestFold, degrees(thigh, shin));
            // Sideways as the hips see it (they turn a little with the stride).
            Vec3 hipsOut = body.bones["Pelvis"]->transform.rotation() * out;
            widestSplay = std::max(widestSplay,
                                   std::fabs(std::asin(std::clamp(Vec3::Dot(shin, hipsOut), -1.0f, 1.0f))) * 57.2958f);
            Vec3 upper = dir(("UpperArm" + s).c_str(), out), fore = dir(("Forearm" + s).c_str(), out);
            // How far the upper arm leans out from the body's side plane.
            widestArmOut = std::max(widestArmOut, std::asin(std::clamp(Vec3::Dot(upper, out), -1.0f, 1.0f)) * 57.2958f);
            fewestElbow = std::min(fewestElbow, degrees(upper, fore));
            // The hand ahead while the foot on the same side is behind, and the other way round.
            float hand =
                (body.bones["Forearm" + s]->transform.TransformPoint(Vec3{}) - body.root->transform.position()).z;
            if (std::fabs(thigh.z) > 0.2f) armsAgainstLegs += (hand > 0) == (thigh.z < 0) ? 1 : 0;
        }
        float hip = body.bones["Pelvis"]->transform.localPosition().y;
        lowHip = std::min(lowHip, hip);
        highHip = std::max(highHip, hip);
        ++frames;
    }
    EXPECT_GT(widestFold, 60) << "the knee of the swinging leg folds";
    EXPECT_LT(widestSplay, 3) << "feet stay under the hips";
    EXPECT_LT(widestArmOut, 15) << "arms hang close to the sides";
    EXPECT_GT(fewestElbow, 70) << "elbows stay bent";
    EXPECT_GT(armsAgainstLegs, 0);
    EXPECT_GT(highHip - lowHip, 0.02f) << "the hips bob";
}

TEST(Animator, GenericClipsMoveTheirOwnObjectAtTheSpeedParameter) {
    World world;
    SceneObject* piston = world.CreateObject("Piston");
    piston->transform.SetLocalPosition({0, 1, 0});
    auto* anim = piston->AddComponent<Animator>();
    anim->clip = Animator::Clip::Piston;
    anim->amplitude = {0, 0, 2};
    anim->frequency = 1;
    anim->SetFloat("speed", 0);
    Step(world, 30);
    EXPECT_EQ(piston->transform.localPosition(), Vec3(0, 1, 0)) << "speed 0 holds it";

    anim->SetFloat("speed", 1);
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        Step(world, 1);
        Vec3 p = piston->transform.localPosition();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, 1) << "moves only along its amplitude";
        furthest = std::max(furthest, p.z);
    }
    EXPECT_NEAR(furthest, 2, 0.05f) << "pumps out to its full amplitude within a cycle";
}
