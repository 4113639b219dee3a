/*
 * Hands the component's object to the world once, in Start; there are no designer fields.
 */
#include "anim/dont_destroy.h"

#include "platform/core/world.h"
#include "platform/core/type_registry.h"

void DontDestroy::Start() { world().DontDestroyOnLoad(&object()); }

void DontDestroy::Describe(TypeBuilder<DontDestroy>& type) {
    type.Doc("Keeps its object (a scene root) alive across scene loads");
}
