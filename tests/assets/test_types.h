#pragma once
// Small component and record types for the asset tests, registered once for the whole binary,
// and helpers shared by the test files.

#include <map>
#include <string>
#include <vector>

#include "platform/assets/picture.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"

template <class T>
class TypeBuilder;

/// A named reference, written as a struct inside a field.
struct ProbeLink {
    std::string name;
    Ref<SceneObject> target;
    static void Describe(TypeBuilder<ProbeLink>& type);
};

/// Logs its Awake/OnDestroy with what it could see at that moment.
struct Probe : Component {
    std::string label = "probe";
    int count = 0;
    float speed = 0;
    Ref<SceneObject> target;
    Ref<Probe> other;
    TemplateRef spawn;
    ProbeLink link;
    std::vector<ProbeLink> links;

    void Awake() override;
    void OnDestroy() override;
};

struct TestSkin {
    std::string identifier;
    int price = 0;
    TemplateRef hat;
    PictureRef picture;

    /// Refuses an empty identifier.
    bool Validate(LoadContext& c) const;
};

struct TestBonus {
    std::string text;
};

/// "label.Awake objects=N target=Name" and "label.OnDestroy" lines, in call order.
extern std::vector<std::string> g_probeLog;
/// The last value the "testFog" scene setting applied.
extern float g_testFog;

/// Registers Probe, TestSkin, TestBonus, the "testFog" setting and the checker's layer names.
void RegisterTestTypes();

/// A fixture folder under tests/assets/data.
std::string TestData(const std::string& folder);

/// A scratch asset folder written by a test, removed afterwards.
class TempAssets {
public:
    explicit TempAssets(const std::map<std::string, std::string>& files);
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const std::string& root() const { return root_; }
    void Write(const std::string& file, const std::string& text) const;

private:
    std::string root_;
};

/// Layer names with "Grabable" at 20, as the project's layer table has it.
void SetTestLayers(World& world);
