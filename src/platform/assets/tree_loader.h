#pragma once
// Builds scene objects from parsed tree data: templates ({"root": OBJECT}) and the objects of
// scene files, with nested template instances, their overrides, components with their
// designer fields, and references inside the tree.
//
// OBJECT keys: name, active, layer (a number or a layer name), tag, position, rotation (Euler
// degrees), scale, components [{"type": …, "enabled": …, fields…}], children [OBJECT…].
// A nested instance is {"template": "templates/x", …the same keys…, "overrides": {…}}: the
// instance keys replace those of the template's root, components and children are added to
// it, and "overrides" maps a path inside the instance ("" or "." for its root) to
// {name, active, layer, tag, position, rotation, scale,
//  "components": {"TypeName": {"enabled": …, field: value…}}} (the first component of that
// type on that object). Override paths name objects as the template names them.
//
// References ({"ref": "Body/Chest/HandR"}) are paths of child names from the root of the tree
// of the file that writes them, resolved once that tree is complete:
//   - in a template file, from that template's root ("" or "." is the root itself), and
//     inside a nested instance from the root of that instance;
//   - in a scene file, the first name is one of the scene's root objects;
//   - values written by an outer file (an instance's overrides, its extra components and
//     children) resolve in the outer file's tree, and reach into the instance by its name.
// Paths use the names after overrides. Instance trees resolve before the outer file's
// overrides apply, so an override (null included) replaces the template's reference.
//
// Component fields are read and checked through their registered description (type_registry.h):
// each value against its rules as it is read, required fields once the whole tree is complete,
// then the component's own Validate for rules between fields.
//
// Every error names the file and the JSON path; the builder goes on collecting errors, and a
// build with any error must be thrown away as a whole (World::AbortBatch).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_load_context.h"

class AssetDatabase;
class Template;
class World;

class TreeLoader final : public AssetLoadContext {
public:
    TreeLoader(World& world, AssetDatabase& db);

    /// Builds a copy of `t` under `parent` (null: a root of the world's active scene). Call
    /// inside an open batch. Returns the copy's root; check ok() before using it.
    SceneObject* BuildTemplate(const Template& t, SceneObject* parent);
    /// Builds the OBJECT list `objects` of the scene file `file` as root objects (appended to
    /// `roots`). Call inside an open batch; check ok() afterwards.
    void BuildSceneObjects(const Json& objects, const std::string& file, std::vector<SceneObject*>& roots);

    bool ok() const { return errors_.empty(); }
    /// Every error so far: "file: $.json.path: what is wrong".
    const std::vector<std::string>& errors() const { return errors_; }

    /// Sets the file and JSON path (one part, e.g. ".settings") that messages name.
    void SetLocation(std::string file, std::string part);

    AssetDatabase& assets() override { return db_; }
    World* world() const override { return &world_; }
    void Error(std::string_view message) override;
    void DeferRef(std::string path, std::function<bool(SceneObject* found)> assign) override;
    std::string Path() const override;

private:
    struct Deferred {
        std::string path;
        std::function<bool(SceneObject*)> assign;
        std::string file, via;
        std::vector<std::string> jsonPath;
    };
    // The tree that references of one file resolve in: a template copy (one root) or a scene.
    struct Scope {
        SceneObject* root = nullptr;
        const std::vector<SceneObject*>* sceneRoots = nullptr;
        std::vector<Deferred> deferred;
    };

    // A component made from data, with where its data was written and which of its fields
    // the data gave (an outer file's override may give more), for the checks once the tree is
    // complete.
    struct Built {
        Ref<Component> component;
        std::string file, via;
        std::vector<std::string> jsonPath;
        std::vector<bool> given;
    };

    SceneObject* BuildObject(const Json& node, SceneObject* parent);
    void ValidateBuilt();
    SceneObject* BuildInstance(const Json& node, SceneObject* parent);
    void AddComponentsAndChildren(const Json& node, SceneObject& o);
    SceneObject* ExpandTemplate(const Template& t, SceneObject* parent);
    void ApplyProperties(const Json& node, SceneObject& o, std::initializer_list<std::string_view> otherKeys);
    void ApplyOverrides(const Json& overrides, SceneObject& instanceRoot);
    void AddComponents(const Json& list, SceneObject& o);
    void ReadFields(const Json& fields, Component& c, const TypeInfo& type, bool skipType, std::vector<bool>* given);
    void Resolve(Scope& scope);
    SceneObject* Find(const Scope& scope, std::string_view path) const;

    World& world_;
    AssetDatabase& db_;
    std::string file_;
    std::string via_;  // where the current template copy was made, for messages
    Scope* scope_ = nullptr;
    std::vector<std::string> expanding_;  // templates being expanded, outermost first
    std::vector<std::string> errors_;
    std::vector<Built> built_;
    std::unordered_map<const Component*, size_t> builtIndex_;
};
