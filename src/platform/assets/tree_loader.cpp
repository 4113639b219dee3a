/*
 * Builds live object trees in a world from parsed JSON, for templates and for scene files.
 * BuildObject and BuildInstance walk the tree; an instance expands its template first, then lays
 * the outer file's properties, overrides and additions on top. References are queued during
 * building and assigned by Resolve once their scope is complete, and ValidateBuilt judges the
 * components last. file_, path_ and via_ hold the current JSON location for messages, so code that
 * jumps to another place saves and restores them. Errors are collected, and building goes on where
 * it can.
 */
#include "platform/assets/tree_loader.h"

#include <algorithm>

#include "platform/assets/asset_database.h"
#include "platform/assets/template.h"
#include "platform/core/world.h"

namespace {
// Nested instances deeper than this are refused (a cycle the name check missed, or runaway data).
constexpr size_t kMaxNesting = 32;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

TreeLoader::TreeLoader(World& world, AssetDatabase& db) : world_(world), db_(db) {}

// Replaces the whole location, not just its end: the part ".settings" gives the path "$.settings".
void TreeLoader::SetLocation(std::string file, std::string part) {
    file_ = std::move(file);
    path_.clear();
    if (!part.empty()) path_.push_back(std::move(part));
}

// The text reads "file: $.path: message", followed inside a template copy by the note in via_ that
// says where the copy was made.
void TreeLoader::Error(std::string_view message) {
    errors_.push_back(file_ + ": " + Path() + ": " + std::string(message) + via_);
}

std::string TreeLoader::Path() const {
    std::string p = "$";
    for (auto& part : path_) p += part;
    return p;
}

// The target may stand later in the file, so only its path and the assign callback are kept for
// now. The location is stored with them, because path_ will have moved on when Resolve runs.
void TreeLoader::DeferRef(std::string path, std::function<bool(SceneObject*)> assign) {
    if (!scope_) {
        Error("a reference outside of an object tree");
        return;
    }
    scope_->deferred.push_back({std::move(path), std::move(assign), file_, via_, path_});
}

// ---- templates and scenes --------------------------------------------------------------------

SceneObject* TreeLoader::BuildTemplate(const Template& t, SceneObject* parent) {
    // An empty file_ tells ExpandTemplate that nothing encloses this copy, so messages from it
    // carry no "in the copy made at" note.
    file_.clear();
    path_.clear();
    via_.clear();
    SceneObject* root = ExpandTemplate(t, parent);
    ValidateBuilt();
    return root;
}

void TreeLoader::BuildSceneObjects(const Json& objects, const std::string& file, std::vector<SceneObject*>& roots) {
    SetLocation(file, ".objects");
    via_.clear();
    if (!objects.is_array()) {
        Error("expected a list of objects");
        return;
    }
    Scope scope;
    // Find searches this list for the scene's references, so Resolve has to wait until every root
    // is in it; a reference in the first object can then reach the last one.
    scope.sceneRoots = &roots;
    scope_ = &scope;
    for (size_t i = 0; i < objects.size(); ++i) {
        PathPart part(*this, JsonIndex(i));
        if (SceneObject* o = BuildObject(objects[i], nullptr)) roots.push_back(o);
    }
    Resolve(scope);
    // The scope is a local, so the pointer to it must not outlive this call. DeferRef takes null
    // to mean that no tree is being built.
    scope_ = nullptr;
    ValidateBuilt();
}

void TreeLoader::ValidateBuilt() {
    // The whole tree is complete here (nested overrides applied, references resolved), so each
    // component judges its final data; an error names the component's place in its file.
    std::string file = std::move(file_), via = std::move(via_);
    std::vector<std::string> path = std::move(path_);
    for (Built& b : built_) {
        Component* c = b.component.get();
        // A component destroyed since it was recorded has nothing left to judge.
        if (!c) continue;
        file_ = b.file;
        via_ = b.via;
        path_ = b.jsonPath;
        // Rules between fields judge only data whose fields are complete.
        if (!c->type()->CheckComplete(c, b.given, *this)) continue;
        std::string problem;
        if (!c->Validate(problem)) {
            Error(problem);
            continue;
        }
        // These program-wide checks run only after the component's own Validate passed, and the
        // first one that fails ends the loop, so a component reports one problem here.
        for (const auto& check : TypeRegistry::Get().componentChecks())
            if (!check(*c, problem)) {
                Error(problem);
                break;
            }
    }
    // builtIndex_ holds positions in built_, so the two are cleared together.
    built_.clear();
    builtIndex_.clear();
    file_ = std::move(file);
    via_ = std::move(via);
    path_ = std::move(path);
}

SceneObject* TreeLoader::ExpandTemplate(const Template& t, SceneObject* parent) {
    // Expanding a template inside itself would never end. With A using B and B using A, the
    // message is "template cycle: A -> B -> A". The test comes before the location is moved away,
    // so the error names the place that asked for the copy.
    if (std::find(expanding_.begin(), expanding_.end(), t.name()) != expanding_.end() ||
        expanding_.size() >= kMaxNesting) {
        std::string chain;
        for (auto& n : expanding_) chain += n + " -> ";
        Error("template cycle: " + chain + t.name());
        return nullptr;
    }
    // Messages inside the copy name the template's own file, and where the copy was made.
    std::string outerFile = std::move(file_), outerVia = std::move(via_);
    std::vector<std::string> outerPath = std::move(path_);
    Scope* outerScope = scope_;
    // For nested copies the nearest place comes first and the outer notes follow: an error in C,
    // used by B, used by a scene, names the spot in B and then the one in the scene.
    via_ = outerFile.empty() ? std::string{} : " (in the copy made at " + outerFile + ": " + [&] {
        std::string p = "$";
        for (auto& part : outerPath) p += part;
        return p;
    }() + ")" + outerVia;
    file_ = t.file();
    path_ = {".root"};
    Scope scope;
    // With its own scope, the template's references are looked up from the root of this copy and
    // not in the outer tree, so each copy gets its own targets.
    scope_ = &scope;
    expanding_.push_back(t.name());

    SceneObject* root = BuildObject(t.root(), parent);
    scope.root = root;
    // Done before BuildInstance applies overrides, so a rename there cannot break the template's
    // own references.
    if (root) Resolve(scope);

    expanding_.pop_back();
    scope_ = outerScope;
    file_ = std::move(outerFile);
    via_ = std::move(outerVia);
    path_ = std::move(outerPath);
    return root;
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* TreeLoader::BuildObject(const Json& node, SceneObject* parent) {
    if (!node.is_object()) {
        Error("expected an object {\"name\": …}");
        return nullptr;
    }
    if (node.contains("template")) return BuildInstance(node, parent);

    // Only a default for creating the object; ApplyProperties reports a name that is not a string.
    std::string name = "Object";
    if (node.contains("name") && node["name"].is_string()) name = node["name"].get<std::string>();
    SceneObject* o = world_.CreateObject(name, parent);
    ApplyProperties(node, *o, {"components", "children"});
    AddComponentsAndChildren(node, *o);
    return o;
}

void TreeLoader::AddComponentsAndChildren(const Json& node, SceneObject& o) {
    if (node.contains("components")) {
        PathPart part(*this, ".components");
        AddComponents(node["components"], o);
    }
    if (node.contains("children")) {
        PathPart part(*this, ".children");
        const Json& children = node["children"];
        if (!children.is_array()) {
            Error("expected a list of objects");
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                PathPart item(*this, JsonIndex(i));
                BuildObject(children[i], &o);
            }
        }
    }
}

SceneObject* TreeLoader::BuildInstance(const Json& node, SceneObject* parent) {
    std::shared_ptr<const Template> t;
    {
        PathPart part(*this, ".template");
        if (!node["template"].is_string()) {
            Error("expected the name of a template (\"templates/name\")");
            return nullptr;
        }
        std::string error;
        t = db_.LoadTemplate(node["template"].get<std::string>(), error);
        if (!t) {
            Error(error);
            return nullptr;
        }
    }
    SceneObject* root = ExpandTemplate(*t, parent);
    if (!root) return nullptr;

    // BuildInstance handles the listed keys itself; a key left out of the list would be reported
    // as unknown.
    ApplyProperties(node, *root, {"template", "overrides", "components", "children"});
    if (node.contains("overrides")) {
        PathPart part(*this, ".overrides");
        ApplyOverrides(node["overrides"], *root);
    }
    // Extra components and children written by the outer file.
    AddComponentsAndChildren(node, *root);
    return root;
}

void TreeLoader::ApplyProperties(const Json& node, SceneObject& o, std::initializer_list<std::string_view> otherKeys) {
    for (auto& [key, value] : node.items()) {
        if (std::find(otherKeys.begin(), otherKeys.end(), key) != otherKeys.end()) continue;
        PathPart part(*this, JsonKey(key));
        if (key == "name") {
            if (!value.is_string()) Error("expected a string");
            else o.SetName(value.get<std::string>());
        } else if (key == "active") {
            if (!value.is_boolean()) Error("expected true or false");
            else o.SetActive(value.get<bool>());
        } else if (key == "tag") {
            if (!value.is_string()) Error("expected a string");
            else o.SetTag(value.get<std::string>());
        } else if (key == "layer") {
            if (value.is_number()) {
                int layer = -1;
                if (!FieldCodec<int>::Read(layer, value, *this)) continue;
                if (layer < 0 || layer > 31) Error("expected a layer 0..31");
                else o.SetLayer(layer);
            } else if (value.is_string()) {
                int layer = world_.NameToLayer(value.get<std::string>());
                if (layer < 0) Error("no layer named " + Quoted(value.get<std::string>()));
                else o.SetLayer(layer);
            } else {
                Error("expected a layer number 0..31 or a layer name");
            }
        } else if (key == "position") {
            Vec3 p;
            if (FieldCodec<Vec3>::Read(p, value, *this)) o.transform.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            if (FieldCodec<Quat>::Read(q, value, *this)) o.transform.SetLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            if (FieldCodec<Vec3>::Read(s, value, *this)) o.transform.SetLocalScale(s);
        } else {
            Error(
                "unknown key (an object has name, active, layer, tag, position, rotation, scale, components, "
                "children; an instance also template and overrides)");
        }
    }
}

void TreeLoader::ApplyOverrides(const Json& overrides, SceneObject& instanceRoot) {
    if (!overrides.is_object()) {
        Error("expected {\"Child/Path\": {…}, …}");
        return;
    }
    // Find every target first, so that a rename in one override does not hide another's target.
    std::vector<SceneObject*> targets;
    for (auto& [path, value] : overrides.items()) {
        // If the override for "A" renames that object to "X", the one for "A/B" still has its
        // target, found under the old name.
        Transform* t = instanceRoot.transform.Find(path);
        targets.push_back(t ? &t->object() : nullptr);
    }
    size_t i = 0;
    for (auto& [path, value] : overrides.items()) {
        // The index advances before any continue, in step with the loop above, which visits the
        // same keys in the same order. Otherwise later overrides would land on the wrong object.
        SceneObject* target = targets[i++];
        PathPart part(*this, JsonKey(path));
        if (!target) {
            Error("no object at " + Quoted(path) + " in the copy of the template");
            continue;
        }
        if (!value.is_object()) {
            Error("expected {\"active\": …, \"components\": {…}, …}");
            continue;
        }
        ApplyProperties(value, *target, {"components"});
        if (!value.contains("components")) continue;
        PathPart comps(*this, ".components");
        const Json& byType = value["components"];
        if (!byType.is_object()) {
            Error("expected {\"TypeName\": {\"field\": value, …}, …}");
            continue;
        }
        for (auto& [typeName, fields] : byType.items()) {
            PathPart typePart(*this, JsonKey(typeName));
            const TypeInfo* type = TypeRegistry::Get().Find(typeName);
            if (!type || type->kind != TypeInfo::Kind::kComponent) {
                Error("unknown component type " + Quoted(typeName));
                continue;
            }
            Component* c = nullptr;
            // When the object has two components of this type, the first one is overridden.
            for (auto& owned : target->components())
                if (owned->type() == type) {
                    c = owned.get();
                    break;
                }
            if (!c) {
                Error("object " + Quoted(target->name()) + " has no " + typeName + " to override");
                continue;
            }
            if (!fields.is_object()) {
                Error("expected {\"field\": value, …}");
                continue;
            }
            // Passing on the component's own list of given fields lets the override count in
            // ValidateBuilt, so a template may leave a required field for the instance to fill. A
            // component that AddComponents did not record has no entry, and null is passed.
            auto built = builtIndex_.find(c);
            ReadFields(fields, *c, *type, false, built == builtIndex_.end() ? nullptr : &built_[built->second].given);
        }
    }
}

void TreeLoader::AddComponents(const Json& list, SceneObject& o) {
    if (!list.is_array()) {
        Error("expected a list of components [{\"type\": …}, …]");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathPart item(*this, JsonIndex(i));
        const Json& entry = list[i];
        if (!entry.is_object()) {
            Error("expected a component {\"type\": \"TypeName\", …}");
            continue;
        }
        if (!entry.contains("type") || !entry["type"].is_string()) {
            PathPart part(*this, ".type");
            Error("expected the component's type name");
            continue;
        }
        std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::kComponent) {
            PathPart part(*this, ".type");
            Error(type ? Quoted(typeName) + " is a record type, not a component"
                       : "unknown component type " + Quoted(typeName));
            continue;
        }
        Component* c = type->add(o);
        // Stored as a position, which stays right while built_ grows.
        builtIndex_[c] = built_.size();
        // Starts with one false flag per registered field. The location is copied so that
        // ValidateBuilt can name this place long after the walk has left it.
        built_.push_back({Ref<Component>(c), file_, via_, path_, std::vector<bool>(type->fields.size())});
        ReadFields(entry, *c, *type, true, &built_.back().given);
    }
}

void TreeLoader::ReadFields(const Json& fields, Component& c, const TypeInfo& type, bool skipType,
                            std::vector<bool>* given) {
    for (auto& [key, value] : fields.items()) {
        // In a component list "type" picks the type and is not a field. In overrides the type is
        // the key of the block, so a "type" inside it goes on to ReadField.
        if (skipType && key == "type") continue;
        if (key == "enabled") {
            PathPart part(*this, ".enabled");
            if (!value.is_boolean()) Error("expected true or false");
            else c.SetEnabled(value.get<bool>());
            continue;
        }
        type.ReadField(&c, key, value, *this, given);
    }
}

// ---- references ------------------------------------------------------------------------------

SceneObject* TreeLoader::Find(const Scope& scope, std::string_view path) const {
    // Inside a template copy the path starts at the copy's root; the scene rules below serve
    // references written outside any copy.
    if (scope.root) {
        Transform* t = scope.root->transform.Find(path);
        return t ? &t->object() : nullptr;
    }
    if (!scope.sceneRoots) return nullptr;
    // "Board/Coins/Coin1" splits into the root name "Board" and the rest "Coins/Coin1"; without a
    // slash the rest is empty.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty() || first == ".") return nullptr;  // a scene has no single root to name
    for (SceneObject* r : *scope.sceneRoots) {
        // The first root with the name decides: when the rest of the path is not found under it,
        // later roots of the same name are not tried.
        if (r->name() != first) continue;
        Transform* t = r->transform.Find(rest);
        return t ? &t->object() : nullptr;
    }
    return nullptr;
}

void TreeLoader::Resolve(Scope& scope) {
    std::string file = std::move(file_), via = std::move(via_);
    std::vector<std::string> path = std::move(path_);
    // Assigning may report errors; each is named where its reference was written.
    for (Deferred& d : scope.deferred) {
        file_ = d.file;
        via_ = d.via;
        path_ = d.jsonPath;
        // A path that finds nothing hands null to the callback. Its return value is not used, so a
        // callback that refuses the target has to report the error itself.
        d.assign(Find(scope, d.path));
    }
    scope.deferred.clear();
    file_ = std::move(file);
    via_ = std::move(via);
    path_ = std::move(path);
}
