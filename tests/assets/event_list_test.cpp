// Event lists bound in data: each call's constant argument is checked against the operation's
// parameter at load and handed to it when the list fires; references write back as paths.

#include <gtest/gtest.h>

#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "test_types.h"

namespace {

// A prop-like component whose event list fires on Ring, as a prop's onBreak would.
struct Bell : Component {
    // Filled from the "onRing" list in the template, under the name that Describe registers.
    EventList onRing;
    void Ring() { onRing.Invoke(); }

    static void Describe(TypeBuilder<Bell>& type) {
        type.Doc("Fires its event list when rung")
            .Field("onRing", &Bell::onRing, "Calls made on a ring")
            .Method("Ring", &Bell::Ring, "Makes the calls");
    }
};

// Operations of each parameter kind; records what reached it.
struct Receiver : Component {
    // Method names in order of arrival, so one comparison covers the order, the repeats and any
    // call left out.
    std::vector<std::string> calls;
    // The starting values differ from the constants the tests send (true, 3, 2.5), so an argument
    // that got lost on the way would show.
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string said;
    SceneObject* followed = nullptr;
    Transform* aimed = nullptr;
    Receiver* paired = nullptr;

    void Reset() { calls.push_back("Reset"); }
    // The comma operator keeps both steps in one statement: the call is logged first, then its
    // argument is stored.
    void SetFlag(bool v) { calls.push_back("SetFlag"), flag = v; }
    void SetCount(int v) { calls.push_back("SetCount"), count = v; }
    void SetSpeed(float v) { calls.push_back("SetSpeed"), speed = v; }
    void Say(const std::string& v) { calls.push_back("Say"), said = v; }
    void Follow(SceneObject* o) { calls.push_back("Follow"), followed = o; }
    void Aim(Transform* t) { calls.push_back("Aim"), aimed = t; }
    // The data names an object here as it does for Follow and Aim; what arrives is the Receiver on
    // that object, so an object without one is refused at load.
    void Pair(Receiver* r) { calls.push_back("Pair"), paired = r; }

    // Only names and descriptions are given; the kind of each parameter comes from the method's
    // signature, and the ParamName expectations at the end depend on that.
    static void Describe(TypeBuilder<Receiver>& type) {
        type.Doc("Takes one argument of each kind")
            .Method("Reset", &Receiver::Reset, "No argument")
            .Method("SetFlag", &Receiver::SetFlag, "A bool")
            .Method("SetCount", &Receiver::SetCount, "An int")
            .Method("SetSpeed", &Receiver::SetSpeed, "A float")
            .Method("Say", &Receiver::Say, "A string")
            .Method("Follow", &Receiver::Follow, "An object")
            .Method("Aim", &Receiver::Aim, "An object's transform")
            .Method("Pair", &Receiver::Pair, "Another receiver");
    }
};

// Spawn writes a one-template folder, loads it and puts the copy in the fixture's world. The
// folder and the database end with that call, while the copy stays in the world for the test to
// use.
struct EventListTest : ::testing::Test {
    static void SetUpTestSuite() {
        RegisterTestTypes();
        TypeRegistry::Get().Register<Bell>("Bell");
        TypeRegistry::Get().Register<Receiver>("Receiver");
    }

    // A bell whose onRing is `calls`, a receiver "Target", a receiver "Other" and a bare "Plain".
    SceneObject* Spawn(const std::string& calls, std::vector<std::string>& errors) {
        // The list goes into the JSON as it stands, so it must already be a complete array.
        // Target, Other and Plain are children of the bell, which lets a call name them by a bare
        // path.
        TempAssets tmp({{"templates/bell.json", R"({"root": {"name": "Bell", "components": [
            {"type": "Bell", "onRing": )" + calls + R"(}], "children": [
            {"name": "Target", "components": [{"type": "Receiver"}]},
            {"name": "Other", "components": [{"type": "Receiver"}]},
            {"name": "Plain"}]}})"}});
        AssetDatabase db(tmp.root());
        std::string error;
        auto t = db.LoadTemplate("templates/bell", error);
        // Failure can come from loading the template or from instantiating it. Both end in a null
        // result with the reason in errors, so callers treat them alike.
        if (!t) {
            errors.push_back(error);
            return nullptr;
        }
        return InstantiateInto(world, *t, nullptr, nullptr, &errors);
    }
    // The result of Find is used unchecked: the path must name an existing descendant of root.
    static SceneObject& At(SceneObject* root, const char* path) { return root->transform.Find(path)->object(); }

    World world;
};

std::string Call(const std::string& method, const std::string& argument = "") {
    // The argument is raw JSON, so a string brings its own quotes: Call("SetCount", "7") ends in
    // "argument": 7. An empty argument leaves the key out altogether, which is how a call without
    // a constant is written.
    return R"({"target": {"ref": "Target"}, "method": ")" + method + "\"" +
           (argument.empty() ? "" : ", \"argument\": " + argument) + "}";
}

TEST_F(EventListTest, EachCallReceivesItsConstantInOrder) {
    std::vector<std::string> errors;
    // One call for each kind of parameter, then SetCount again with 3.0, which an int accepts
    // because it is whole.
    SceneObject* bell =
        Spawn("[" + Call("SetFlag", "true") + ", " + Call("SetCount", "7") + ", " + Call("SetSpeed", "2.5") + ", " +
                  Call("Say", "\"Drag to walk\"") + ", " + Call("Follow", R"({"ref": "Plain"})") + ", " +
                  Call("Aim", R"({"ref": "Other"})") + ", " + Call("Pair", R"({"ref": "Other"})") + ", " +
                  Call("Reset") + ", " + Call("SetCount", "3.0") + "]",
              errors);
    ASSERT_NE(bell, nullptr) << errors[0];
    auto* target = At(bell, "Target").GetComponent<Receiver>();
    EXPECT_TRUE(target->calls.empty()) << "nothing is called at load";
    bell->GetComponent<Bell>()->Ring();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"SetFlag", "SetCount", "SetSpeed", "Say", "Follow", "Aim",
                                                       "Pair", "Reset", "SetCount"}));
    EXPECT_TRUE(target->flag);
    // The second SetCount has overwritten the 7, so the calls ran in list order.
    EXPECT_EQ(target->count, 3);
    EXPECT_FLOAT_EQ(target->speed, 2.5f);
    EXPECT_EQ(target->said, "Drag to walk");
    EXPECT_EQ(target->followed, &At(bell, "Plain"));
    // Aim and Pair were both given Other; each receives the part of it that its parameter type
    // asks for.
    EXPECT_EQ(target->aimed, &At(bell, "Other").transform);
    EXPECT_EQ(target->paired, At(bell, "Other").GetComponent<Receiver>());

    // An object argument destroyed meanwhile skips that call only.
    world.DestroyImmediate(&At(bell, "Plain"));
    // Emptied so that the counts below cover the second ring alone.
    target->calls.clear();
    bell->GetComponent<Bell>()->Ring();
    EXPECT_EQ(std::count(target->calls.begin(), target->calls.end(), "Follow"), 0);
    // Nine calls less the one to Follow.
    EXPECT_EQ(target->calls.size(), 8u);
}

TEST_F(EventListTest, AnArgumentThatDoesNotFitTheOperationIsRefusedAtLoad) {
    // Each case is a list of one call, the place that must be blamed and a fragment of the
    // message. When the argument is missing, the path stops at the call, as there is no argument
    // to point to.
    const struct {
        std::string call;
        const char* path;
        const char* message;
    } cases[] = {
        {Call("SetFlag", "3"), ".onRing[0].argument", "Receiver.SetFlag takes bool, not 3"},
        {Call("SetFlag"), ".onRing[0]", "Receiver.SetFlag takes an argument (bool): give it as \"argument\""},
        {Call("Reset", "1"), ".onRing[0].argument", "Receiver.Reset takes no argument"},
        {Call("SetCount", "2.5"), ".onRing[0].argument", "expected a whole number"},
        {Call("SetCount", "1e18"), ".onRing[0].argument", "outside the whole numbers"},
        {Call("SetSpeed", "\"fast\""), ".onRing[0].argument", "Receiver.SetSpeed takes float, not \"fast\""},
        {Call("SetSpeed", "1e300"), ".onRing[0].argument", "not a finite number"},
        {Call("Say", "true"), ".onRing[0].argument", "Receiver.Say takes string, not true"},
        {Call("Follow", "\"Plain\""), ".onRing[0].argument", "Receiver.Follow takes object, not \"Plain\""},
        {Call("Follow", R"({"ref": "Nowhere"})"), ".onRing[0].argument", "no object at \"Nowhere\""},
        {Call("Pair", R"({"ref": "Plain"})"), ".onRing[0].argument",
         "Receiver.Pair takes object with a Receiver; \"Plain\" has none"},
        {Call("SetFlag", R"({"ref": "Plain"})"), ".onRing[0].argument", "Receiver.SetFlag takes bool, not {"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The world is shared by all the cases in the loop, so the count is compared with its
        // value before this load, not with zero.
        const size_t before = world.objectCount();
        std::vector<std::string> errors;
        EXPECT_EQ(Spawn("[" + c.call + "]", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u) << errors[0];
        // The Bell is the root's only component, hence components[0]; a wrong argument then reads
        // $.root.components[0].onRing[0].argument.
        const std::string where = std::string("templates/bell.json: $.root.components[0]") + c.path + ": ";
        EXPECT_NE(errors[0].find(where), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(world.objectCount(), before) << "a refused load leaves nothing";
    }
}

TEST_F(EventListTest, FieldsWriteReferencesBackAsTheirPath) {
    std::vector<std::string> errors;
    SceneObject* bell = Spawn("[" + Call("Say", "\"hi\"") + ", " + Call("Pair", R"({"ref": "Other"})") + "]", errors);
    ASSERT_NE(bell, nullptr) << errors[0];
    const TypeInfo* type = TypeRegistry::Get().Find("Bell");
    Json written = type->FindField("onRing")->Write(*bell->GetComponent<Bell>());
    // The references were read as "Target" and "Other" relative to the bell; they are written with
    // the root's name in front, as Bell/Target and Bell/Other.
    EXPECT_EQ(written, Json::parse(R"([
        {"target": {"ref": "Bell/Target"}, "method": "Say", "argument": "hi"},
        {"target": {"ref": "Bell/Target"}, "method": "Pair", "argument": {"ref": "Bell/Other"}}])"));

    auto* probe = At(bell, "Other").AddComponent<Probe>();
    probe->target = &At(bell, "Plain");
    const FieldInfo* target = TypeRegistry::Get().Find("Probe")->FindField("target");
    EXPECT_EQ(target->Write(*probe), Json::parse(R"({"ref": "Bell/Plain"})"));
    // An emptied reference must be written as null, not as an object with an empty path.
    probe->target.reset();
    EXPECT_TRUE(target->Write(*probe).is_null());
}

TEST_F(EventListTest, OperationsAreListedWithTheirParameter) {
    const TypeInfo* type = TypeRegistry::Get().Find("Receiver");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FindMethod("Reset")->ParamName(), "");
    EXPECT_EQ(type->FindMethod("SetFlag")->ParamName(), "bool");
    EXPECT_EQ(type->FindMethod("Say")->ParamName(), "string");
    // Aim takes a transform, which every object has, so "object" is enough; Pair below must also
    // name the component it needs.
    EXPECT_EQ(type->FindMethod("Aim")->ParamName(), "object");
    EXPECT_EQ(type->FindMethod("Pair")->ParamName(), "object with a Receiver");
    const std::string reference = TypeRegistry::Get().Reference();
    EXPECT_NE(reference.find("Pair(object with a Receiver)  Another receiver"), std::string::npos) << reference;
}

}  // namespace
