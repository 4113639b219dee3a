/*
 * Enters both component types in the shared type registry under their own class names.
 */
#include "anim/anim_components.h"

#include "anim/dont_destroy.h"
#include "anim/position_follower.h"
#include "platform/core/type_registry.h"

void RegisterAnimComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<PositionFollower>("PositionFollower");
    r.Register<DontDestroy>("DontDestroy");
}
