#pragma once
// A panel that shows its widgets whenever it opens: widgets that hide themselves when created
// (the vibration toggle) appear when the panel holding them does.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

class ShowOnOpen final : public Component {
public:
    /// Objects activated whenever this panel opens (designer-set).
    std::vector<Ref<SceneObject>> objects;

    void Start() override;
    void OnEnable() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ShowOnOpen>& type);

private:
    void ShowAll();
    bool started_ = false;
};
