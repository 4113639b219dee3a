#include "anim/anim_components.h"

#include "anim/dont_destroy.h"
#include "anim/position_follower.h"
#include "platform/core/type_registry.h"

void RegisterAnimComponents() {
    auto& r = ComponentRegistry::Get();
    r.Register<PositionFollower>("PositionFollower").Field("objectToFollow", &PositionFollower::objectToFollow);
    r.Register<DontDestroy>("DontDestroy");
}
