#include "platform/render/light.h"

#include "platform/core/world.h"

Light* Light::Find(const World& world) {
    std::vector<Light*> all;
    world.FindAll(all);
    for (Light* l : all)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
