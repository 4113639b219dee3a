#pragma once
// The virtual camera system of a world: knows the enabled virtual cameras and brains, and after
// every LateUpdate of the frame lets each brain place its camera, so cameras frame where the
// game's late updates left their targets.
//
// Add one to the world (`world.AddSystem(&vcams)`).

#include <cstdint>
#include <vector>

#include "platform/core/world.h"

class VirtualCamera;
class CameraBrain;

class VcamSystem final : public FindableSystem<VcamSystem> {
public:
    VcamSystem() = default;
    VcamSystem(const VcamSystem&) = delete;
    VcamSystem& operator=(const VcamSystem&) = delete;

    void LateFrame() override;

    /// The enabled camera of highest priority (ties: the one enabled last), or null.
    VirtualCamera* Best() const;
    /// Enabled virtual cameras, in the order they were enabled.
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

    // ---- used by the components ---------------------------------------------------------
    /// Returns the camera's enable order.
    uint64_t Add(VirtualCamera& c);
    void Remove(VirtualCamera& c);
    void Add(CameraBrain& b);
    void Remove(CameraBrain& b);

private:
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    uint64_t enableCount_ = 0;
};
