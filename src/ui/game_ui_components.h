#pragma once
// The game's HUD component types (GameStartButton, UIManager, MagicText), registered with the
// type registry under the names data uses; each describes its designer fields and operations
// in its own .cpp. Safe to call more than once.
void RegisterGameUiComponents();
