// The movement-root template of the game's assets: it loads, is wired as the level expects
// (the controller on a body on the "Controller" layer, the body plan as its first child with
// the animator), and walks on a floor of the project's layers when driven.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/material_library.h"

#include "characters/characters_components.h"
#include "control/control_components.h"
#include "movement_rig.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/render_components.h"
#include "skins/skins_components.h"

namespace {

TEST(PlayerRootTemplateTest, LoadsWiredAndWalksOnTheProjectsLayers) {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterControlComponents();
    RegisterCharacterComponents();
    RegisterSkinComponents();
    AssetDatabase assets(BOARDBRAWL_ASSETS_DIR);
    MovementRig rig;
    // The body's meshes name shared materials.
    MaterialLibrary materials;
    std::string materialError;
    ASSERT_TRUE(materials.LoadFile(assets.root() + "/materials.json", materialError)) << materialError;
    rig.world.AddSystem(&materials);
    PhysicsSettings settings;
    std::string error;
    ASSERT_TRUE(PhysicsSettings::Load(assets.root() + "/physics.json", settings, error)) << error;
    settings.Apply(rig.world, rig.physics.get());
    const int controllerLayer = rig.world.NameToLayer("Controller");
    const int groundLayer = rig.world.NameToLayer("Ground");
    ASSERT_GE(controllerLayer, 0);
    ASSERT_GE(groundLayer, 0);
    rig.MakeFloor(40, 40)->SetLayer(groundLayer);

    std::shared_ptr<const Template> t = assets.LoadTemplate("templates/player_root", error);
    ASSERT_TRUE(t) << error;
    std::vector<std::string> errors;
    // The root stands at the character's hips, 0.95 m above its feet.
    SpawnPose pose{{0, 0.97f, 0}, Quat::Identity()};
    SceneObject* root = InstantiateInto(rig.world, *t, nullptr, &pose, &errors);
    ASSERT_TRUE(root) << (errors.empty() ? "" : errors.front());

    NewJoystickController* c = root->GetComponent<NewJoystickController>();
    ASSERT_TRUE(c);
    EXPECT_EQ(root->layer(), controllerLayer);
    ASSERT_TRUE(root->GetComponent<Rigidbody>());
    ASSERT_GE(root->transform.childCount(), 1);
    SceneObject& body = root->transform.GetChild(0)->object();
    EXPECT_EQ(c->animator.get(), body.GetComponent<Animator>()) << "the first child carries the animator";
    EXPECT_GT(c->moveSpeed, 0);
    EXPECT_GT(c->turningTime, 0);
    EXPECT_GT(c->joystickSpeedCurve.Evaluate(0.5f), 0.8f) << "a quick rise";

    rig.Step(10);
    rig.Press({540, 800});
    rig.Step();
    rig.Move({540, 1100});
    rig.Step(60);
    Vec3 p = root->transform.position();
    EXPECT_GT(p.z, 0.8f * c->moveSpeed);
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.y, 0.95f, 0.1f) << "stands on the ground";
    EXPECT_GT(c->animator->GetFloat("speed"), 1.5f);
    // The body plan walks along with the root.
    EXPECT_NEAR(body.transform.position().z, p.z, 0.01f);
}

}  // namespace
