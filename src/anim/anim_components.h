#pragma once
// The animation helpers' component types (PositionFollower, DontDestroy), registered with the
// type registry under the names data uses; each describes itself in its own .cpp. Safe to call
// more than once.
void RegisterAnimComponents();
