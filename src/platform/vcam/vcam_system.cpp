/*
 * Holds non-owning pointers to enabled cameras and brains, so a component must be removed before
 * it dies.
 */
#include "platform/vcam/vcam_system.h"

#include <algorithm>

#include "platform/vcam/camera_brain.h"
#include "platform/vcam/virtual_camera.h"

void VcamSystem::LateFrame() {
    // By index: a brain's update may not enable or disable components, but stay safe if it does.
    for (size_t i = 0; i < brains_.size(); ++i) {
        CameraBrain* b = brains_[i];
        b->ManualUpdate(b->world().time().deltaTime);
    }
}

// With priorities 10, 10, 5 and enable orders 1, 2, 3 the second camera wins: priority decides
// before order.
VirtualCamera* VcamSystem::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_)
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->enableOrder() > best->enableOrder()))
            best = c;
    return best;
}

// The count rises even for a camera already listed, so adding it again yields a newer order but no
// second entry.
uint64_t VcamSystem::Add(VirtualCamera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
    return ++enableCount_;
}

void VcamSystem::Remove(VirtualCamera& c) { std::erase(cameras_, &c); }

void VcamSystem::Add(CameraBrain& b) {
    if (std::find(brains_.begin(), brains_.end(), &b) == brains_.end()) brains_.push_back(&b);
}

void VcamSystem::Remove(CameraBrain& b) { std::erase(brains_, &b); }
