// Pictures of small scenes drawn off-screen, checked pixel by pixel.

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/core/image.h"
#include "platform/render/particle_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "render_fixture.h"

namespace {
// Wide enough for shaded or slightly blended red, while the low green and blue keep white and
// yellow out.
bool IsRed(Rgba c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; }
}  // namespace

TEST_F(RenderTest, RedCubeAtPlusXAppearsRightOfCentre) {
    AddMesh("box", {2, 0, 8}, Rgba::Red());
    // The picture is 96 x 64, so its centre is at (48, 32), the point the checks below measure
    // from.
    auto img = Draw(96, 64);
    ASSERT_TRUE(img);
    img->SavePng(files.File("cube_right.png"));
    Vec2 c;
    ASSERT_TRUE(Centroid(*img, IsRed, c)) << "the cube is not drawn at all";
    EXPECT_GT(c.x, 48 + 5) << "world +x must be on the right of the picture";
    EXPECT_NEAR(c.y, 32, 1.5f) << "a cube at camera height sits on the horizon line";
}

// Where a point is drawn must be where the camera's projection says, for the camera and the
// cube in several placements (this catches mirrored axes and a wrong aspect or field of view).
TEST_F(RenderTest, WorldToScreenPointMatchesWhereTheCubeIsDrawn) {
    struct Case {
        const char* name;
        Vec3 cameraPos, cameraEuler, cube;
        float fov;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 6}, 60},
        {"right and up", {0, 0, 0}, {0, 0, 0}, {1.5f, 1, 7}, 60},
        {"left and down, wide lens", {0, 0, 0}, {0, 0, 0}, {-2, -1.2f, 6}, 90},
        {"camera turned to +x", {0, 0, 0}, {0, 90, 0}, {6, 0.8f, -1}, 60},
        {"camera above looking down", {0, 8, -6}, {45, 0, 0}, {1, 0, 1}, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a new world and renderer. A red cube left from the case before would pull
        // the centroid away from this one's.
        TearDown();
        SetUp();
        camera->transform().SetPosition(k.cameraPos);
        camera->transform().SetEulerAngles(k.cameraEuler);
        camera->fieldOfView = k.fov;
        AddMesh("box", k.cube, Rgba::Red(), false, {0.4f, 0.4f, 0.4f});
        const int w = 120, h = 200;  // portrait, as on a phone
        auto img = Draw(w, h);
        ASSERT_TRUE(img);
        Vec2 drawn;
        ASSERT_TRUE(Centroid(*img, IsRed, drawn)) << "not drawn";
        // The projection depends on the size of the target, so the camera is told the picture's
        // size for the calls below and then set back to 0, 0.
        camera->SetTargetSize(w, h);
        Vec3 s = camera->WorldToScreenPoint(k.cube);
        Vec3 v = camera->WorldToViewportPoint(k.cube);
        camera->SetTargetSize(0, 0);
        // The tolerance is needed because the centroid is that of the cube's visible faces, which
        // perspective shifts a little from its projected centre.
        EXPECT_NEAR(drawn.x, s.x, 2.0f);
        EXPECT_NEAR(drawn.y, s.y, 2.0f);
        // Viewport coordinates are fractions of the picture: times the width they must give the
        // screen position.
        EXPECT_NEAR(v.x * w, s.x, 1e-3f);
        // For the camera looking down at 45 degrees the cube is at (1, -8, 7) from it, and forward
        // is (0, -0.707, 0.707), so z is 15 * 0.707 = 10.6. The straight distance would be 10.7.
        EXPECT_NEAR(v.z, Vec3::Dot(k.cube - k.cameraPos, camera->transform().forward()), 1e-3f)
            << "z is the distance in front";
    }
}

TEST_F(RenderTest, BackgroundAndFogTakeTheColoursSet) {
    camera->backgroundColor = {0.2f, 0.6f, 0.3f, 1};
    AddMesh("box", {0, 0, 30}, Rgba::Red(), false, {4, 4, 4});     // far: inside the fog
    AddMesh("box", {-1.2f, 0, 4}, Rgba::Red(), false, {1, 1, 1});  // near: before the fog starts
    settings.fog = true;
    settings.fogColor = {0.9f, 0.1f, 0.8f, 1};
    // Measured against the boxes' front faces: the near one at 3.5 is closer than 6, the far one
    // at 28 is beyond 20.
    settings.fogStartDistance = 6;
    settings.fogEndDistance = 20;
    auto img = Draw(64, 64);
    ASSERT_TRUE(img);
    img->SavePng(files.File("fog.png"));
    // Pixel (1, 62) is in the top left corner, where neither box reaches.
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 1, 62), camera->backgroundColor)) << "the background is never fogged";
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 32, 32), settings.fogColor)) << "a surface past the fog end";
    camera->SetTargetSize(64, 64);
    Vec3 near = camera->WorldToScreenPoint({-1.2f, 0, 4});
    camera->SetTargetSize(0, 0);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, static_cast<int>(near.x), static_cast<int>(near.y)), Rgba::Red()))
        << "a surface before the fog start keeps its colour";

    // Only the setting changes; the next Draw has to pick it up with the same renderer and scene.
    settings.fog = false;
    img = Draw(64, 64);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 32, 32), Rgba::Red())) << "fog off";
}

TEST_F(RenderTest, TransparentSurfacesBlendOverOpaqueOnesBackToFront) {
    camera->backgroundColor = Rgba::White();
    // Added in the worst order: the near transparent quad first, the opaque wall last.
    MeshRenderer* nearRed = AddMesh("quad", {0, 0, 4}, {1, 0, 0, 0.5f}, true, {1, 1, 1});
    // Overlaps the red quad on screen. Green over white gives (0.5, 1, 0.5) and red over that
    // (0.75, 0.5, 0.25); in the wrong order the result would be (0.5, 0.75, 0.25).
    AddMesh("quad", {0.6f, 0, 6}, {0, 1, 0, 0.5f}, true, {1, 1, 1});
    AddMesh("quad", {-1.5f, 0, 10}, {0, 0, 1, 1}, false, {3, 3, 1});
    AddMesh("quad", {-1.5f, 0.8f, 12}, {1, 1, 0, 0.5f}, true, {1, 1, 1});  // behind the wall: hidden
    auto img = Draw(64, 64);
    ASSERT_TRUE(img);
    img->SavePng(files.File("transparent.png"));
    // Gives the pixel where a world point is drawn. It captures `img` by reference, so after the
    // second Draw it reads the new picture.
    auto at = [&](Vec3 p) {
        camera->SetTargetSize(64, 64);
        Vec3 s = camera->WorldToScreenPoint(p);
        camera->SetTargetSize(0, 0);
        return PixelFromBottom(*img, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // Red at half alpha over the opaque blue wall: (0.5, 0, 0.5).
    EXPECT_TRUE(ColorNear(at({-0.3f, 0.3f, 4}), {0.5f, 0, 0.5f, 1}, 0.03f)) << "blended over the wall, not under it";
    // Where red and green overlap over white, red (nearer) goes on last: (0.75, 0.5, 0.25).
    EXPECT_TRUE(ColorNear(at({0.3f * 4 / 6.0f + 0.05f, 0, 4}), {0.75f, 0.5f, 0.25f, 1}, 0.03f)) << "back to front";
    // The line from the camera to this point crosses the wall's plane z = 10 at (-1.5, 0.83),
    // within the wall, and misses the red and green quads. So pure blue is expected.
    EXPECT_TRUE(ColorNear(at({-1.8f, 1.0f, 12}), {0, 0, 1, 1})) << "the wall hides what is behind it";

    // Fading an opaque material shows too.
    nearRed->sharedMaterial()->SetTransparent(false);
    // The material is no longer marked transparent, but its alpha is still 0.5, and the same
    // blended colour is expected as before.
    img = Draw(64, 64);
    EXPECT_TRUE(ColorNear(at({-0.3f, 0.3f, 4}), {0.5f, 0, 0.5f, 1}, 0.03f));
}

// Every built-in shape must face outwards (a wrong winding culls the side the camera sees).
TEST_F(RenderTest, EveryShapeIsVisibleFromOutside) {
    // A shape with its faces turned inwards would lose its near side to culling.
    const char* shapes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        TearDown();
        SetUp();
        // Straight ahead of the camera, so the shape covers the centre pixel (16, 16).
        AddMesh(shape, {0, 0, 4}, Rgba::Red());
        auto img = Draw(32, 32);
        ASSERT_TRUE(img);
        EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 16, 16), Rgba::Red()));
    }
    // A plane faces up and a quad faces the camera looking along +z.
    TearDown();
    SetUp();
    // 3 up and 3 back with a pitch of 45 degrees: the middle of the view falls on the origin, the
    // centre of the plane.
    camera->transform().SetPosition({0, 3, -3});
    camera->transform().SetEulerAngles({45, 0, 0});
    AddMesh("plane", {0, 0, 0}, Rgba::Red(), false, {2, 1, 2});
    auto img = Draw(32, 32);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 16, 16), Rgba::Red())) << "plane seen from above";
    // The mirrored position below, looking up at the same point. The plane has no face on this
    // side, so the black background shows through.
    camera->transform().SetPosition({0, -3, -3});
    camera->transform().SetEulerAngles({-45, 0, 0});
    img = Draw(32, 32);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 16, 16), Rgba::Black())) << "plane seen from below is culled";
}

TEST_F(RenderTest, LightingAndEmissionAddUp) {
    // Replaces the fixture's white ambient and black sun, which would hide any shading.
    settings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
    settings.sunColor = {0.5f, 0.5f, 0.5f, 1};
    settings.sunDirection = {0, 0, 1};  // shines along +z: straight onto the camera-facing side
    MeshRenderer* mr = AddMesh("box", {0, 0, 4}, {1, 1, 1, 1});
    mr->sharedMaterial()->SetColor(Material::kEmissionColor, {0, 0, 0.25f, 1});
    auto img = Draw(32, 32);
    // Ambient 0.2 plus the sun's 0.5 at full strength is 0.7 in each channel, and the emission
    // adds 0.25 to blue for 0.95. Every sum stays below 1, so clamping cannot hide an error.
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 16, 16), {0.7f, 0.7f, 0.95f, 1}, 0.02f));
}

TEST_F(RenderTest, SpritesAndParticlesAreDrawnFacingTheCamera) {
    SceneObject* s = world->CreateObject("ring");
    s->transform.SetPosition({-1, 0, 5});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->spriteName = "square";
    sr->color = Rgba::Red();
    SceneObject* p = world->CreateObject("sparks");
    p->transform.SetPosition({1.5f, 0, 5});
    auto* ps = p->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->spriteName = "square";
    ps->startColor = {0, 1, 0, 1};
    // With no speed and no radius the three particles stay exactly at the emitter, where the pixel
    // is read below.
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    // Without fading the particles keep the full start colour the check expects.
    ps->fadeOut = false;
    ps->bursts = {{0, 3}};
    // Sends out the burst at time 0 directly, so no world frame has to run before drawing.
    ps->Play();
    ASSERT_EQ(ps->particles().size(), 3u) << "a burst at time 0 goes out with Play";
    auto img = Draw(64, 64);
    ASSERT_TRUE(img);
    camera->SetTargetSize(64, 64);
    Vec3 a = camera->WorldToScreenPoint({-1, 0, 5}), b = camera->WorldToScreenPoint({1.5f, 0, 5});
    camera->SetTargetSize(0, 0);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, static_cast<int>(a.x), static_cast<int>(a.y)), Rgba::Red()));
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, static_cast<int>(b.x), static_cast<int>(b.y)), {0, 1, 0, 1}));

    // Seen from the side, a billboard still faces the camera; a flat sprite is edge-on.
    sr->billboard = false;
    // From x = -6, turned to look along +x, the sprite is 5 units ahead with its edge towards the
    // camera.
    camera->transform().SetPosition({-6, 0, 5});
    camera->transform().SetEulerAngles({0, 90, 0});
    img = Draw(64, 64);
    int red = 0;
    Vec2 unused;
    // The result is ignored on purpose: it is false when no red pixel is left, which is fine here.
    // Only the count matters.
    Centroid(*img, IsRed, unused, &red);
    EXPECT_LT(red, 4) << "a flat sprite seen edge-on is (nearly) invisible";
}

TEST_F(RenderTest, ScreenshotWritesAPngOfTheRequestedSize) {
    AddMesh("sphere", {0, 0, 4}, Rgba::Red());
    // A clear background lets the file's alpha channel be checked along with its colours.
    camera->backgroundColor = Rgba::Clear();
    const std::string path = files.File("screenshot.png");
    std::string error;
    ASSERT_TRUE(SaveScreenshot(*renderer, *world, 90, 160, path, error)) << error;
    // Read back from disk, so the check covers the written file and not just the picture in
    // memory.
    auto img = Image::LoadPng(path, error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width(), 90);
    EXPECT_EQ(img->height(), 160);
    // The middle of a 90 x 160 picture, where the sphere is.
    EXPECT_TRUE(ColorNear(img->GetPixel(45, 80), Rgba::Red())) << "opaque surfaces are written with alpha 1";
    EXPECT_TRUE(ColorNear(img->GetPixel(0, 0), Rgba::Clear())) << "a transparent background stays transparent";

    // A width of 100000 must be refused with an error that names it.
    EXPECT_FALSE(SaveScreenshot(*renderer, *world, 100000, 10, path, error));
    EXPECT_NE(error.find("100000"), std::string::npos) << error;
}

// Many meshes, each in a colour of its own: the meshes shown once (here every piece has a size
// of its own) are drawn by one call for their root, the mesh shown many times by one instanced
// call, and every item keeps its renderer's colour and placement through changes of the set.
TEST_F(RenderTest, ManyMeshesAreDrawnByOneCallPerRootOrPerSharedMeshEachInItsOwnColour) {
    // Moved back so that the whole grid, lying in the plane z = 0, is in view.
    camera->transform().SetPosition({0, 0, -10});
    SceneObject* pieces = world->CreateObject("Pieces");
    SceneObject* coins = world->CreateObject("Coins");
    struct Cell {
        MeshRenderer* renderer;
        Rgba color;
    };
    std::vector<Cell> cells;
    const int columns = 6, rows = 4;
    for (int i = 0; i < columns * rows; ++i) {
        // Odd cells are coins and even cells are pieces, 12 of each among the 24.
        const bool shared = i % 2 == 1;  // every other cell is the same coin mesh
        SceneObject* o = world->CreateObject(shared ? "Coin" : "Piece", shared ? coins : pieces);
        // Six columns from x = -3.5 to 3.5 and four rows from y = -2.1 to 2.1. The step of 1.4
        // leaves a gap between neighbours about 1 wide, so the pixel at a cell's centre shows that
        // cell alone.
        o->transform.SetPosition(
            {-3.5f + 1.4f * static_cast<float>(i % columns), -2.1f + 1.4f * static_cast<float>(i / columns), 0});
        auto* mr = o->AddComponent<MeshRenderer>();
        // Each piece is 0.001 wider per index, so no two pieces have the same mesh, while all
        // coins have the same size.
        mr->size = shared ? Vec3{1, 1, 1} : Vec3{1.01f + 0.001f * static_cast<float>(i), 1, 1};
        // The hue runs once around the colour wheel over the 24 cells, so a colour given to the
        // wrong cell shows up.
        const Rgba color = Rgba::FromHSV(static_cast<float>(i) / static_cast<float>(columns * rows), 0.8f, 0.9f);
        // White is set first and the real colour goes on the private copy. If drawing used the
        // shared material, the cell would come out white.
        mr->SetSharedMaterial(std::make_shared<Material>("shared", Rgba::White()));
        mr->material()->SetColor(color);  // a private copy: per-renderer colours
        cells.push_back({mr, color});
    }
    // Draws a frame and compares the pixel at each active cell's centre with the colour noted for
    // it. The stats checked after a call are those of this draw.
    auto checkColours = [&](const char* when) {
        auto img = Draw(120, 96);
        ASSERT_TRUE(img);
        camera->SetTargetSize(120, 96);
        for (const Cell& c : cells) {
            // Cells switched off by the last step are not drawn, so they have no colour to check.
            if (!c.renderer->object().activeInHierarchy()) continue;
            // The position is read at the time of the check, so a piece that moved is looked for
            // in its new place.
            Vec3 s = camera->WorldToScreenPoint(c.renderer->transform().position());
            EXPECT_TRUE(ColorNear(PixelFromBottom(*img, static_cast<int>(s.x), static_cast<int>(s.y)), c.color))
                << when << ": " << c.renderer->name() << " at " << s.x << ", " << s.y;
        }
        camera->SetTargetSize(0, 0);
    };
    checkColours("first frame");
    EXPECT_EQ(renderer->stats().drawCalls, 2) << "one batch of the pieces, one instanced call of the coins";
    EXPECT_EQ(renderer->stats().batched, 12);
    EXPECT_EQ(renderer->stats().batchesBuilt, 1);

    // The steps run in this order, each on the scene the one before left. `batched` is the number
    // of pieces in the batch and `built` the number of batches built in that frame.
    const struct {
        const char* what;
        std::function<void()> change;
        int batched, built;
    } steps[] = {
        {"nothing changes", [] {}, 12, 0},
        {"a piece moves and turns red",
         [&] {
             // Moving and recolouring must reach the picture without a rebuild: this step expects
             // `built` to be 0.
             cells[0].renderer->transform().SetPosition({-3.5f, -2.1f, -0.5f});
             cells[0].renderer->material()->SetColor(Rgba::Red());
             // The expected colour has to change along with the material, or the check would look
             // for the old one.
             cells[0].color = Rgba::Red();
         },
         12, 0},
        {"half the pieces go",
         [&] {
             // Every fourth index is even and so always a piece: 0, 4, 8, 12, 16 and 20 go and six
             // pieces stay. The changed set costs one rebuild.
             for (int i = 0; i < columns * rows; i += 4)
                 cells[static_cast<size_t>(i)].renderer->object().SetActive(false);
         },
         6, 1},
    };
    for (auto& s : steps) {
        s.change();
        checkColours(s.what);
        // Still one call for the pieces and one for the coins, whatever changed.
        EXPECT_EQ(renderer->stats().drawCalls, 2) << s.what;
        EXPECT_EQ(renderer->stats().batched, s.batched) << s.what;
        EXPECT_EQ(renderer->stats().batchesBuilt, s.built) << s.what;
    }
}
