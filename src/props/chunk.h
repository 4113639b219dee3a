#pragma once
// On each piece of a breakable: from the frame the break activates the piece, it lies 3 to 5
// seconds, then its collider goes off so that it drops through the floor, and 1 second later
// it is gone.

#include "platform/core/component.h"

class Chunk final : public Component {
public:
    static constexpr float kMinRest = 3, kMaxRest = 5;  // seconds lying where it landed
    static constexpr float kFall = 1;                   // seconds dropping through the floor

    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Chunk>& type);

private:
    Routine Fade();
};
