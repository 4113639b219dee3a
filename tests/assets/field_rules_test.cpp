// Designer fields are checked against their registered description at load: ranges, counts,
// allowed values and required fields, for components and records alike, each refusal naming
// the file and the JSON path; and what any value of a type must be (finite floats, ints that
// fit, colours without negative channels).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/assets/asset_check.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "test_types.h"

namespace {

// Registers a component and a record whose fields carry rules, writes JSON that keeps or breaks
// those rules into temporary folders, and reads it through CheckAssets or through AssetDatabase
// and InstantiateInto. Both types must be registered before a folder is read, because the data
// names them by string. Refusals are compared by file, JSON path and message, and accepted data by
// the values that arrive in the component. The gradient test at the end uses neither files nor
// registered types: it calls the codec directly with a small context of its own.
struct Gauge : Component {
    // The numeric defaults keep their own rules (1 lies in 0.01..10, 0 in 0..3, one weight of 0.5
    // in 0..1), so a field left out of the JSON brings no error of its own.
    float radius = 1;
    int lane = 0;
    Vec3 size{1, 1, 1};
    Rgba tint = Rgba::White();
    std::vector<float> weights{0.5f};
    // The one required field: a Gauge whose data leaves it out, or gives null, is refused.
    Ref<SceneObject> anchor;
    std::string mode = "slow";

    static void Describe(TypeBuilder<Gauge>& type) {
        // On a list, Range applies to each item and Count to the length: [0.5, 2] fails at
        // weights[1], while [] fails as a whole. AtLeast on the vector likewise applies to each
        // axis. The tint has no rule here, as a negative channel is refused for any colour.
        type.Doc("A component with one field of each rule")
            .Field("radius", &Gauge::radius, "A radius", Unit::kMetres, Range{0.01, 10})
            .Field("lane", &Gauge::lane, "A lane", Range{0, 3})
            .Field("size", &Gauge::size, "A size", Unit::kMetres, AtLeast(0))
            .Field("tint", &Gauge::tint, "A colour")
            .Field("weights", &Gauge::weights, "Shares", Range{0, 1}, Count{1, 3})
            .Field("anchor", &Gauge::anchor, "Where it hangs", kRequired)
            .Field("mode", &Gauge::mode, "How it runs", OneOf{"slow", "fast"});
    }
};

struct Price {
    std::string label;
    // The default of 0 would satisfy AtLeast(0), yet kRequired still makes a record that leaves
    // the price out an error.
    int coins = 0;

    static void Describe(TypeBuilder<Price>& type) {
        type.Doc("A record with a required field")
            .Field("label", &Price::label, "Shown in the shop")
            .Field("coins", &Price::coins, "What it costs", AtLeast(0), kRequired);
    }
};

struct FieldRulesTest : ::testing::Test {
    static void SetUpTestSuite() {
        RegisterTestTypes();
        TypeRegistry::Get().Register<Gauge>("Gauge");
        TypeRegistry::Get().Register<Price>("Price");
    }
};

// A template whose root carries a Gauge with `fields` and a child "Hook" to hang it on.
std::string GaugeTemplate(const std::string& fields) {
    // The comma after the type is added only when there are fields, so they are passed without a
    // leading one; an empty string gives a Gauge with nothing but its type, and so without its
    // anchor.
    return R"({"root": {"name": "G", "components": [{"type": "Gauge")" + (fields.empty() ? "" : ", " + fields) +
           R"(}], "children": [{"name": "Hook"}]}})";
}

TEST_F(FieldRulesTest, ValuesOutsideTheirRulesAreRefusedNamingFileAndPath) {
    // Starts the Gauge cases that are not about the anchor itself, so that each breaks one rule
    // only and the count of one error per file holds.
    const std::string anchor = R"("anchor": {"ref": "Hook"})";
    // The file name keeps the cases apart in one shared folder; path is compared in full and
    // message as a fragment.
    const struct {
        const char* file;
        std::string text;
        const char* path;
        const char* message;
    } cases[] = {
        {"negative_radius", GaugeTemplate(anchor + R"(, "radius": -0.35)"), "$.root.components[0].radius",
         "must be 0.01..10 m, not -0.35"},
        {"huge_radius", GaugeTemplate(anchor + R"(, "radius": 1e300)"), "$.root.components[0].radius",
         "is not a finite number a float can hold"},
        {"float_beyond_int", GaugeTemplate(anchor + R"(, "lane": 1e18)"), "$.root.components[0].lane",
         "outside the whole numbers an int field holds"},
        {"integer_beyond_int", GaugeTemplate(anchor + R"(, "lane": 1000000000000000000)"), "$.root.components[0].lane",
         "outside the whole numbers an int field holds"},
        {"fraction_for_int", GaugeTemplate(anchor + R"(, "lane": 2.5)"), "$.root.components[0].lane",
         "expected a whole number"},
        {"lane_past_range", GaugeTemplate(anchor + R"(, "lane": 4)"), "$.root.components[0].lane",
         "must be 0..3, not 4"},
        {"negative_size", GaugeTemplate(anchor + R"(, "size": [1, -2, 1])"), "$.root.components[0].size[1]",
         "must be at least 0 m, not -2"},
        {"negative_channel", GaugeTemplate(anchor + R"(, "tint": [1, -0.1, 0])"), "$.root.components[0].tint[1]",
         "a colour channel is at least 0"},
        {"weight_past_range", GaugeTemplate(anchor + R"(, "weights": [0.5, 2])"), "$.root.components[0].weights[1]",
         "must be 0..1, not 2"},
        {"too_few_weights", GaugeTemplate(anchor + R"(, "weights": [])"), "$.root.components[0]",
         "Gauge.weights: expected 1..3 items, not 0"},
        {"unknown_mode", GaugeTemplate(anchor + R"(, "mode": "medium")"), "$.root.components[0].mode",
         "unknown value \"medium\" (expected one of slow, fast)"},
        {"missing_anchor", GaugeTemplate(""), "$.root.components[0]", "Gauge: missing required field \"anchor\""},
        {"null_anchor", GaugeTemplate(R"("anchor": null)"), "$.root.components[0]",
         "Gauge: the required field \"anchor\" names nothing"},
        {"zero_quaternion", R"({"root": {"name": "R", "rotation": {"x": 0, "y": 0, "z": 0, "w": 0}}})",
         "$.root.rotation", "a quaternion of length 0 is no rotation"},
    };
    // The build list is there, though empty, because a folder without one is an error in itself.
    std::map<std::string, std::string> files{{"build.json", R"({"scenes": []})"}};
    for (auto& c : cases) files[std::string("templates/") + c.file + ".json"] = c.text;
    files["prices/negative.json"] = R"({"type": "Price", "label": "cap", "coins": -5})";
    files["prices/unpriced.json"] = R"({"type": "Price", "label": "cap"})";
    TempAssets tmp(files);

    std::vector<std::string> errors;
    EXPECT_FALSE(CheckAssets(tmp.root(), errors));
    // Picks the lines that begin with this file's full path and cuts off the folder and the slash
    // after it. Calling rfind with position 0 tests for a prefix only.
    auto errorsOf = [&](const std::string& file) {
        std::vector<std::string> out;
        for (auto& e : errors)
            if (e.rfind(tmp.root() + "/" + file + ": ", 0) == 0) out.push_back(e.substr(tmp.root().size() + 1));
        return out;
    };
    for (auto& c : cases) {
        std::string file = std::string("templates/") + c.file + ".json";
        std::vector<std::string> mine = errorsOf(file);
        // Stops the test on a wrong count, since the lines below index mine[0].
        ASSERT_EQ(mine.size(), 1u) << c.file << ": one problem, one error";
        // The colon after the path makes the match exact: an error at components[0].radius does
        // not pass for one at components[0], which is where a missing anchor or a wrong item count
        // is reported.
        EXPECT_EQ(mine[0].rfind(file + ": " + c.path + ": ", 0), 0u) << mine[0];
        EXPECT_NE(mine[0].find(c.message), std::string::npos) << mine[0];
    }
    std::vector<std::string> negative = errorsOf("prices/negative.json");
    ASSERT_EQ(negative.size(), 1u);
    EXPECT_EQ(negative[0], "prices/negative.json: $.coins: must be at least 0, not -5");
    std::vector<std::string> unpriced = errorsOf("prices/unpriced.json");
    ASSERT_EQ(unpriced.size(), 1u);
    // An absent field has no place in the JSON, so the path stays at the record, and the message
    // brings the field's type and description instead.
    EXPECT_EQ(unpriced[0], "prices/unpriced.json: $: Price: missing required field \"coins\" (int: What it costs)");
}

TEST_F(FieldRulesTest, DataWithinTheRulesLoadsAndAnOverrideCanGiveARequiredField) {
    // The good template sits on the limits (radius 10, lane 3, sizes of 0, weights of 0 and 1,
    // three items), which shows that both ends of a range are allowed. The bare template lacks its
    // anchor and serves only as a base; completed supplies the anchor through an override on ".",
    // the root itself.
    TempAssets tmp({
        {"templates/good.json",
         GaugeTemplate(R"("anchor": {"ref": "Hook"}, "radius": 10, "lane": 3.0, "size": [0, 0, 0], "tint": "#FF8000",
                          "weights": [0, 1, 0.5], "mode": "fast")")},
        {"templates/bare.json", GaugeTemplate("")},
        {"templates/completed.json",
         R"({"root": {"template": "templates/bare",
                      "overrides": {".": {"components": {"Gauge": {"anchor": {"ref": "Hook"}}}}}}})"},
    });
    AssetDatabase db(tmp.root());
    // Declared outside the loop because gauges keeps pointers to components that live in this
    // world.
    World world;
    std::vector<Gauge*> gauges;
    for (const char* name : {"templates/good", "templates/completed"}) {
        std::string error;
        auto t = db.LoadTemplate(name, error);
        ASSERT_TRUE(t) << error;
        std::vector<std::string> errors;
        SceneObject* copy = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        ASSERT_NE(copy, nullptr) << name << ": " << (errors.empty() ? "" : errors[0]);
        auto* g = copy->GetComponent<Gauge>();
        ASSERT_NE(g, nullptr);
        // Each copy has its own Hook, and the reference must lead to the one inside the same copy.
        EXPECT_EQ(g->anchor.get(), &copy->transform.Find("Hook")->object()) << name;
        gauges.push_back(g);
    }
    const Gauge* g = gauges[0];
    EXPECT_EQ(g->lane, 3);
    // The green pair of #FF8000 is hexadecimal 80, which is 128 out of 255.
    EXPECT_FLOAT_EQ(g->tint.g, 128 / 255.0f);
    EXPECT_EQ(g->weights.size(), 3u);
}

TEST_F(FieldRulesTest, TheDescriptionCarriesDocUnitRangeAndRequired) {
    const TypeInfo* t = TypeRegistry::Get().Find("Gauge");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TypeInfo::Kind::kComponent);
    const FieldInfo* radius = t->FindField("radius");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->doc, "A radius");
    EXPECT_EQ(radius->TypeName(), "float");
    EXPECT_EQ(radius->Rules(), "m, 0.01..10");
    EXPECT_EQ(t->FindField("weights")->TypeName(), "list of float");
    // The range of the items comes first, then the allowed length of the list.
    EXPECT_EQ(t->FindField("weights")->Rules(), "0..1, 1..3 items");
    EXPECT_EQ(t->FindField("anchor")->Rules(), "required");
    EXPECT_EQ(TypeRegistry::Get().Find("Price")->kind, TypeInfo::Kind::kRecord);
    // A second registration keeps the first description.
    TypeRegistry::Get().Register<Gauge>("Gauge").Field("lane", &Gauge::lane, "Again");
    // Still the seven fields of Describe: the repeated lane was not added as an eighth.
    EXPECT_EQ(t->fields.size(), 7u);
    const std::string reference = TypeRegistry::Get().Reference();
    EXPECT_NE(reference.find("Gauge (component)"), std::string::npos);
    EXPECT_NE(reference.find("Price (record)"), std::string::npos);
}

}  // namespace

TEST(GradientField, ReadsColourKeysAndBlendsBetweenThem) {
    // The least a codec needs to run alone: it keeps each error with the path at which it arose.
    // Deferred references are dropped, as a gradient holds only times and colours.
    struct Context final : LoadContext {
        std::vector<std::string> errors;
        void Error(std::string_view m) override { errors.emplace_back(Path() + ": " + std::string(m)); }
        void DeferRef(std::string, std::function<bool(SceneObject*)>) override {}
        std::string Path() const override {
            std::string p = "$";
            // The parts bring their own brackets, so "[0]" and "[1]" after the "$" give $[0][1].
            for (auto& s : path_) p += s;
            return p;
        }
    };
    Context c;
    Gradient g;
    ASSERT_TRUE(FieldCodec<Gradient>::Read(g, Json::parse(R"([[1, "#0000FF"], [0, [1, 0, 0]], [0.5, [0, 1, 0]]])"), c));
    EXPECT_EQ(g.Evaluate(0), Rgba::Red()) << "keys in any order, sorted by time";
    EXPECT_EQ(g.Evaluate(0.5f), Rgba::Green());
    // A time of 0.25 is halfway from the red key at 0 to the green key at 0.5, so each has a share
    // of 0.5.
    const Rgba quarter = g.Evaluate(0.25f);
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5);
    EXPECT_NEAR(quarter.g, 0.5f, 1e-5);
    EXPECT_EQ(g.Evaluate(2), Rgba::Blue()) << "the last colour after the last key";
    // A gradient without keys is white, although an empty list in data is refused below.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Rgba::White());
    const struct {
        const char* json;
        const char* error;
    } bad[] = {{"[]", "$: expected a gradient"},
               {R"([[1.5, [1, 0, 0]]])", "$[0][0]: a key's time is 0..1"},
               {R"([[0, [1, -1, 0]]])", "$[0][1][1]: a colour channel is at least 0"},
               {R"([[0]])", "$[0]: expected a colour key"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.json);
        // The context is used again for each case. Its errors are cleared here, but its path is
        // not, so a failed read must take back the parts it added or the next path would start
        // wrong.
        c.errors.clear();
        EXPECT_FALSE(FieldCodec<Gradient>::Read(g, Json::parse(b.json), c));
        ASSERT_FALSE(c.errors.empty());
        EXPECT_EQ(c.errors[0].rfind(b.error, 0), 0u) << c.errors[0];
    }
}
