/*
 * Picks the light for a world by taking the first active and enabled one in FindAll order, null if
 * there is none, and describes its colour and intensity to designers.
 */
#include "platform/render/light.h"

#include "platform/core/world.h"
#include "platform/core/type_registry.h"

Light* Light::Find(const World& world) {
    std::vector<Light*> all;
    world.FindAll(all);
    for (Light* l : all)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::Describe(TypeBuilder<Light>& type) {
    type.Doc("The scene's directional light, shining along its object's forward; the first enabled one is used")
        .Field("color", &Light::color, "Colour of the light")
        .Field("intensity", &Light::intensity, "Multiplies the colour", Range{0, 100});
}
