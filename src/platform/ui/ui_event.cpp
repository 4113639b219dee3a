/*
 * Fires the calls of a UI event and converts the data-bound ones from and to JSON. Read stores the
 * names at once but leaves each target to a deferred reference, so a bound call has no target
 * until that reference is resolved. Invoke and the deferred check share Resolve, so loading tests
 * a call by the same search that firing uses.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/component.h"
#include "platform/core/log.h"

// Searches the target's components in order and returns the first match, so with an empty
// component name their order decides. Components without a type are passed over, and component
// stays null whenever the result is null.
const MethodInfo* UiEvent::Resolve(const UiCall& call, Component*& component) {
    component = nullptr;
    SceneObject* o = call.target.get();
    if (!o) return nullptr;
    for (auto& c : o->components()) {
        const ComponentType* t = c->type();
        if (!t || (!call.component.empty() && t->name != call.component)) continue;
        if (const MethodInfo* m = t->FindMethod(call.method)) {
            component = c.get();
            return m;
        }
    }
    return nullptr;
}

void UiEvent::Invoke() const {
    // Copies: a call may change this event (or destroy its owner) while the list is walked.
    std::vector<UiCall> bound = calls;
    std::vector<std::function<void()>> listeners = listeners_;
    for (const UiCall& call : bound) {
        Component* target = nullptr;
        const MethodInfo* m = Resolve(call, target);
        if (!m) {
            // A call without a live target is skipped silently; the warning is for a target that
            // exists but lacks the operation.
            if (call.target) Log::Warningf("UI: {} has no operation {} to call", call.target->name(), call.method);
            continue;
        }
        m->call(*target);
    }
    for (auto& fn : listeners) fn();
}

bool FieldCodec<UiEvent>::Read(UiEvent& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) {
        c.Error("expected a list of {\"target\": {\"ref\": path}, \"method\": name}");
        return false;
    }
    // Sized up front so that each call keeps its position in the JSON list, which the deferred
    // check uses as its index.
    std::vector<UiCall> calls(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        c.PushPath("[" + std::to_string(i) + "]");
        const Json& e = j[i];
        bool shape = e.is_object() && e.contains("target") && e["target"].is_object() && e["target"].contains("ref") &&
                     e["target"]["ref"].is_string() && e.contains("method") && e["method"].is_string() &&
                     (!e.contains("component") || e["component"].is_string());
        if (!shape) {
            c.Error("expected {\"target\": {\"ref\": path}, \"method\": name, optional \"component\": type}");
            ok = false;
            c.PopPath();
            continue;
        }
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "method" && key != "component") {
                c.Error("unknown key \"" + key + "\"");
                ok = false;
            }
        calls[i].method = e["method"].get<std::string>();
        if (e.contains("component")) calls[i].component = e["component"].get<std::string>();
        std::string path = e["target"]["ref"].get<std::string>();
        std::string where = c.Path();
        // The list is moved into the event once read; the deferred check writes there.
        UiEvent* event = &v;
        // Runs after this loop step, so path and where are copied, while the event and the load
        // context are held by address and must still be in place then.
        c.DeferRef(path, [event, i, path, where, &c](SceneObject* found) {
            if (!found) {
                c.Error("no object at \"" + path + "\" (in " + where + ")");
                return false;
            }
            // If an entry was malformed, the list was not moved into the event and this index may
            // not exist.
            if (i >= event->calls.size()) return false;
            UiCall& call = event->calls[i];
            call.target = found;
            Component* comp = nullptr;
            if (!UiEvent::Resolve(call, comp)) {
                c.Error("object \"" + path + "\" has no component" +
                        (call.component.empty() ? "" : " " + call.component) + " with an operation \"" + call.method +
                        "\" (in " + where + ")");
                return false;
            }
            return true;
        });
        c.PopPath();
    }
    // All or nothing: one bad entry leaves the event's previous calls as they were.
    if (ok) v.calls = std::move(calls);
    return ok;
}

Json FieldCodec<UiEvent>::Write(const UiEvent& v) {
    Json a = Json::array();
    for (const UiCall& call : v.calls) {
        Json e{{"target", call.target ? Json{{"ref", call.target->name()}} : Json(nullptr)}, {"method", call.method}};
        if (!call.component.empty()) e["component"] = call.component;
        a.push_back(std::move(e));
    }
    return a;
}
