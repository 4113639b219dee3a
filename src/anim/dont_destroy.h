#pragma once
// Keeps its object alive across scene loads, from its first frame on.

#include "platform/core/component.h"

class DontDestroy : public Component {
public:
    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<DontDestroy>& type);
};
