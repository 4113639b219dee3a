#include "anim/dont_destroy.h"

#include "platform/core/world.h"

void DontDestroy::Start() { world().DontDestroyOnLoad(&object()); }
