/*
 * Fills a world with a fixed scene in which positions, turns and colours come from constants and
 * loop indices, so repeated builds give the renderer the same work. Builder creates the meshes and
 * tallies each as opaque or blended, while the HUD loops add to the same counts directly. Fog and
 * camera are set first, then the board, characters, props, blended shapes and HUD. Nothing already
 * in the world is cleared, so a second call on it would add a second scene.
 */
#include "board_scene.h"

#include <string>

#include <fmt/format.h>

#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace {
// Each call makes a new material. The scene keeps the pointer and hands it to many meshes, so a
// later colour change reaches all of them.
std::shared_ptr<Material> Mat(const char* name, Rgba c, bool transparent = false) {
    return std::make_shared<Material>(name, c, transparent);
}

struct Builder {
    World& world;
    BoardSceneCounts counts;

    // The material has to be set before the tally, which asks the renderer's drawn material
    // whether it blends. The counts follow that answer, not the flag given to Mat. The renderer is
    // returned so that callers can reach the object, to turn it or hang children on it.
    MeshRenderer* Mesh(SceneObject* parent, const char* name, Vec3 local, std::vector<MeshPart> parts,
                       std::shared_ptr<Material> m) {
        SceneObject* o = world.CreateObject(name, parent);
        o->transform.SetLocalPosition(local);
        auto* r = o->AddComponent<MeshRenderer>();
        r->parts = std::move(parts);
        r->SetSharedMaterial(std::move(m));
        (r->drawnMaterial()->drawsBlended() ? counts.blended : counts.opaque)++;
        return r;
    }
    MeshRenderer* Shape(SceneObject* parent, const char* name, Vec3 local, const char* shape, Vec3 size,
                        std::shared_ptr<Material> m) {
        MeshPart p;
        p.shape = shape;
        p.size = size;
        return Mesh(parent, name, local, {p}, std::move(m));
    }

    // The body plan with each bone's origin at its joint, so that the animator turns it there.
    void Character(Vec3 at, float heading, std::shared_ptr<Material> body, std::shared_ptr<Material> hat) {
        SceneObject* root = world.CreateObject("Character");
        root->transform.SetPosition(at);
        root->transform.SetEulerAngles({0, heading, 0});
        // The centre is an offset from the bone's joint, so a part can lie to one side of the
        // point it turns about.
        auto part = [](const char* shape, Vec3 size, Vec3 center, Vec3 rot = {}) {
            MeshPart p;
            p.shape = shape;
            p.size = size;
            p.center = center;
            p.rotation = rot;
            return p;
        };
        SceneObject* pelvis =
            &Mesh(root, "Pelvis", {0, 0.95f, 0}, {part("box", {0.3f, 0.2f, 0.2f}, {})}, body)->object();
        // The box is 0.3 high and centred 0.15 up, so it reaches from the joint at 0 to 0.3 and
        // bends at the waist. The head's joint at 0.31 sits just above it.
        SceneObject* chest =
            &Mesh(pelvis, "Chest", {0, 0.1f, 0}, {part("box", {0.34f, 0.3f, 0.2f}, {0, 0.15f, 0})}, body)->object();
        SceneObject* head =
            &Mesh(chest, "Head", {0, 0.31f, 0}, {part("sphere", {0.24f, 0.24f, 0.24f}, {0, 0.14f, 0})}, body)->object();
        Mesh(head, "Hat", {0, 0.24f, 0},
             {part("cylinder", {0.34f, 0.03f, 0.34f}, {}, {}), part("cylinder", {0.2f, 0.16f, 0.2f}, {0, 0.08f, 0}),
              part("cylinder", {0.205f, 0.04f, 0.205f}, {0, 0.03f, 0})},
             hat);
        // The side is the sign of x, which mirrors one set of numbers into left and right limbs.
        for (int side : {-1, 1}) {
            float s = static_cast<float>(side);
            const char* ua = side < 0 ? "UpperArmL" : "UpperArmR";
            const char* fa = side < 0 ? "ForearmL" : "ForearmR";
            const char* th = side < 0 ? "ThighL" : "ThighR";
            const char* sh = side < 0 ? "ShinL" : "ShinR";
            // The capsule is turned 90 degrees about z to lie along x. Its centre needs the sign
            // too, so that it runs outward from the shoulder, from 0 to 0.3; the elbow at 0.28
            // leaves a small overlap.
            SceneObject* upper = &Mesh(chest, ua, {0.17f * s, 0.18f, 0},
                                       {part("capsule", {0.1f, 0.3f, 0.1f}, {0.15f * s, 0, 0}, {0, 0, 90})}, body)
                                      ->object();
            Mesh(upper, fa, {0.28f * s, 0, 0}, {part("capsule", {0.09f, 0.29f, 0.09f}, {0.13f * s, 0, 0}, {0, 0, 90})},
                 body);
            // Legs hang straight down, so only the hip's x is mirrored. The hip is at 0.95 - 0.1 =
            // 0.85 and the knee at 0.85 - 0.39 = 0.46 above the root.
            SceneObject* thigh =
                &Mesh(pelvis, th, {0.09f * s, -0.1f, 0}, {part("capsule", {0.14f, 0.44f, 0.14f}, {0, -0.18f, 0})}, body)
                     ->object();
            Mesh(thigh, sh, {0, -0.39f, 0}, {part("capsule", {0.12f, 0.42f, 0.12f}, {0, -0.21f, 0})}, body);
        }
        root->AddComponent<Animator>()->SetFloat("speed", 1.2f);
    }
};
}  // namespace

BoardSceneCounts BuildBoardScene(World& world, UiSystem& ui, RenderSettings& lighting) {
    Builder b{world, {}};
    lighting.fog = true;
    lighting.fogColor = {0.62f, 0.78f, 0.93f, 1};
    // The first character, at (-5, 0, 0), is about 14 from the camera and so nearer than the fog's
    // start; the clouds, at z 24 and beyond, lie between the two distances.
    lighting.fogStartDistance = 18;
    lighting.fogEndDistance = 60;

    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetPosition({0, 10, -9});
    cam->transform.SetEulerAngles({42, 0, 0});
    Camera* camera = cam->AddComponent<Camera>();
    // Matching the fog colour lets distant meshes fade into the background without a visible edge.
    camera->backgroundColor = lighting.fogColor;
    camera->fieldOfView = 55;
    SceneObject* sun = world.CreateObject("Sun");
    sun->transform.SetEulerAngles({55, -30, 0});
    sun->AddComponent<Light>();

    auto walls = Mat("walls", Rgba::FromBytes(0x7A, 0x8C, 0xA8));
    auto floor = Mat("floor", Rgba::FromBytes(0xD9, 0xD2, 0xC3));
    b.Shape(nullptr, "Floor", {0, -0.25f, 4}, "box", {14, 0.5f, 16}, floor);
    b.Shape(nullptr, "Corridor", {0, -0.25f, 16}, "box", {3, 0.5f, 8},
            Mat("corridor", Rgba::FromBytes(0xC9, 0xB7, 0x9C)));
    b.Shape(nullptr, "WallL", {-7.25f, 0.5f, 4}, "box", {0.5f, 1, 16}, walls);
    b.Shape(nullptr, "WallR", {7.25f, 0.5f, 4}, "box", {0.5f, 1, 16}, walls);
    b.Shape(nullptr, "WallBack", {0, 0.5f, -4.25f}, "box", {15, 1, 0.5f}, walls);
    // Spans x -7.5 to -1.5, ending where the 3-wide corridor begins.
    b.Shape(nullptr, "WallFront", {-4.5f, 0.5f, 12.25f}, "box", {6, 1, 0.5f}, walls);

    auto player = Mat("player", Rgba::FromBytes(0x3C, 0x8C, 0xE6));
    auto enemy = Mat("enemy", Rgba::FromBytes(0xE6, 0x4B, 0x3C));
    auto hat = Mat("hat", Rgba::White());
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, with odd indices set 0.8 further back. For i = 7 the column is 2 and
        // the row 1, giving x = 0 and z = 4 + 0.8 = 4.8.
        Vec3 at{-5.0f + static_cast<float>(i % 5) * 2.5f, 0, static_cast<float>(i / 5) * 4.0f + (i % 2) * 0.8f};
        b.Character(at, static_cast<float>(i * 37 % 360), i == 0 ? player : enemy, hat);
    }
    auto crate = Mat("crate", Rgba::FromBytes(0xB9, 0x83, 0x4A));
    for (int i = 0; i < 30; ++i) {
        // Three rows of ten; 0.3 is half a crate's height, so each rests on the floor's top at y =
        // 0. For i = 23, x is -2.1 and z is 11.3.
        Vec3 at{-6 + static_cast<float>(i % 10) * 1.3f, 0.3f, 9.5f + static_cast<float>(i / 10) * 0.9f};
        b.Shape(nullptr, "Crate", at, "box", {0.6f, 0.6f, 0.6f}, crate)
            ->transform()
            .SetEulerAngles({0, static_cast<float>(i * 23), 0});
    }
    auto coin = Mat("coin", Rgba::FromBytes(0xFF, 0xC6, 0x1A));
    coin->SetColor(Material::kEmissionColor, {0.35f, 0.25f, 0, 1});
    for (int i = 0; i < 14; ++i) {
        Vec3 at{-3 + static_cast<float>(i % 7), 0.3f, 7 + static_cast<float>(i / 7) * 0.8f};
        // The 90 degrees about x stand the flat cylinder on its edge, and the second angle makes
        // neighbouring coins face different ways.
        b.Shape(nullptr, "Coin", at, "cylinder", {0.35f, 0.06f, 0.35f}, coin)
            ->transform()
            .SetEulerAngles({90, static_cast<float>(i * 40), 0});
    }
    // Blended: clouds over the board, glass panes, psychic fields around some characters.
    auto cloud = Mat("cloud", {1, 1, 1, 0.55f}, true);
    auto glass = Mat("glass", {0.6f, 0.85f, 1, 0.35f}, true);
    auto field = Mat("field", {0.55f, 0.35f, 1, 0.2f}, true);
    field->SetColor(Material::kEmissionColor, {0.2f, 0.1f, 0.45f, 1});
    for (int i = 0; i < 14; ++i)
        b.Shape(nullptr, "Cloud",
                {-12 + static_cast<float>(i) * 2.2f, 4 + static_cast<float>(i % 3), 24 + static_cast<float>(i % 4) * 3},
                "sphere", {3, 1.4f, 2}, cloud);
    for (int i = 0; i < 8; ++i)
        b.Shape(nullptr, "Glass", {-6 + static_cast<float>(i) * 1.7f, 0.6f, 11.8f}, "box", {1.2f, 1.2f, 0.1f}, glass);
    // Uses the characters' grid without the 0.8 stagger, so fields of odd index sit slightly off
    // their character. Eight fields leave the last two characters without one.
    for (int i = 0; i < 8; ++i)
        b.Shape(nullptr, "Field", {-5.0f + static_cast<float>(i % 5) * 2.5f, 1, static_cast<float>(i / 5) * 4.0f},
                "sphere", {2.2f, 2.2f, 2.2f}, field);

    // The HUD: a canvas of 40 images and 10 texts at the phone's reference resolution.
    SceneObject* canvasObj = world.CreateObject("HUD");
    canvasObj->AddComponent<Canvas>();
    // With anchors and pivot all at zero, a position is the element's own corner measured from the
    // canvas corner, so the loops below can use plain pixel coordinates.
    auto element = [&](Vec2 min, Vec2 size) {
        auto* rt = world.CreateObject("E", canvasObj)->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(min);
        return rt;
    };
    for (int i = 0; i < 40; ++i) {
        // The last column starts at 30 + 9 * 104 = 966 and ends at 1056, inside the 1080 width.
        float x = 30 + static_cast<float>(i % 10) * 104, y = 1700 - static_cast<float>(i / 10) * 110;
        auto* img = element({x, y}, {90, 90})->object().AddComponent<UiImage>();
        img->color = Rgba::FromHSV(static_cast<float>(i) / 40.0f, 0.6f, 0.95f);
        img->color.a = 0.85f;
        b.counts.hudImages++;
    }
    for (int i = 0; i < 10; ++i) {
        auto* t = element({40, 1180 - static_cast<float>(i) * 70}, {1000, 64})->object().AddComponent<Text>();
        t->fontSize = 52;
        // Padding to five places keeps the line's length steady from 1234 to 12340 coins.
        t->SetText(fmt::format("LEVEL {}  COINS {:>5}  <sprite=0>", i + 1, 1234 * (i + 1)));
        b.counts.hudTexts++;
    }
    ui.AddExistingCanvases(world);
    return b.counts;
}
