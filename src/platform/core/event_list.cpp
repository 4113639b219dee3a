/*
 * Runs an event's calls and converts them from and to JSON. Reading happens in two stages: the
 * shape of each entry is checked at once, while its target, operation and argument are settled by
 * deferred references once objects can be found by path. Those deferred steps write into the event
 * itself, so it must stay at the same address until they have run. Raising the event looks up each
 * operation again by name, with the same search that reading used, then calls the listeners added
 * in code.
 */
#include "platform/core/event_list.h"

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace {
using Param = MethodInfo::Param;

// An object with any key beside "ref" doesn't count as a reference. The key must be known to exist
// before it is indexed, because indexing a const JSON object with a missing key is undefined.
bool IsRefJson(const Json& j) { return j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string(); }

// Whether the JSON value is of the kind the parameter takes (numbers are checked further by
// their codecs).
bool Fits(Param p, const Json& j) {
    switch (p) {
        case Param::kNone:
            return false;
        case Param::kBool:
            return j.is_boolean();
        case Param::kInt:
        case Param::kFloat:
            return j.is_number();
        case Param::kString:
            return j.is_string();
        case Param::kObject:
            return IsRefJson(j);
    }
    return false;
}

// "Board.SetRandomEnemies"
std::string Operation(const Component& target, const MethodInfo& m) {
    return (target.type() ? target.type()->name : std::string("?")) + "." + m.name;
}

// Checks the binding's argument against the operation's parameter and stores a constant one;
// an object argument is stored by its own deferred reference.
bool ReadArgument(const Component& target, const MethodInfo& m, const Json* arg, Argument& out, LoadContext& c) {
    // An operation without a parameter succeeds only when the binding gives no argument at all;
    // even an explicit null is an error.
    if (m.param == Param::kNone) {
        if (!arg) return true;
        PathPart part(c, ".argument");
        c.Error(Operation(target, m) + " takes no argument");
        return false;
    }
    if (!arg) {
        c.Error(Operation(target, m) + " takes an argument (" + m.ParamName() + "): give it as \"argument\"");
        return false;
    }
    PathPart part(c, ".argument");
    if (!Fits(m.param, *arg)) {
        c.Error(Operation(target, m) + " takes " + m.ParamName() + ", not " + arg->dump());
        return false;
    }
    switch (m.param) {
        case Param::kBool:
            out = arg->get<bool>();
            return true;
        case Param::kString:
            out = arg->get<std::string>();
            return true;
        case Param::kInt: {
            // Reads into a local, so a number the codec rejects leaves the stored argument as it
            // was.
            int v = 0;
            if (!FieldCodec<int>::Read(v, *arg, c)) return false;
            out = v;
            return true;
        }
        case Param::kFloat: {
            float v = 0;
            if (!FieldCodec<float>::Read(v, *arg, c)) return false;
            out = v;
            return true;
        }
        // Object arguments end up here: their shape has passed, and the second deferred reference
        // of the binding fills in the value.
        default:
            return true;
    }
}
}  // namespace

// Picks the first component, in the object's order, that has the operation; an empty component
// name lets any registered type match. With components A and B where only B has "Open", a call
// naming just "Open" reaches B. On failure `component` is null as well.
const MethodInfo* EventList::Resolve(const Binding& call, Component*& component) {
    component = nullptr;
    SceneObject* o = call.target.get();
    if (!o) return nullptr;
    for (auto& c : o->components()) {
        const TypeInfo* t = c->type();
        // Components of unregistered types have neither a name to compare nor operations to
        // search.
        if (!t || (!call.component.empty() && t->name != call.component)) continue;
        if (const MethodInfo* m = t->FindMethod(call.method)) {
            component = c.get();
            return m;
        }
    }
    return nullptr;
}

void EventList::Invoke() const {
    // Copies: a call may change this list (or destroy its owner) while it is walked.
    std::vector<Binding> bound = calls;
    std::vector<std::function<void()>> listeners = listeners_;
    for (const Binding& call : bound) {
        Component* target = nullptr;
        const MethodInfo* m = Resolve(call, target);
        if (!m) {
            // A target that is unset or gone is passed over silently; the warning is for a live
            // object that lacks the operation.
            if (call.target) Log::Warningf("{} has no operation {} to call", call.target->name(), call.method);
            continue;
        }
        if (!m->Call(*target, call.argument))
            Log::Warningf("{}: the object passed to {} is gone; the call is skipped", call.target->name(), call.method);
    }
    for (auto& fn : listeners) fn();
}

bool FieldCodec<EventList>::Read(EventList& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) {
        c.Error("expected a list of {\"target\": {\"ref\": path}, \"method\": name}");
        return false;
    }
    // Sized up front so that entry i of the JSON stays entry i of the list even when earlier
    // entries are rejected. The deferred steps find their binding by this index.
    std::vector<Binding> calls(j.size());
    // A bad entry clears this flag but the loop goes on, so one load reports the problems of all
    // entries.
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathPart item(c, JsonIndex(i));
        const Json& e = j[i];
        bool shape = e.is_object() && e.contains("target") && IsRefJson(e["target"]) && e.contains("method") &&
                     e["method"].is_string() && (!e.contains("component") || e["component"].is_string());
        if (!shape) {
            c.Error(
                "expected {\"target\": {\"ref\": path}, \"method\": name, optional \"component\": type, optional "
                "\"argument\": value}");
            ok = false;
            continue;
        }
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "method" && key != "component" && key != "argument") {
                c.Error("unknown key \"" + key + "\"");
                ok = false;
            }
        calls[i].method = e["method"].get<std::string>();
        if (e.contains("component")) calls[i].component = e["component"].get<std::string>();
        std::string path = e["target"]["ref"].get<std::string>();
        std::optional<Json> arg;
        if (e.contains("argument")) arg = e["argument"];
        // The list is moved into the event once read; the deferred checks write there. They run
        // in this order: the target and its operation, then an object argument.
        EventList* event = &v;
        // The path and argument are captured as copies, so this step doesn't need the JSON to
        // outlive the read. The event and the load context are held by address and must still
        // exist when it runs.
        c.DeferRef(path, [event, i, path, arg, &c](SceneObject* found) {
            if (!found) {
                c.Error("no object at \"" + path + "\"");
                return false;
            }
            // After a failed read the new list was never moved in, so the index may lie past the
            // end of what the event holds.
            if (i >= event->calls.size()) return false;
            Binding& call = event->calls[i];
            // Must be stored before the lookup, which starts from the binding's target.
            call.target = found;
            Component* comp = nullptr;
            const MethodInfo* m = EventList::Resolve(call, comp);
            if (!m) {
                c.Error("object \"" + path + "\" has no component" +
                        (call.component.empty() ? "" : " " + call.component) + " with an operation \"" + call.method +
                        "\"");
                return false;
            }
            return ReadArgument(*comp, *m, arg ? &*arg : nullptr, call.argument, c);
        });
        // Queued before the operation is known, so it may turn out to take something other than an
        // object.
        if (arg && IsRefJson(*arg)) {
            PathPart argument(c, ".argument");
            std::string argPath = (*arg)["ref"].get<std::string>();
            c.DeferRef(argPath, [event, i, argPath, &c](SceneObject* found) {
                if (i >= event->calls.size()) return false;
                Binding& call = event->calls[i];
                Component* comp = nullptr;
                const MethodInfo* m = EventList::Resolve(call, comp);
                // For example, {"ref": "Door"} given to an operation that takes an int has already
                // been reported by the argument check, so a second message would only repeat it.
                if (!m || m->param != Param::kObject) return false;  // reported with the target
                if (!found) {
                    c.Error("no object at \"" + argPath + "\"");
                    return false;
                }
                // Finding the object isn't enough: the operation also decides whether that object
                // has what its parameter needs.
                if (!m->Accepts(*found)) {
                    c.Error(Operation(*comp, *m) + " takes " + m->ParamName() + "; \"" + argPath + "\" has none");
                    return false;
                }
                call.argument = Ref<SceneObject>(found);
                return true;
            });
        }
    }
    // All or nothing: one bad entry leaves the event's previous calls untouched. Only bindings
    // move, so the pointer to the event held by the deferred steps stays valid.
    if (ok) v.calls = std::move(calls);
    return ok;
}

// Writes the same keys that reading accepts. The component name is left out when empty, so the
// choice of the first match survives, and listeners added in code aren't written.
Json FieldCodec<EventList>::Write(const EventList& v) {
    Json a = Json::array();
    for (const Binding& call : v.calls) {
        Json e{{"target", FieldCodec<Ref<SceneObject>>::Write(call.target)}, {"method", call.method}};
        if (!call.component.empty()) e["component"] = call.component;
        // A binding without an argument gets no "argument" key, since reading would reject one for
        // an operation that takes none. Object references go through their codec; the other kinds
        // convert to JSON directly.
        std::visit(
            [&e](const auto& arg) {
                using A = std::decay_t<decltype(arg)>;
                if constexpr (std::is_same_v<A, Ref<SceneObject>>) e["argument"] = FieldCodec<A>::Write(arg);
                else if constexpr (!std::is_same_v<A, std::monostate>) e["argument"] = arg;
            },
            call.argument);
        a.push_back(std::move(e));
    }
    return a;
}
