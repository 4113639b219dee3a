#include "platform/physics/layer_mask.h"

#include "platform/core/world.h"

namespace LayerMask {
uint32_t GetMask(std::initializer_list<std::string_view> names) {
    World* w = World::CurrentOrNull();
    if (!w) return 0;
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = w->NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

int NameToLayer(std::string_view name) {
    World* w = World::CurrentOrNull();
    return w ? w->NameToLayer(name) : -1;
}

std::string_view LayerToName(int layer) {
    World* w = World::CurrentOrNull();
    if (!w || layer < 0 || layer >= 32) return {};
    return w->layerNames()[static_cast<size_t>(layer)];
}
}  // namespace LayerMask
