// Designer data: the registered fields read the values and references scene files give.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/vcam_components.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"

namespace {

/// Collects errors and resolves references against one tree root.
struct TestContext : LoadContext {
    SceneObject* root = nullptr;
    std::vector<std::string> errors;
    // Paths wait here with their callbacks until Resolve, so a reference can be read before
    // anything is looked up.
    std::vector<std::pair<std::string, std::function<bool(SceneObject*)>>> refs;
    void Error(std::string_view m) override { errors.emplace_back(m); }
    void DeferRef(std::string path, std::function<bool(SceneObject*)> assign) override {
        refs.emplace_back(std::move(path), std::move(assign));
    }
    std::string Path() const override { return "test"; }
    // Paths are looked up from root, so "Player" finds the child of "Main"; a path that finds
    // nothing hands its callback null. The callback's bool is dropped, so from here on only a call
    // to Error can make ReadAll fail.
    void Resolve() {
        for (auto& [path, assign] : refs)
            assign(root->transform.Find(path) ? &root->transform.Find(path)->object() : nullptr);
    }
};

// Reads each key through the field registered under that name on the component's type, then
// resolves the references. An unknown key is an error, but the remaining keys are still read.
bool ReadAll(Component& c, const Json& data, TestContext& ctx) {
    bool ok = true;
    for (auto& [key, value] : data.items()) {
        const FieldInfo* f = c.type()->FindField(key);
        if (!f) {
            ctx.Error("unknown field " + key);
            ok = false;
            continue;
        }
        // Read stands left of && so that it runs even after an earlier field has failed.
        ok = f->Read(c, value, ctx) && ok;
    }
    // Must come before the errors are checked, since a callback may report one.
    ctx.Resolve();
    return ok && ctx.errors.empty();
}

TEST(VcamComponents, DesignerFieldsReadFromSceneData) {
    RegisterVcamComponents();
    RegisterVcamComponents();  // idempotent
    // Declared before the world so that it is destroyed after it.
    VcamSystem vcams;
    World world;
    world.AddSystem(&vcams);
    SceneObject* root = world.CreateObject("Main");
    SceneObject* player = world.CreateObject("Player", root);
    const TypeInfo* vt = TypeRegistry::Get().Find("VirtualCamera");
    const TypeInfo* bt = TypeRegistry::Get().Find("CameraBrain");
    ASSERT_TRUE(vt && bt);
    // The cast relies on the registry entry creating this very class, as add is reached by name
    // and not by type.
    auto* cam = static_cast<VirtualCamera*>(vt->add(*world.CreateObject("CM vcam", root)));
    auto* brain = static_cast<CameraBrain*>(bt->add(*world.CreateObject("Main Camera", root)));
    // ReadAll finds its fields through type(), so it has to be the registered entry.
    ASSERT_EQ(cam->type(), vt);

    TestContext ctx;
    ctx.root = root;
    Json vcamData = Json::parse(R"({
        "follow": {"ref": "Player"}, "priority": 10, "cameraDistance": 14, "pitch": 55, "yaw": 0,
        "screenPosition": [0.5, 0.45], "trackedOffset": [0, 1, 0], "damping": [0.2, 0.2, 0.5],
        "fieldOfView": 50, "noiseAmplitudeGain": 0, "noiseFrequency": 12,
        "noisePositionAmplitude": [0.1, 0.1, 0], "noiseRotationAmplitude": [1, 1, 0.5], "noiseSeed": 4})");
    ASSERT_TRUE(ReadAll(*cam, vcamData, ctx)) << (ctx.errors.empty() ? "" : ctx.errors[0]);
    EXPECT_EQ(cam->follow.get(), player);
    EXPECT_EQ(cam->pitch, 55);
    EXPECT_EQ(cam->screenPosition, Vec2(0.5f, 0.45f));
    EXPECT_EQ(cam->damping, Vec3(0.2f, 0.2f, 0.5f));
    EXPECT_EQ(cam->noiseFrequency, 12);
    EXPECT_EQ(cam->noiseSeed, 4);

    // A fresh context, because Resolve leaves refs filled and would run the follow callback again.
    TestContext brainCtx;
    brainCtx.root = root;
    ASSERT_TRUE(ReadAll(*brain, Json::parse(R"({"blendTime": 0.75, "aspect": 0.5})"), brainCtx));
    EXPECT_EQ(brain->blendTime, 0.75f);

    TestContext bad;
    bad.root = root;
    // No object under root has this name, so the follow callback receives null.
    EXPECT_FALSE(ReadAll(*cam, Json::parse(R"({"follow": {"ref": "Nobody"}})"), bad));
    EXPECT_FALSE(ReadAll(*cam, Json::parse(R"({"priority": "high"})"), bad));
}

}  // namespace
