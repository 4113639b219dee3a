/*
 * Sets up what the picture tests share: one hidden window with its GL context for the whole
 * program, and a new world, renderer and camera for each test. SetUp asks for the window first and
 * skips the test if there is none. After that a test adds meshes, calls Draw and reads pixels from
 * the image it gets back.
 */
#include "render_fixture.h"

#include <cmath>

#include "platform/render/render_components.h"

// Tries to open the window once. After a failure each later call returns null with the same stored
// reason, without trying again.
Window* SharedGlWindow(std::string* why) {
    static std::unique_ptr<Window> window;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto w = std::make_unique<Window>();
        Window::Options o;
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        o.offscreen = true;
        o.vsync = false;
        if (w->Open(o, error)) window = std::move(w);
    }
    if (why) *why = error;
    return window.get();
}

void RenderTest::SetUp() {
    std::string why;
    // Must come before anything that needs GL. TearDown still runs after a skip and then resets
    // empty pointers.
    if (!SharedGlWindow(&why)) GTEST_SKIP() << "no GL context on this machine (" << why << ")";
    RegisterRenderComponents();
    world = std::make_unique<World>();
    world->AddSystem(&settings);
    settings.ambientLight = Rgba::White();
    settings.sunColor = Rgba::Black();
    renderer = std::make_unique<SceneRenderer>();
    std::string error;
    ASSERT_TRUE(renderer->Init(error)) << error;
    SceneObject* camObj = world->CreateObject("Camera");
    camObj->SetTag("MainCamera");
    camera = camObj->AddComponent<Camera>();
    camera->backgroundColor = Rgba::Black();
}

void RenderTest::TearDown() {
    // The renderer goes before the world it drew. `camera` belongs to the world and dangles until
    // the next SetUp.
    renderer.reset();
    world.reset();
}

MeshRenderer* RenderTest::AddMesh(const std::string& shape, Vec3 position, Rgba color, bool transparent, Vec3 size) {
    SceneObject* o = world->CreateObject(shape);
    o->transform.SetPosition(position);
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->SetSharedMaterial(std::make_shared<Material>(shape, color, transparent));
    return mr;
}

std::shared_ptr<Image> RenderTest::Draw(int w, int h, const UiDrawList* ui) {
    std::string error;
    auto img = renderer->RenderToImage(*world, camera, w, h, ui, error);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Callers must still check for null.
    EXPECT_TRUE(img) << error;
    return img;
}

::testing::AssertionResult ColorNear(Rgba a, Rgba e, float tol) {
    if (std::fabs(a.r - e.r) <= tol && std::fabs(a.g - e.g) <= tol && std::fabs(a.b - e.b) <= tol &&
        std::fabs(a.a - e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a
                                         << ") expected (" << e.r << ", " << e.g << ", " << e.b << ", " << e.a << ")";
}
