/*
 * Provides the behaviour behind the shared test types, and the asset folders that tests read.
 * RegisterTestTypes tells the type registry which JSON names map to which members, and it has to
 * run before any of these types is loaded. Once loaded, a Probe reports its wake-up and
 * destruction to g_probeLog, while the testFog setting writes g_testFog. Both are process-wide, so
 * a test resets them before relying on them. TempAssets covers the cases without a stored fixture
 * by writing files to disk and deleting them when it goes out of scope.
 */
#include "test_types.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/assets/asset_check.h"
#include "platform/assets/scene_settings.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

std::vector<std::string> g_probeLog;
float g_testFog = -1;

// The object count and target are read at the moment of waking, so a component woken too early
// would log a smaller count or "null".
void Probe::Awake() {
    g_probeLog.push_back(label + ".Awake objects=" + std::to_string(world().objectCount()) +
                         " target=" + (target ? target->name() : std::string("null")));
}

void Probe::OnDestroy() { g_probeLog.push_back(label + ".OnDestroy"); }

bool TestSkin::Validate(LoadContext& c) const {
    if (!identifier.empty()) return true;
    // The path part must still be in scope when the error is raised. It makes the message read
    // "$.identifier: must not be empty".
    PathPart field(c, ".identifier");
    c.Error("must not be empty");
    return false;
}

void ProbeLink::Describe(TypeBuilder<ProbeLink>& type) {
    type.Field("name", &ProbeLink::name, "What the link is").Field("target", &ProbeLink::target, "An object");
}

void SetTestLayers(World& world) {
    // The other 30 names stay empty.
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[20] = "Grabable";
    world.SetLayerNames(names);
}

void RegisterTestTypes() {
    // Several test suites in one binary call this, and the flag turns every call after the first
    // into a no-op.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<ProbeLink>("ProbeLink");
    r.Register<Probe>("Probe")
        .Field("label", &Probe::label, "Name in the log")
        .Field("count", &Probe::count, "A number")
        .Field("speed", &Probe::speed, "A float")
        .Field("target", &Probe::target, "An object")
        .Field("other", &Probe::other, "Another probe")
        .Field("spawn", &Probe::spawn, "A template")
        .Field("link", &Probe::link, "A named object")
        .Field("links", &Probe::links, "Named objects");
    r.Register<TestSkin>("TestSkin")
        .Field("identifier", &TestSkin::identifier, "Name of the skin")
        .Field("price", &TestSkin::price, "Coins", AtLeast(0))
        .Field("hat", &TestSkin::hat, "What is worn")
        .Field("picture", &TestSkin::picture, "Its picture");
    r.Register<TestBonus>("TestBonus").Field("text", &TestBonus::text, "What the offer says");
    // The first function checks the value and the second applies it. The check has to pass first,
    // because get<float>() throws on text such as "thick".
    SceneSettings::Get().Register("testFog", SceneSetting{[](const Json& v, LoadContext& c) {
                                                              if (v.is_number()) return true;
                                                              c.Error("expected a number");
                                                              return false;
                                                          },
                                                          [](World&, const Json& v) { g_testFog = v.get<float>(); }});
    RegisterAssetCheckSetup(SetTestLayers);
}

std::string TestData(const std::string& folder) { return std::string(ASSETS_TEST_DATA) + "/" + folder; }

TempAssets::TempAssets(const std::map<std::string, std::string>& files) {
    static int counter = 0;
    // The process id separates test processes running side by side, and the counter separates
    // folders within one process.
    root_ = (std::filesystem::temp_directory_path() /
             ("bb_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                .string();
    std::filesystem::create_directories(root_);
    for (auto& [file, text] : files) Write(file, text);
}

TempAssets::~TempAssets() {
    // With an error code, a failed removal is ignored. The throwing overload would end the program
    // if it threw from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Write(const std::string& file, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(root_) / file;
    // An ofstream does not create missing folders, so they are made first.
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read right
    // away. Opening it also empties an existing file, so a second write replaces the first.
    std::ofstream(p) << text;
}
