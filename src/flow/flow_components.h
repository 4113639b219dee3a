#pragma once
// The game flow's component types (GameManager, LevelManager, Loading, Level, Board,
// Activator), registered with the type registry under the names data uses; each describes
// its designer fields and operations in its own .cpp. Safe to call more than once.
void RegisterFlowComponents();
