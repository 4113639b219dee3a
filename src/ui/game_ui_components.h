#pragma once
// The game's user interface component types (the HUD, floating texts, the menu widgets and the
// screens), registered with the type registry under the names data uses; each describes its
// designer fields and operations in its own .cpp. Safe to call more than once.
void RegisterGameUiComponents();
