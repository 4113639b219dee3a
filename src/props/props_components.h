#pragma once
// The props and hazards component types (coins, the finish line, the death zone, the traps and
// moving scenery), registered with the type registry under the names data uses; each describes
// its designer fields and operations in its own .cpp. Safe to call more than once.
void RegisterPropsComponents();
