#pragma once
// A list of calls a control makes when it fires: operations of components named in scene
// data, then listeners added by code.
//
// Scene data: [{"target": {"ref": "Managers/Game"}, "method": "GameStarted"},
//              {"target": {"ref": "Shop"}, "component": "SkinsUI", "method": "Show"}]
// The method is an operation registered for the target's component type; "component" picks
// the type when several on the object have an operation of that name. Loading checks that the
// target exists and has such an operation.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

/// One call bound in data: an operation of a component on a target object.
struct UiCall {
    Ref<SceneObject> target;  ///< the object whose component is called
    std::string component;    ///< registered type name, or "" for the first that has `method`
    std::string method;       ///< registered operation name
};

class UiEvent {
public:
    /// Calls bound in scene data, in order.
    std::vector<UiCall> calls;

    /// Adds a call made by code after the data-bound ones.
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    /// Makes every call. Targets destroyed meanwhile are skipped; a call that destroys the
    /// control itself does not cut the remaining calls short.
    void Invoke() const;

    /// The component and operation a call reaches, or null when it cannot be made.
    static const MethodInfo* Resolve(const UiCall& call, Component*& component);

private:
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<UiEvent> {
    static constexpr const char* kType = "event";
    static bool Read(UiEvent& v, const Json& j, LoadContext& c);
    static Json Write(const UiEvent& v);
};
