// Shared materials and per-renderer copies, the material library, and designer data.

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_components.h"
#include "platform/render/sprite_library.h"
#include "support/test_dir.h"

namespace {
// Collects errors the way the scene loader reports them.
class TestContext : public LoadContext {
public:
    // Puts the path in front of the message, as in "$[0].shape: ...", which is the prefix the
    // tests below look for.
    void Error(std::string_view m) override { errors.push_back(Path() + ": " + std::string(m)); }
    // References to scene objects are dropped; the fields read in these tests do not depend on
    // them.
    void DeferRef(std::string, std::function<bool(SceneObject*)>) override {}
    // As the loaders write it: each part brings its own separator ("[1]", ".center").
    std::string Path() const override {
        std::string p = "$";
        for (auto& s : path_) p += s;
        return p;
    }
    // Null unless a test sets `readInto`. Without a world a material name cannot be resolved.
    World* world() const override { return readInto; }
    std::vector<std::string> errors;
    World* readInto = nullptr;
};
}  // namespace

TEST(Material, SharedMaterialsRecolourEveryHolderAndInstancesOnlyTheirOwn) {
    World world;
    auto walls = std::make_shared<Material>("walls", Rgba::White());
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 3; ++i) {
        rs.push_back(world.CreateObject("wall")->AddComponent<MeshRenderer>());
        rs.back()->SetSharedMaterial(walls);
    }
    // Changes the one Material object that all three renderers point to, so no renderer has to be
    // told.
    rs[0]->sharedMaterial()->SetColor(Material::kBaseColor, Rgba::Red());
    for (auto* r : rs) EXPECT_EQ(r->drawnMaterial()->color(), Rgba::Red()) << "shared: one recolour for all";
    EXPECT_FALSE(rs[0]->hasInstance()) << "sharedMaterial() makes no copy";

    // The first call of material() copies the shared material for this renderer; later calls
    // return that same copy. The red set above is already in it, since the copy is made only now.
    rs[1]->material()->SetColor(Material::kEmissionColor, {2, 1.5f, 0, 1});
    EXPECT_TRUE(rs[1]->hasInstance());
    EXPECT_EQ(rs[1]->material().get(), rs[1]->material().get()) << "one copy, made once";
    EXPECT_EQ(rs[1]->drawnMaterial()->emission(), Rgba(2, 1.5f, 0, 1)) << "emission above 1 is kept";
    EXPECT_EQ(walls->emission(), Rgba::Black()) << "the shared material is untouched";
    EXPECT_EQ(rs[1]->drawnMaterial()->color(), Rgba::Red()) << "the copy starts from the shared values";

    // It is the same shared material as before, yet assigning it still discards the copy and its
    // emission.
    rs[1]->SetSharedMaterial(walls);
    EXPECT_FALSE(rs[1]->hasInstance()) << "assigning a material drops the copy";
    EXPECT_EQ(walls->GetColor("_Unknown"), Rgba::Clear());
}

TEST(MaterialLibrary, LoadsNamedMaterialsAndRejectsBadDataWhole) {
    MaterialLibrary lib;
    std::string error;
    // Colours may be a hex string or an array. Three numbers are enough, and a fourth gives the
    // alpha, as for "field".
    ASSERT_TRUE(lib.Load(nlohmann::json::parse(R"({
        "walls": {"color": "#6E7B8B"},
        "glow": {"color": [1, 1, 1], "emission": [3, 0, 0]},
        "field": {"color": [0.5, 0.7, 1, 0.17], "transparent": true}})"),
                         "materials.json", error))
        << error;
    EXPECT_EQ(lib.Find("walls")->color(), Rgba::FromBytes(0x6E, 0x7B, 0x8B));
    EXPECT_EQ(lib.Find("glow")->emission().r, 3);
    EXPECT_TRUE(lib.Find("field")->transparent());
    EXPECT_EQ(lib.Find("missing"), nullptr);

    // Each pair is a library text and a piece of the error it must cause. The first has a valid
    // entry "ok" ahead of the bad one, so a loader that kept entries as it went would leave one
    // behind.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"ok": {}, "x": {"color": "red"}})", "x.color"},
        {R"({"x": {"colour": [1, 1, 1]}})", "unknown field \"colour\""},
        {R"({"x": {"transparent": 1}})", "x.transparent"},
        {R"({"x": {"emission": [1, 1]}})", "x.emission"},
    };
    for (auto [text, expected] : bad) {
        // A new library for each text, so that size() counts only what this load left.
        MaterialLibrary fresh;
        std::string e;
        EXPECT_FALSE(fresh.Load(nlohmann::json::parse(text), "materials.json", e)) << text;
        // The message must name the source passed to Load as well as the entry and field, so that
        // a designer can find the place.
        EXPECT_NE(e.find("materials.json"), std::string::npos) << e;
        EXPECT_NE(e.find(expected), std::string::npos) << e;
        EXPECT_EQ(fresh.size(), 0u) << "nothing half-loaded";
    }
}

TEST(RenderComponents, DesignerFieldsReadNamedMaterialsShapesAndBursts) {
    // Registering again must do no harm: RenderTest::SetUp registers before each of its tests in
    // the same program.
    RegisterRenderComponents();
    RegisterRenderComponents();
    MaterialLibrary materials;
    materials.Add(std::make_shared<Material>("walls", Rgba::Blue()));
    const TypeInfo* mr = TypeRegistry::Get().Find("MeshRenderer");
    ASSERT_NE(mr, nullptr);
    World world;
    // The library is a system of the world, and a material name is looked up through the world
    // that the context returns. It is declared before the world, so it outlives it.
    world.AddSystem(&materials);
    // `add` works for any registered type, so its result has to be cast back to the type that was
    // looked up.
    auto* r = static_cast<MeshRenderer*>(mr->add(*world.CreateObject("hat")));
    TestContext ctx;
    ctx.readInto = &world;
    EXPECT_TRUE(mr->FindField("material")->Read(*r, "walls", ctx));
    EXPECT_EQ(r->sharedMaterial(), materials.Find("walls"));
    TestContext noWorld;  // as a record is read: names resolve nowhere, inline materials still read
    EXPECT_FALSE(mr->FindField("material")->Read(*r, "walls", noWorld));
    ASSERT_EQ(noWorld.errors.size(), 1u);
    EXPECT_NE(noWorld.errors[0].find("inline"), std::string::npos) << noWorld.errors[0];
    // An inline material holds all its own data, so it reads even where names cannot be resolved.
    EXPECT_TRUE(mr->FindField("material")->Read(*r, nlohmann::json::parse(R"({"color": "#FF0000"})"), noWorld));
    EXPECT_TRUE(mr->FindField("parts")->Read(*r, nlohmann::json::parse(R"([
        {"shape": "cylinder", "size": [0.5, 0.05, 0.5], "color": "#202020"},
        {"shape": "cylinder", "size": [0.3, 0.3, 0.3], "center": [0, 0.15, 0], "color": [0.8, 0.1, 0.1]}])"),
                                             ctx));
    EXPECT_TRUE(ctx.errors.empty());
    ASSERT_EQ(r->parts.size(), 2u);
    // The mesh is built from the two parts. The crown is 0.3 high around y = 0.15, so its top is
    // at 0.15 + 0.15 = 0.3, above the brim's 0.025.
    EXPECT_GT(r->mesh()->vertices.size(), 0u);
    EXPECT_NEAR(r->mesh()->boundsMax().y, 0.3f, 1e-4f) << "the crown stands on the brim";

    // Four reads that fail, each adding one error to a context that had none, so the indices 0 to
    // 3 below follow the order of these calls.
    EXPECT_FALSE(mr->FindField("material")->Read(*r, "nope", ctx));
    EXPECT_FALSE(mr->FindField("parts")->Read(*r, nlohmann::json::parse(R"([{"shape": "pyramid"}])"), ctx));
    EXPECT_FALSE(mr->FindField("parts")->Read(*r, nlohmann::json::parse(R"([{"shape": "box", "radius": 1}])"), ctx));
    // The first part is valid; the path in the error must therefore point at index 1.
    EXPECT_FALSE(mr->FindField("parts")->Read(
        *r, nlohmann::json::parse(R"([{"shape": "box"}, {"shape": "box", "center": "up"}])"), ctx));
    ASSERT_EQ(ctx.errors.size(), 4u);
    EXPECT_NE(ctx.errors[0].find("nope"), std::string::npos);
    // rfind with position 0 can only match at the start, which makes this a "starts with" check on
    // the path and the message.
    EXPECT_EQ(ctx.errors[1].rfind("$[0].shape: unknown value \"pyramid\"", 0), 0u) << ctx.errors[1];
    EXPECT_EQ(ctx.errors[2].rfind("$[0].radius: unknown field", 0), 0u) << ctx.errors[2];
    EXPECT_EQ(ctx.errors[3].rfind("$[1].center: ", 0), 0u) << ctx.errors[3];

    const TypeInfo* ps = TypeRegistry::Get().Find("ParticleSystem");
    ASSERT_NE(ps, nullptr);
    auto* p = static_cast<ParticleSystem*>(ps->add(*world.CreateObject("fx")));
    // Each burst is a pair of time in seconds and number of particles.
    EXPECT_TRUE(ps->FindField("bursts")->Read(*p, nlohmann::json::parse("[[0, 12], [0.5, 4]]"), ctx));
    EXPECT_EQ(p->bursts.size(), 2u);
    // A negative number of particles is refused.
    EXPECT_FALSE(ps->FindField("bursts")->Read(*p, nlohmann::json::parse("[[0, -1]]"), ctx));
    EXPECT_NE(ps->FindMethod("Play"), nullptr);
}

// Every round shape fills the box of its size, and its faces point outwards: a vertex's normal
// leads away from the shape's own axis (the tube's centre line for the ring).
TEST(Mesh, RoundShapesFillTheirBoxesWithOutwardFaces) {
    struct Case {
        const char* shape;
        Vec3 size;
    };
    // For the torus, x and z are the outer width and y is the thickness of the tube.
    const Case cases[] = {{"sphere", {0.4f, 0.3f, 0.4f}},
                          {"torus", {0.5f, 0.06f, 0.5f}},
                          {"dome", {0.36f, 0.2f, 0.4f}},
                          {"cone", {0.3f, 0.5f, 0.3f}},
                          {"cylinder", {0.2f, 0.1f, 0.2f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        MeshPart part;
        part.shape = c.shape;
        part.size = c.size;
        auto mesh = Mesh::Get(part);
        ASSERT_FALSE(mesh->indices.empty());
        for (int axis = 0; axis < 3; ++axis) {
            // The box is centred on the origin: a sphere 0.4 wide must reach from -0.2 to 0.2. The
            // tolerance leaves room for the flat facets of a round shape.
            EXPECT_NEAR(mesh->boundsMin()[axis], -c.size[axis] / 2, 2e-3f) << "axis " << axis;
            EXPECT_NEAR(mesh->boundsMax()[axis], c.size[axis] / 2, 2e-3f) << "axis " << axis;
        }
        // Distance from the middle to the tube's centre line, used for the torus only: (0.5 -
        // 0.06) / 2 = 0.22.
        const float ringRadius = (c.size.x - c.size.y) / 2;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const MeshVertex& a = mesh->vertices[mesh->indices[i]];
            const MeshVertex& b = mesh->vertices[mesh->indices[i + 1]];
            const MeshVertex& d = mesh->vertices[mesh->indices[i + 2]];
            Vec3 centre = (a.position + b.position + d.position) * (1.0f / 3);
            // Left unnormalised: its length is twice the triangle's area, which the next check
            // uses to find triangles with no area and so no direction.
            Vec3 normal = Vec3::Cross(b.position - a.position, d.position - a.position);
            if (normal.Length() < 1e-9f) continue;  // the poles' slivers
            Vec3 inner{};                           // the point of the shape's own axis nearest to the face
            if (std::string(c.shape) == "torus") {
                // Flattening the face's centre to y = 0 and scaling it to the ring's radius gives
                // the nearest point on the tube's centre line.
                Vec3 flat{centre.x, 0, centre.z};
                inner = flat.Normalized() * ringRadius;
            } else {
                // For the other shapes this is the point on the vertical axis at the face's own
                // height, so centre - inner points straight out sideways.
                inner = {0, centre.y, 0};
                // On a flat cap a sideways vector is at right angles to the normal, and the dot
                // product would be about 0 whichever way the cap faced. Measuring from mid-height
                // makes the vector vertical, so the sign tells.
                if (std::abs(normal.y) > 0.99f * normal.Length()) inner = {centre.x, 0, centre.z};  // caps
            }
            // Front faces are counter-clockwise on screen, so the cross product points inwards.
            EXPECT_LE(Vec3::Dot(normal, centre - inner), 1e-6f) << "a face turned inside out at " << i / 3;
        }
    }
}

TEST(ParticleSystem, BurstsLiveTheirLifetimeFallAndLeaveTheGameRandomAlone) {
    // Never simulated; its next random number is compared with that of the world that ran the
    // effect.
    World reference;  // same seed, no effects
    World world;
    auto* p = world.CreateObject("fx")->AddComponent<ParticleSystem>();
    // Only the explicit Play() starts the effect, so the time counted below begins there.
    p->playOnAwake = false;
    p->bursts = {{0, 20}, {0.5f, 5}};
    p->duration = 1;
    // Longer than the 0.5 s to the second burst, so the two overlap and 20 + 5 particles are alive
    // at once. Without variation they all live exactly this long.
    p->startLifetime = 0.6f;
    p->variation = 0;
    p->startSpeed = 0;
    p->gravityModifier = 1;
    p->startColor = {1, 0.5f, 0, 1};
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // The burst at time 0 is out before any Simulate call.
    EXPECT_EQ(p->particles().size(), 20u);
    EXPECT_EQ(p->particles()[0].color, Rgba(1, 0.5f, 0, 1)) << "the start colour";
    for (int i = 0; i < 30; ++i) p->Simulate(1 / 60.0f);
    EXPECT_EQ(p->particles().size(), 25u) << "the second burst at 0.5 s";
    // Free fall for 0.5 s is 0.5 * 9.81 * 0.25 = 1.23 m. The factor 0.9 leaves 10 percent for
    // moving in steps.
    EXPECT_LT(p->particles()[0].position.y, -0.5f * 9.81f * 0.25f * 0.9f) << "gravity pulls them down";
    // Up to 1.5 s in all: past the 1 s cycle, and past 1.1 s, when the second burst dies.
    for (int i = 0; i < 60; ++i) p->Simulate(1 / 60.0f);
    EXPECT_FALSE(p->isPlaying()) << "a cycle that does not loop ends";
    EXPECT_TRUE(p->particles().empty()) << "each particle dies after its lifetime";
    // Had the effect taken even one number from the world's generator, the two sequences would be
    // out of step.
    EXPECT_EQ(world.random().NextU32(), reference.random().NextU32()) << "effects draw from their own generator";
}

TEST(SpriteLibrary, EveryNamedSpriteIsPaintedWithShapeAndClearSurroundings) {
    TestDir files;  // the emoji pictures, to look at
    for (const std::string& name : SpriteLibrary::Names()) {
        SCOPED_TRACE(name);
        auto s = SpriteLibrary::Get().Find(name);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->image, nullptr);
        // Pixels with an alpha between the two limits, such as soft edges, count as neither.
        int opaque = 0, clear = 0;
        const Image& img = *s->image;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                float a = img.GetPixel(x, y).a;
                opaque += a > 0.9f;
                clear += a < 0.01f;
            }
        EXPECT_GT(opaque + clear / 4, 0);
        // The square is exempt because its corners belong to its shape.
        if (name != "square") {
            EXPECT_GT(clear, img.width()) << "the corners are see-through";
        }
        // The emoji must cover over a third of their picture with opaque pixels. They are also
        // saved, because their looks cannot be judged by counting.
        if (name.rfind("emoji_", 0) == 0) {
            img.SavePng(files.File("sprite_" + name + ".png"));
            EXPECT_GT(opaque, img.width() * img.height() / 3) << "a face fills most of its picture";
        }
    }
    EXPECT_EQ(SpriteLibrary::Get().Find("nothing"), nullptr);
}
