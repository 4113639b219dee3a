#pragma once
// An event list: the calls made when something happens (a button's tap, a prop breaking, a
// grab): operations of components bound in data, in order, then listeners added by code.
//
// Data, a list of bindings:
//   [{"target": {"ref": "Managers"}, "component": "GameManager", "method": "GameStarted"},
//    {"target": {"ref": "Managers"}, "method": "SetTutorial", "argument": "Drag to walk"},
//    {"target": {"ref": "Boards/Board0"}, "method": "SetRandomEnemies", "argument": true}]
// "method" is an operation registered for a component of the target; "component" picks the
// type when several on the object have an operation of that name. "argument" is the one
// constant the operation takes, when it takes one: true or false, a whole number, a number, a
// string, or an object {"ref": path} (carrying the component a component parameter names).
// Loading checks that the target exists and has the operation, and that the argument is
// there exactly when the operation takes one and fits its parameter.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

/// One call bound in data: an operation of a component on a target object, with its argument.
struct Binding {
    Ref<SceneObject> target;  ///< the object whose component is called
    std::string component;    ///< registered type name, or "" for the first that has `method`
    std::string method;       ///< registered operation name
    Argument argument;        ///< the constant passed (std::monostate: none)
};

class EventList {
public:
    /// Calls bound in data, in order.
    std::vector<Binding> calls;

    /// Adds a call made by code after the data-bound ones.
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    /// Makes every call. Targets (and object arguments) destroyed meanwhile are skipped with a
    /// warning; a call that destroys the list's owner does not cut the remaining calls short.
    void Invoke() const;

    /// The component and operation a call reaches, or null when it cannot be made.
    static const MethodInfo* Resolve(const Binding& call, Component*& component);

private:
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<EventList> {
    static constexpr const char* kType = "event list";
    static bool Read(EventList& v, const Json& j, LoadContext& c);
    static Json Write(const EventList& v);
};
