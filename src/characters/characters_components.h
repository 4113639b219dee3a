#pragma once
// The character component types and the Pose record, registered with the type registry under the names
// data uses; each describes its designer fields and operations in its own .cpp. Safe to call
// more than once.
void RegisterCharacterComponents();
